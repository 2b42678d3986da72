// Stream persistence of the containers: the object-type numbers and the
// registration records. The load constructors and Store operations are
// declared with their classes; their bodies live in Persistence.cpp.
#pragma once

#include <cstdint>

#include "platform/objstream.h"  // TStreamRec, the type registry

// Stream registration of the containers. TMatrix and TCollectionMatrix are
// abstract here: their records store, but Get of their numbers fails with
// kGetError, as no object of those exact types can exist.
constexpr std::uint32_t kMatrixType = 10300;
constexpr std::uint32_t kCollectionMatrixType = 10301;
constexpr std::uint32_t kLongMatrixType = 10302;
constexpr std::uint32_t kSetType = 10350;
constexpr std::uint32_t kIntSetType = 10351;
extern TStreamRec RMatrix;
extern TStreamRec RCollectionMatrix;
extern TStreamRec RLongMatrix;
extern TStreamRec RSet;
extern TStreamRec RIntSet;
// Registers the five records, in that order (again: no effect).
void RegisterStrcts();
