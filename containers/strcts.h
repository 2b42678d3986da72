// Module strcts: growable row-collection matrices of fixed-size items and
// append-only sets, with their stream persistence.
//
// Indexes are 1-based everywhere. One header per concept:
//   containers/Matrix.h            the abstract matrix and its generic operations
//   containers/CollectionMatrix.h  the row-slot storage
//   containers/LongMatrix.h        the 32-bit integer matrix: checked arithmetic, text forms
//   containers/Set.h               append-only sets
//   containers/Persistence.h       object-type numbers and stream registration
#pragma once

#include "containers/CollectionMatrix.h"
#include "containers/LongMatrix.h"
#include "containers/Matrix.h"
#include "containers/Persistence.h"
#include "containers/Set.h"
