// Heap construction for the containers whose constructors can fail (a load
// from a stream, a set without memory for its store): the object, or null
// with nothing left allocated. Shared by the container sources only.
#pragma once

#include <memory>
#include <utility>

#include "containers/CollectionMatrix.h"
#include "containers/Set.h"

inline bool ConstructionFailed(const TCollectionMatrix& m) { return m.LoadFailed(); }
inline bool ConstructionFailed(const TSet& s) { return s.InitFailed(); }

template <class T, class... Args>
T* NewOrNull(Args&&... args) {
  auto p = std::make_unique<T>(std::forward<Args>(args)...);
  return ConstructionFailed(*p) ? nullptr : p.release();
}
