// Append-only sets with one iteration cursor.
#include "containers/Set.h"

#include <cstring>

#include "containers/Alloc.h"
#include "containers/Limits.h"
#include "containers/NewOrNull.h"

using namespace strcts_limits;

TSet::TSet(std::int16_t ALimit, std::int16_t ADelta, std::uint8_t AItemSize)
    : Limit(ALimit), Delta(ADelta), ItemSize(AItemSize) {
  if (ALimit < 0) RangeError("negative set capacity");
  Data = static_cast<PByteArray>(TryAlloc(BufferBytes(Limit, ItemSize)));
  if (!Data) {
    Limit = 0;
    init_failed_ = true;
  }
}

TSet::~TSet() { TryFree(Data); }

TStatus TSet::Insert(const void* Item) {
  if (N < Limit) {
    std::memcpy(Data + static_cast<std::size_t>(N) * ItemSize, Item, ItemSize);
    ++N;
    return 1;
  }
  // A full set grows by Delta items; with a step of zero or below (or after a
  // failed construction) it cannot grow and the insertion returns -1 like an
  // exhausted allocation, the set unchanged.
  if (Delta <= 0 || !Data) return -1;
  std::int32_t limit = CheckedAdd(Limit, Delta);
  if (limit > INT16_MAX) RangeError("set capacity beyond 32767 items");
  auto* store = static_cast<PByteArray>(TryAlloc(BufferBytes(limit, ItemSize)));
  if (!store) return -1;
  std::memcpy(store, Data, static_cast<std::size_t>(N) * ItemSize);
  TryFree(Data);
  Data = store;
  Limit = static_cast<std::int16_t>(limit);
  std::memcpy(Data + static_cast<std::size_t>(N) * ItemSize, Item, ItemSize);
  ++N;
  return 1;
}

void TSet::DisposeAll() {
  N = 0;
  Iterate = 0;
}

void TSet::StartIterate() { Iterate = 0; }

bool TSet::NextExist() const { return Iterate < N; }

// With no item left in the pass, GetNext stops with the range-check error
// (201) instead of reading beyond the items held.
void TSet::GetNext(void* Item) {
  if (Iterate >= N) RangeError("GetNext past the last item");
  ++Iterate;
  std::memcpy(Item, Data + static_cast<std::size_t>(Iterate - 1) * ItemSize, ItemSize);
}

// Without an item returned by the pass (Iterate = 0), there is nothing to
// remove: the range-check error (201).
void TSet::DisposeCurrent() {
  if (Iterate < 1 || Iterate > N) RangeError("DisposeCurrent without a current item");
  std::memmove(Data + static_cast<std::size_t>(Iterate - 1) * ItemSize,
               Data + static_cast<std::size_t>(Iterate) * ItemSize,
               static_cast<std::size_t>(N - Iterate) * ItemSize);
  Iterate = Dec16(Iterate);
  N = Dec16(N);
}

bool TSet::OK() const {
  if (N < 0 || N > Limit || Iterate < 0 || Iterate > N) return false;
  if (std::int32_t{Limit} * ItemSize > kMaxBufferBytes) return false;
  return init_failed_ ? (!Data && N == 0 && Limit == 0) : Data != nullptr;
}

std::int16_t TIntSet::GetNextInteger() {
  std::int16_t v;
  GetNext(&v);
  return v;
}

PSet NewSet(std::int16_t ALimit, std::int16_t ADelta, std::uint8_t AItemSize) {
  return NewOrNull<TSet>(ALimit, ADelta, AItemSize);
}

PIntSet NewIntSet(std::int16_t ALimit, std::int16_t ADelta) { return NewOrNull<TIntSet>(ALimit, ADelta); }
