// Stream persistence of the containers: the load constructors, the store
// operations and the registration records. Multi-byte fields are written
// little-endian by the stream.
#include "containers/Persistence.h"

#include <optional>
#include <vector>

#include <typeinfo>

#include "containers/Alloc.h"
#include "containers/CollectionMatrix.h"
#include "containers/Limits.h"
#include "containers/LongMatrix.h"
#include "containers/Matrix.h"
#include "containers/NewOrNull.h"
#include "containers/Set.h"
#include "containers/SystemP.h"

using namespace strcts_limits;

// ---------------------------------------------------------------- TMatrix

TMatrix::TMatrix(TStream& S) {
  N = S.ReadInt16();
  M = S.ReadInt16();
  ItemSize = S.ReadU8();
}

void TMatrix::Store(TStream& S) const {
  S.WriteInt16(N);
  S.WriteInt16(M);
  S.WriteU8(ItemSize);
}

// ------------------------------------------------------ TCollectionMatrix

TCollectionMatrix::TCollectionMatrix(TStream& S) : TCollectionMatrix(S, 0) {}

TCollectionMatrix::TCollectionMatrix(TStream& S, std::uint8_t RequiredItemSize) : TMatrix(S) {
  MDelta = S.ReadInt16();
  NDelta = S.ReadInt16();
  MLimit = S.ReadInt16();
  NLimit = S.ReadInt16();
  const std::int16_t AM = M;
  const std::int16_t AN = N;
  M = 0;
  N = 0;
  auto fail = [&](int code) {
    S.Error(code, 0);
    ReleaseAll();
  };
  if (S.Status() != st::kOk) {
    fail(st::kReadError);
    return;
  }
  // The stored fields must describe storage this class could have built.
  const bool sane = (RequiredItemSize == 0 || ItemSize == RequiredItemSize) && AM >= 0 &&
                    AM <= MLimit && MLimit <= kMaxRows && AN >= 0 && AN <= NLimit &&
                    std::int32_t{NLimit} * ItemSize <= kMaxBufferBytes;
  if (!sane) {
    fail(st::kBadData);
    return;
  }
  const std::int64_t need = std::int64_t{AM} * AN * ItemSize;
  const std::int64_t left = S.Remaining();
  if (left >= 0 && left < need) {
    fail(st::kReadError);
    return;
  }
  // A stream of unknown size (a pipe): the items are read first, as they
  // arrive, so that a count the data does not hold allocates nothing for it.
  std::optional<TMemoryStream> arrived;
  TStream* from = &S;
  if (left < 0) {
    std::vector<std::uint8_t> bytes;
    if (!S.ReadArriving(bytes, static_cast<std::size_t>(need))) {
      fail(st::kReadError);
      return;
    }
    from = &arrived.emplace(std::move(bytes));
  }
  Data = static_cast<PPointerArray>(TryAlloc(sizeof(void*) * static_cast<std::size_t>(MLimit)));
  if (!Data) {
    Error();
    fail(st::kNoMemory);
    return;
  }
  if (Resize(AM, AN) != 1) {
    Error();
    fail(st::kNoMemory);
    return;
  }
  void* item = SystemP::GetMem(ItemSize);
  for (std::int16_t i = 1; i <= M; ++i)
    for (std::int16_t j = 1; j <= N; ++j) {
      LoadItem(*from, item);
      PutItem(i, j, item);
    }
  SystemP::FreeMem(item, ItemSize);
  if (S.Status() != st::kOk || from->Status() != st::kOk) fail(st::kReadError);
}

void TCollectionMatrix::Store(TStream& S) const {
  TMatrix::Store(S);
  S.WriteInt16(MDelta);
  S.WriteInt16(NDelta);
  S.WriteInt16(MLimit);
  S.WriteInt16(NLimit);
  void* item = SystemP::GetMem(ItemSize);
  for (std::int16_t i = 1; i <= M; ++i)
    for (std::int16_t j = 1; j <= N; ++j) {
      GetItem(i, j, item);
      StoreItem(S, item);
    }
  SystemP::FreeMem(item, ItemSize);
}

void TCollectionMatrix::LoadItem(TStream& S, void* Item) { S.Read(Item, ItemSize); }
void TCollectionMatrix::StoreItem(TStream& S, const void* Item) const { S.Write(Item, ItemSize); }

// ------------------------------------------------------------------- TSet

TSet::TSet(TStream& S) : TSet(S, 0) {}

TSet::TSet(TStream& S, std::uint8_t RequiredItemSize) {
  N = S.ReadInt16();
  Limit = S.ReadInt16();
  Delta = S.ReadInt16();
  ItemSize = S.ReadU8();
  Iterate = S.ReadInt16();
  auto fail = [&](int code) {
    S.Error(code, 0);
    TryFree(Data);
    Data = nullptr;
    N = Limit = Iterate = 0;
    init_failed_ = true;
  };
  if (S.Status() != st::kOk) {
    fail(st::kReadError);
    return;
  }
  const bool sane = (RequiredItemSize == 0 || ItemSize == RequiredItemSize) && N >= 0 &&
                    N <= Limit && Iterate >= 0 && Iterate <= N &&
                    std::int32_t{Limit} * ItemSize <= kMaxBufferBytes;
  if (!sane) {
    fail(st::kBadData);
    return;
  }
  const std::size_t bytes = static_cast<std::size_t>(N) * ItemSize;
  const std::int64_t left = S.Remaining();
  if (left >= 0 && static_cast<std::uint64_t>(left) < bytes) {
    fail(st::kReadError);
    return;
  }
  Data = static_cast<PByteArray>(TryAlloc(static_cast<std::size_t>(Limit) * ItemSize));
  if (!Data) {
    fail(st::kNoMemory);
    return;
  }
  S.Read(Data, bytes);
  if (S.Status() != st::kOk) fail(st::kReadError);
}

void TSet::Store(TStream& S) const {
  S.WriteInt16(N);
  S.WriteInt16(Limit);
  S.WriteInt16(Delta);
  S.WriteU8(ItemSize);
  S.WriteInt16(Iterate);
  if (Data) S.Write(Data, static_cast<std::size_t>(N) * ItemSize);
}

// ------------------------------------------------------------ registration

namespace {
// TMatrix and TCollectionMatrix have abstract operations, so no object of
// exactly those types can be built: their records have no load.
template <class T>
PObject Load(TStream& S) {
  return NewOrNull<T>(S);
}
void StoreMatrix(TStream& S, TObject& P) { static_cast<const TMatrix&>(P).Store(S); }
void StoreCollection(TStream& S, TObject& P) { static_cast<const TCollectionMatrix&>(P).Store(S); }
void StoreSet(TStream& S, TObject& P) { static_cast<const TSet&>(P).Store(S); }
}  // namespace

TStreamRec RMatrix{kMatrixType, &typeid(TMatrix), nullptr, StoreMatrix};
TStreamRec RCollectionMatrix{kCollectionMatrixType, &typeid(TCollectionMatrix), nullptr, StoreCollection};
TStreamRec RLongMatrix{kLongMatrixType, &typeid(TLongMatrix), Load<TLongMatrix>, StoreCollection};
TStreamRec RSet{kSetType, &typeid(TSet), Load<TSet>, StoreSet};
TStreamRec RIntSet{kIntSetType, &typeid(TIntSet), Load<TIntSet>, StoreSet};

void RegisterStrcts() {
  for (TStreamRec* r : {&RMatrix, &RCollectionMatrix, &RLongMatrix, &RSet, &RIntSet})
    (void)RegisterType(*r);
}
