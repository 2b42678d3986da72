#include "containers/strcts.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <typeinfo>

#include "cones/GCD.h"
#include "containers/Alloc.h"
#include "containers/SystemP.h"
#include "platform/RunError.h"
#include "platform/TextFile.h"

// Indexes and sizes. Every index is checked against the rows and columns the
// matrix actually holds (1..M, 1..N, or one past the end where an insertion
// allows it), and every count or size against the storage limits; a
// violation stops the program with the range-check error (201). Nothing can
// therefore read or write outside a buffer. Item access to a nil row stops
// with 210 (an operation through a null object).

namespace {

[[noreturn]] void RangeError(const char* what) { RunError(rt::kRangeCheck, what); }

void CheckIndex(std::int32_t v, std::int32_t hi, const char* what) {
  if (v < 1 || v > hi) RangeError(what);
}

// The byte size of Count items of Size bytes, within the 65535-byte buffer limit.
std::size_t BufferBytes(std::int32_t count, std::uint8_t size) {
  if (count < 0) RangeError("negative count");
  std::int32_t bytes = CheckedMul(count, size);
  if (bytes > kMaxBufferBytes) RangeError("buffer beyond 65535 bytes");
  return static_cast<std::size_t>(bytes);
}

std::int16_t Inc16(std::int16_t v) { return CheckRange16(std::int64_t{v} + 1); }
std::int16_t Dec16(std::int16_t v) { return CheckRange16(std::int64_t{v} - 1); }

}  // namespace

// ---------------------------------------------------------------- TMatrix

TMatrix::TMatrix(TStream& S) {
  N = S.ReadInt16();
  M = S.ReadInt16();
  ItemSize = S.ReadU8();
}

TStatus TMatrix::FromArray() { return 1; }
void TMatrix::ToArray() {}
void TMatrix::Error() {}
void TMatrix::Store(TStream& S) {
  S.WriteInt16(N);
  S.WriteInt16(M);
  S.WriteU8(ItemSize);
}

TStatus TMatrix::AddRows(std::int16_t I1, const void* Alpha1, std::int16_t I2,
                         const void* Alpha2) {
  std::int16_t last = Inc16(GetM());
  if (InsRow(last) != 1) return -1;
  void* zero = TryAlloc(ItemSize);
  if (!zero) {
    DelRow(GetM());
    return -1;
  }
  std::memset(zero, 0, ItemSize);
  std::int16_t m = GetM();
  std::int16_t n = GetN();
  for (std::int16_t j = 1; j <= n; ++j) PutItem(m, j, zero);
  // A combination step that ran out of memory gives -1, one that was refused -2.
  TStatus result = AddRow(m, I1, Alpha1);
  if (result == 1) result = AddRow(m, I2, Alpha2);
  if (result != 1) {
    DelRow(m);
    result = result == -1 ? -1 : -2;
  }
  TryFree(zero);
  return result;
}

TStatus TMatrix::AddCols(std::int16_t J1, const void* Alpha1, std::int16_t J2,
                         const void* Alpha2) {
  std::int16_t last = Inc16(GetN());
  if (InsCol(last) != 1) return -1;
  void* zero = TryAlloc(ItemSize);
  if (!zero) {
    DelCol(GetN());
    return -1;
  }
  std::memset(zero, 0, ItemSize);
  std::int16_t m = GetM();
  std::int16_t n = GetN();
  for (std::int16_t i = 1; i <= m; ++i) PutItem(i, n, zero);
  TStatus result = AddCol(n, J1, Alpha1);
  if (result == 1) result = AddCol(n, J2, Alpha2);
  if (result != 1) {
    DelCol(n);
    result = result == -1 ? -1 : -2;
  }
  TryFree(zero);
  return result;
}

TStatus TMatrix::SwapCols(std::int16_t J1, std::int16_t J2) {
  void* first = TryAlloc(ItemSize);
  void* second = TryAlloc(ItemSize);
  if (!first || !second) {
    TryFree(first);
    TryFree(second);
    return -1;
  }
  std::int16_t m = GetM();
  for (std::int16_t i = 1; i <= m; ++i) {
    GetItem(i, J1, first);
    GetItem(i, J2, second);
    PutItem(i, J1, second);
    PutItem(i, J2, first);
  }
  TryFree(first);
  TryFree(second);
  return 1;
}

// ------------------------------------------------------ TCollectionMatrix

TCollectionMatrix::TCollectionMatrix(std::int16_t AMDelta, std::int16_t ANDelta)
    : MDelta(AMDelta), NDelta(ANDelta) {}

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
      LoadItem(S, item);
      PutItem(i, j, item);
    }
  SystemP::FreeMem(item, ItemSize);
  if (S.Status() != st::kOk) fail(st::kReadError);
}

// Releases every row and the slot array and leaves the matrix without
// storage. A load that fails calls it, so that the object it refuses holds
// nothing that could leak or be read.
void TCollectionMatrix::ReleaseAll() {
  for (std::int16_t i = 1; i <= M; ++i) {
    if (Data[i - 1]) {
      for (std::int16_t j = 1; j <= N; ++j) DisposeItem(i, j);
      TryFree(Data[i - 1]);
    }
  }
  TryFree(Data);
  Data = nullptr;
  M = N = MLimit = NLimit = 0;
  load_failed_ = true;
}

TCollectionMatrix::~TCollectionMatrix() {
  // Virtual calls made here reach this class's DisposeItem only.
  ReleaseAll();
}

std::int16_t TCollectionMatrix::GetN() { return N; }
std::int16_t TCollectionMatrix::GetM() { return M; }

// The address of item (I, J); I in 1..M, J in 1..N, the row not nil.
static std::uint8_t* ItemAt(PPointerArray data, std::int16_t m, std::int16_t n,
                            std::uint8_t size, std::int16_t I, std::int16_t J) {
  CheckIndex(I, m, "row index out of range");
  CheckIndex(J, n, "column index out of range");
  auto* row = static_cast<std::uint8_t*>(data[I - 1]);
  if (!row) RunError(rt::kNullObject, "item of a nil row");
  return row + static_cast<std::size_t>(J - 1) * size;
}

// Items of 4 bytes (TLongMatrix) are copied with a fixed size, inline.
void TCollectionMatrix::GetItem(std::int16_t I, std::int16_t J, void* Item) {
  const std::uint8_t* at = ItemAt(Data, M, N, ItemSize, I, J);
  if (ItemSize == 4) std::memcpy(Item, at, 4);
  else std::memcpy(Item, at, ItemSize);
}

void TCollectionMatrix::PutItem(std::int16_t I, std::int16_t J, const void* Item) {
  std::uint8_t* at = ItemAt(Data, M, N, ItemSize, I, J);
  if (ItemSize == 4) std::memcpy(at, Item, 4);
  else std::memcpy(at, Item, ItemSize);
}

TStatus TCollectionMatrix::Resize(std::int16_t AM, std::int16_t AN) {
  if (AM < 0 || AM > kMaxRows) RangeError("row count out of range");
  BufferBytes(AN, ItemSize);
  while (M > 0) DelRow(M);
  if (!Data) {
    std::int16_t limit = AM == 0 ? std::int16_t{1} : AM;
    Data = static_cast<PPointerArray>(TryAlloc(sizeof(void*) * static_cast<std::size_t>(limit)));
    if (!Data) return -1;
    MLimit = limit;
  }
  NLimit = AN;
  M = 0;
  N = AN;
  for (std::int16_t i = 1; i <= AM; ++i) {
    if (InsRow(i) != 1) return -1;
  }
  return 1;
}

TStatus TCollectionMatrix::InsRow(std::int16_t I) {
  CheckIndex(I, Inc16(M), "row insertion index out of range");
  void* row = TryAlloc(BufferBytes(NLimit, ItemSize));
  if (!row) {
    Error();
    return -1;
  }
  if (InsThisRow(I, row) != 1) {
    TryFree(row);
    return -1;
  }
  return 1;
}

TStatus TCollectionMatrix::InsThisRow(std::int16_t I, void* P) {
  if (!P) return -1;
  CheckIndex(I, Inc16(M), "row insertion index out of range");
  if (M < MLimit) {
    std::memmove(Data + I, Data + (I - 1), sizeof(void*) * static_cast<std::size_t>(M - I + 1));
    Data[I - 1] = P;
    ++M;
    return 1;
  }
  // A full slot array grows by MDelta slots. With a step of zero or below it
  // cannot grow: the insertion is refused like an exhausted allocation
  // (-1, Error called, P stays the caller's).
  std::int32_t limit = CheckedAdd(MLimit, MDelta);
  if (MDelta <= 0) {
    Error();
    return -1;
  }
  if (limit > kMaxRows) RangeError("more than 16383 row slots");
  auto* slots = static_cast<PPointerArray>(TryAlloc(sizeof(void*) * static_cast<std::size_t>(limit)));
  if (!slots) {
    Error();
    return -1;
  }
  if (M > 0) {
    std::memcpy(slots, Data, sizeof(void*) * static_cast<std::size_t>(I - 1));
    std::memcpy(slots + I, Data + (I - 1), sizeof(void*) * static_cast<std::size_t>(M - I + 1));
  }
  TryFree(Data);
  Data = slots;
  Data[I - 1] = P;
  ++M;
  MLimit = static_cast<std::int16_t>(limit);
  return 1;
}

TStatus TCollectionMatrix::InsTheRow(std::int16_t I, const void* P) {
  if (InsRow(I) != 1) return -1;
  if (N > 0) std::memcpy(Data[I - 1], P, static_cast<std::size_t>(N) * ItemSize);
  return 1;
}

TStatus TCollectionMatrix::InsCol(std::int16_t J) {
  CheckIndex(J, Inc16(N), "column insertion index out of range");
  const std::size_t size = ItemSize;
  const std::size_t before = static_cast<std::size_t>(J - 1) * size;     // items 1..J-1
  const std::size_t after = static_cast<std::size_t>(N - J + 1) * size;  // items J..N
  if (N < NLimit) {
    for (std::int16_t i = 1; i <= M; ++i) {
      auto* row = static_cast<std::uint8_t*>(Data[i - 1]);
      if (row) std::memmove(row + before + size, row + before, after);
    }
    ++N;
    return 1;
  }
  // Full rows: every row is widened by NDelta items. A step of zero or below
  // cannot widen anything, so the insertion is refused as if memory had run out.
  if (NDelta <= 0) {
    Error();
    return -1;
  }
  const std::size_t wide = BufferBytes(CheckedAdd(NLimit, NDelta), ItemSize);
  const std::size_t narrow = static_cast<std::size_t>(NLimit) * size;
  for (std::int16_t i = 1; i <= M; ++i) {
    auto* old = static_cast<std::uint8_t*>(Data[i - 1]);
    if (!old) continue;
    auto* row = static_cast<std::uint8_t*>(TryAlloc(wide));
    if (!row) {
      // Undo the rows widened so far. When a narrow buffer cannot be had
      // either, the items are moved back inside the wide buffer, which the row
      // keeps: the contents are restored and every buffer holds at least
      // NLimit items, but the widening reports -2.
      TStatus result = -1;
      for (std::int16_t k = 1; k < i; ++k) {
        auto* w = static_cast<std::uint8_t*>(Data[k - 1]);
        if (!w) continue;
        auto* back = result == -1 ? static_cast<std::uint8_t*>(TryAlloc(narrow)) : nullptr;
        if (back) {
          std::memcpy(back, w, before);
          std::memcpy(back + before, w + before + size, after);
          TryFree(w);
          Data[k - 1] = back;
        } else {
          result = -2;
          std::memmove(w + before, w + before + size, after);
        }
      }
      Error();
      return result;
    }
    std::memcpy(row, old, before);
    std::memcpy(row + before + size, old + before, after);
    TryFree(old);
    Data[i - 1] = row;
  }
  NLimit = static_cast<std::int16_t>(NLimit + NDelta);
  ++N;
  return 1;
}

void TCollectionMatrix::DelCol(std::int16_t J) {
  CheckIndex(J, N, "column index out of range");
  const std::size_t size = ItemSize;
  const std::size_t before = static_cast<std::size_t>(J - 1) * size;
  const std::size_t after = static_cast<std::size_t>(N - J) * size;  // items J+1..N
  for (std::int16_t i = 1; i <= M; ++i) {
    auto* row = static_cast<std::uint8_t*>(Data[i - 1]);
    if (!row) continue;  // a nil row has no items to move
    DisposeItem(i, J);
    std::memmove(row + before, row + before + size, after);
  }
  --N;
}

void TCollectionMatrix::DelRow(std::int16_t I) {
  CheckIndex(I, M, "row index out of range");
  if (Data[I - 1]) {
    if (!ItemsNeedNoDisposal())
      for (std::int16_t j = 1; j <= N; ++j) DisposeItem(I, j);
    TryFree(Data[I - 1]);
  }
  std::memmove(Data + (I - 1), Data + I, sizeof(void*) * static_cast<std::size_t>(M - I));
  --M;
}

void TCollectionMatrix::DisposeRow(std::int16_t I) {
  CheckIndex(I, M, "row index out of range");
  if (Data[I - 1]) {
    if (!ItemsNeedNoDisposal())
      for (std::int16_t j = 1; j <= N; ++j) DisposeItem(I, j);
    TryFree(Data[I - 1]);
    Data[I - 1] = nullptr;
  }
}

void TCollectionMatrix::DelNilRows() {
  std::int16_t kept = 0;
  for (std::int16_t i = 1; i <= M; ++i) {
    if (Data[i - 1]) Data[kept++] = Data[i - 1];
  }
  M = kept;
}

void TCollectionMatrix::DisposeItem(std::int16_t /*I*/, std::int16_t /*J*/) {}

void TCollectionMatrix::RowIndexError() { RangeError("row index out of range"); }

void* TCollectionMatrix::GetRow(std::int16_t I) { return OwnRow(I); }

void TCollectionMatrix::GetTheRow(std::int16_t I, void* Row) {
  void* row = GetRow(I);
  if (!row) RunError(rt::kNullObject, "copy of a nil row");
  if (N > 0) std::memcpy(Row, row, static_cast<std::size_t>(N) * ItemSize);
}

void* TCollectionMatrix::TakeRow(std::int16_t I) {
  CheckIndex(I, M, "row index out of range");
  void* row = Data[I - 1];
  Data[I - 1] = nullptr;
  DelRow(I);
  return row;
}

TStatus TCollectionMatrix::SwapRows(std::int16_t I1, std::int16_t I2) {
  CheckIndex(I1, M, "row index out of range");
  CheckIndex(I2, M, "row index out of range");
  std::swap(Data[I1 - 1], Data[I2 - 1]);
  return 1;
}

void TCollectionMatrix::Store(TStream& S) {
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
void TCollectionMatrix::StoreItem(TStream& S, const void* Item) { S.Write(Item, ItemSize); }

bool TCollectionMatrix::OK() const {
  if (M < 0 || M > MLimit || N < 0 || N > NLimit || MLimit > kMaxRows) return false;
  if (!Data && (M != 0 || MLimit != 0)) return false;
  if (std::int32_t{NLimit} * ItemSize > kMaxBufferBytes) return false;
  return true;
}

// ------------------------------------------------------------ TLongMatrix

TLongMatrix::TLongMatrix(std::int16_t AMDelta, std::int16_t ANDelta)
    : TCollectionMatrix(AMDelta, ANDelta) {
  ItemSize = 4;
}

namespace {
std::int32_t Load32(const void* p) {
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The row I as items 0..N-1 (null for a nil row is an error).
std::int32_t* RowItems(TLongMatrix& A, std::int16_t I) {
  auto* row = A.Row(I).data();
  if (!row) RunError(rt::kNullObject, "arithmetic on a nil row");
  return row;
}

// fresh[j] := a2 * r2[j] + a1 * r1[j] for the n items, in 64 bits and without
// a branch per item. False when some product or sum leaves the 32-bit range;
// the caller then repeats the work with the checked steps, which stop at the
// first overflow exactly as they would have.
bool CombineRowsFast(std::int32_t* __restrict fresh, std::int32_t a1, const std::int32_t* __restrict r1,
                     std::int32_t a2, const std::int32_t* __restrict r2, std::int16_t n) {
  // Each value is compared with its own 32-bit truncation; any difference
  // leaves a bit set in <off>.
  std::int64_t off = 0;
  for (int j = 0; j < n; ++j) {
    const std::int64_t p1 = static_cast<std::int64_t>(a1) * r1[j];
    const std::int64_t p2 = static_cast<std::int64_t>(a2) * r2[j];
    const std::int64_t sum = static_cast<std::int64_t>(static_cast<std::int32_t>(p2)) + static_cast<std::int32_t>(p1);
    off |= (p1 ^ static_cast<std::int32_t>(p1)) | (p2 ^ static_cast<std::int32_t>(p2)) |
           (sum ^ static_cast<std::int32_t>(sum));
    fresh[j] = static_cast<std::int32_t>(sum);
  }
  return off == 0;
}
}  // namespace

// Row operations compute the new row in a fresh buffer and exchange it for the
// old one only when every item is done; without memory they return -1 and
// leave the row as it was.
TStatus TLongMatrix::MultRow(std::int16_t I, const void* Alpha) {
  const std::int32_t a = Load32(Alpha);
  std::int32_t* row = RowItems(*this, I);
  auto* fresh = static_cast<std::int32_t*>(TryAlloc(BufferBytes(NLimit, 4)));
  if (!fresh) return -1;
  for (std::int16_t j = 0; j < N; ++j) fresh[j] = CheckedMul(a, row[j]);
  TryFree(row);
  Data[I - 1] = fresh;
  return 1;
}

TStatus TLongMatrix::AddRow(std::int16_t I1, std::int16_t I2, const void* Alpha) {
  const std::int32_t a = Load32(Alpha);
  std::int32_t* dst = RowItems(*this, I1);
  const std::int32_t* src = RowItems(*this, I2);
  auto* fresh = static_cast<std::int32_t*>(TryAlloc(BufferBytes(NLimit, 4)));
  if (!fresh) return -1;
  for (std::int16_t j = 0; j < N; ++j) fresh[j] = CheckedAdd(CheckedMul(a, src[j]), dst[j]);
  TryFree(dst);
  Data[I1 - 1] = fresh;
  return 1;
}

TStatus TLongMatrix::AddRows(std::int16_t I1, const void* Alpha1, std::int16_t I2,
                             const void* Alpha2) {
  // Anything out of the ordinary (a descendant, a missing or nil row) takes
  // the generic path: its stops and refusals are those of the generic steps,
  // and the fast path below need not repeat them.
  if (typeid(*this) != typeid(TLongMatrix) || I1 < 1 || I1 > M || I2 < 1 || I2 > M ||
      !Data[I1 - 1] || !Data[I2 - 1])
    return TMatrix::AddRows(I1, Alpha1, I2, Alpha2);
  const std::int32_t a1 = Load32(Alpha1);
  const std::int32_t a2 = Load32(Alpha2);
  // The new row is inserted first, as InsRow would: its buffer, then the slot.
  auto* fresh = static_cast<std::int32_t*>(TryAlloc(BufferBytes(NLimit, 4)));
  if (!fresh) {
    Error();
    return -1;
  }
  if (InsThisRow(Inc16(M), fresh) != 1) {
    TryFree(fresh);
    return -1;
  }
  const std::int32_t* r1 = static_cast<const std::int32_t*>(Data[I1 - 1]);
  const std::int32_t* r2 = static_cast<const std::int32_t*>(Data[I2 - 1]);
  // 0 + a1 * row I1 (the sum with zero cannot overflow), then a2 * row I2 +
  // that: the two AddRow steps' checks in their order.
  if (CombineRowsFast(fresh, a1, r1, a2, r2, N)) return 1;
  for (std::int16_t j = 0; j < N; ++j) fresh[j] = CheckedMul(a1, r1[j]);
  for (std::int16_t j = 0; j < N; ++j) fresh[j] = CheckedAdd(CheckedMul(a2, r2[j]), fresh[j]);
  return 1;
}

TStatus TLongMatrix::MultAddRow(std::int16_t I1, std::int32_t Alpha1, std::int16_t I2,
                                std::int32_t Alpha2) {
  // A descendant's own steps, or a row added to itself (the sum then sees the
  // multiplied row), take the two steps.
  if (typeid(*this) != typeid(TLongMatrix) || I1 == I2) {
    const TStatus result = MultRow(I1, Alpha1);
    if (result != 1) return result;
    return AddRow(I1, I2, Alpha2);
  }
  const std::int32_t* row = RowItems(*this, I1);
  auto* fresh = static_cast<std::int32_t*>(TryAlloc(BufferBytes(NLimit, 4)));
  if (!fresh) return -1;
  // A missing or nil row I2, or an overflow, takes the checked steps, which
  // stop in the order the two separate steps would.
  if (I2 < 1 || I2 > M || !Data[I2 - 1] ||
      !CombineRowsFast(fresh, Alpha1, row, Alpha2, static_cast<const std::int32_t*>(Data[I2 - 1]), N)) {
    for (std::int16_t j = 0; j < N; ++j) fresh[j] = CheckedMul(Alpha1, row[j]);
    const std::int32_t* src = RowItems(*this, I2);
    for (std::int16_t j = 0; j < N; ++j) fresh[j] = CheckedAdd(CheckedMul(Alpha2, src[j]), fresh[j]);
  }
  TryFree(Data[I1 - 1]);
  Data[I1 - 1] = fresh;
  return 1;
}

TStatus TLongMatrix::DivRow(std::int16_t I, const void* Alpha) {
  const std::int32_t a = Load32(Alpha);
  if (a == 0) return -2;
  std::int32_t* row = RowItems(*this, I);
  auto* fresh = static_cast<std::int32_t*>(TryAlloc(BufferBytes(NLimit, 4)));
  if (!fresh) return -1;
  if (a == 1) {
    // Every item divides by 1 and stays as it is.
    if (N > 0) std::memcpy(fresh, row, static_cast<std::size_t>(N) * 4);
  } else if (a == -1) {
    // Every item divides by -1; only the negation can overflow.
    for (std::int16_t j = 0; j < N; ++j) fresh[j] = CheckedNeg(row[j]);
  } else {
    // |a| >= 2: nothing can overflow, and the only outcome besides the
    // quotients is -2 when some item does not divide. The quotient is the
    // nearest integer to v * (1 / a) in double precision: its error is below
    // 2^-20, so it is exact whenever a divides v, which the product then shows.
    const double inv = 1.0 / a;
    constexpr double kRound = 6755399441055744.0;  // 1.5 * 2^52: rounds to the nearest integer
    bool exact = true;
    for (std::int16_t j = 0; j < N; ++j) {
      const std::int32_t v = row[j];
      const auto q = static_cast<std::int64_t>((v * inv + kRound) - kRound);
      exact &= q * a == v;
      fresh[j] = static_cast<std::int32_t>(q);
    }
    if (!exact) {
      TryFree(fresh);
      return -2;
    }
  }
  TryFree(row);
  Data[I - 1] = fresh;
  return 1;
}

// On a row without columns there is nothing to divide: the result is 1.
TStatus TLongMatrix::DivRowGCD(std::int16_t I) {
  std::int32_t* row = RowItems(*this, I);
  if (N < 1) return 1;
  std::int32_t g = VGcd(row, N);
  if (g != 0) (void)DivRow(I, &g);
  return 1;
}

// Column operations work in place, row 1 first, and allocate nothing.
TStatus TLongMatrix::MultCol(std::int16_t J, const void* Alpha) {
  const std::int32_t a = Load32(Alpha);
  for (std::int16_t i = 1; i <= M; ++i) Put(i, J, CheckedMul(a, Get(i, J)));
  return 1;
}

TStatus TLongMatrix::AddCol(std::int16_t J1, std::int16_t J2, const void* Alpha) {
  const std::int32_t a = Load32(Alpha);
  for (std::int16_t i = 1; i <= M; ++i) Put(i, J1, CheckedAdd(CheckedMul(a, Get(i, J2)), Get(i, J1)));
  return 1;
}

TStatus TLongMatrix::DivCol(std::int16_t J, const void* Alpha) {
  const std::int32_t a = Load32(Alpha);
  if (a == 0) return -2;
  for (std::int16_t i = 1; i <= M; ++i) {
    std::int32_t v = Get(i, J);
    if (CheckedMod(v, a) != 0) return -2;
    Put(i, J, CheckedDiv(v, a));
  }
  return 1;
}

// On a matrix without rows there is nothing to divide: the result is 1.
TStatus TLongMatrix::DivColGCD(std::int16_t J) {
  if (M < 1) {
    CheckIndex(J, N, "column index out of range");
    return 1;
  }
  std::int32_t d = CheckedAbs(Get(M, J));
  for (std::int16_t i = static_cast<std::int16_t>(M - 1); d != 1 && i > 0; --i) d = LGcd(Get(i, J), d);
  if (d != 0) (void)DivCol(J, &d);
  return 1;
}

// Text forms.

TStatus TLongMatrix::FromFile(TTextIn& F) {
  int error = 0;
  for (std::int16_t i = 1; i <= M; ++i) {
    for (std::int16_t j = 1; j <= N; ++j) {
      std::int32_t v = 0;
      if (error == 0) {
        error = F.ReadLong(v);
        if (error != 0) v = 0;
      }
      Put(i, j, v);
    }
  }
  return error == 0 ? 1 : -1;
}

void TLongMatrix::ToFile(TText& F) {
  for (std::int16_t i = 1; i <= M; ++i) {
    std::string line;
    for (std::int16_t j = 1; j <= N; ++j) {
      line += std::to_string(Get(i, j));
      line += "  ";
    }
    F.WriteLn(line);
  }
}

namespace {
// v right-aligned in a field of width characters (in full when longer).
void AppendField(std::string& out, std::int32_t v, int width) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < width) out.append(static_cast<std::size_t>(width) - s.size(), ' ');
  out += s;
}
}  // namespace

void TLongMatrix::Print(TText& F, std::uint8_t Format) {
  for (std::int16_t i = 1; i <= M; ++i) {
    std::string line;
    for (std::int16_t j = 1; j <= N; ++j) AppendField(line, Get(i, j), Format);
    F.WriteLn(line);
  }
}

namespace {
// 0 for a matrix without items, else one more than the widest item's text.
int MaxFormat(TLongMatrix& X) {
  int w = 0;
  for (std::int16_t i = 1; i <= X.GetM(); ++i)
    for (std::int16_t j = 1; j <= X.GetN(); ++j) {
      int len = static_cast<int>(std::to_string(X.Get(i, j)).size()) + 1;
      if (len > w) w = len;
    }
  return w;
}
}  // namespace

TStatus Print3LongMatrix(TText& F, PLongMatrix A, PLongMatrix B, PLongMatrix C) {
  if (!A || !B || !C) RunError(rt::kNullObject, "Print3LongMatrix of a null matrix");
  const int w = std::max({MaxFormat(*A), MaxFormat(*B), MaxFormat(*C)});
  const std::size_t left = static_cast<std::size_t>(B->GetN()) * w;
  const std::size_t right = static_cast<std::size_t>(A->GetM()) * w;
  const std::string bar_left(left + 1, '\xC4');
  const std::string bar_right(right + 1, '\xC4');
  const std::string indent = "  " + std::string(left, ' ') + " ";

  F.TryWriteLn(indent + "\xDA" + bar_right + "\xBF");
  for (std::int16_t i = 1; i <= A->GetN(); ++i) {
    std::string line = indent + "\xB3";
    for (std::int16_t j = 1; j <= A->GetM(); ++j) AppendField(line, A->Get(j, i), w);
    F.TryWriteLn(line + " \xB3");
  }
  F.TryWriteLn(" \xDA" + bar_left + "\xC5" + bar_right + "\xB4");
  for (std::int16_t i = 1; i <= B->GetM(); ++i) {
    std::string line = " \xB3";
    for (std::int16_t j = 1; j <= B->GetN(); ++j) AppendField(line, B->Get(i, j), w);
    line += " \xB3";
    for (std::int16_t j = 1; j <= C->GetM(); ++j) AppendField(line, C->Get(j, i), w);
    F.TryWriteLn(line + " \xB3");
  }
  F.TryWriteLn(" \xC0" + bar_left + "\xC1" + bar_right + "\xD9");
  return F.IOResult() == 0 ? 1 : -1;
}

// ------------------------------------------------------------------- TSet

TSet::TSet(std::int16_t ALimit, std::int16_t ADelta, std::uint8_t AItemSize)
    : Limit(ALimit), Delta(ADelta), ItemSize(AItemSize) {
  if (ALimit < 0) RangeError("negative set capacity");
  Data = static_cast<PByteArray>(TryAlloc(BufferBytes(Limit, ItemSize)));
  if (!Data) {
    Limit = 0;
    init_failed_ = true;
  }
}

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

TSet::~TSet() { TryFree(Data); }

void TSet::Store(TStream& S) {
  S.WriteInt16(N);
  S.WriteInt16(Limit);
  S.WriteInt16(Delta);
  S.WriteU8(ItemSize);
  S.WriteInt16(Iterate);
  if (Data) S.Write(Data, static_cast<std::size_t>(N) * ItemSize);
}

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
  auto* s = new TSet(ALimit, ADelta, AItemSize);
  if (s->InitFailed()) {
    delete s;
    return nullptr;
  }
  return s;
}

PIntSet NewIntSet(std::int16_t ALimit, std::int16_t ADelta) {
  auto* s = new TIntSet(ALimit, ADelta);
  if (s->InitFailed()) {
    delete s;
    return nullptr;
  }
  return s;
}

// ------------------------------------------------------------ registration

namespace {
// TMatrix and TCollectionMatrix have abstract operations, so no object of
// exactly those types can be built: their records have no load.
PObject LoadLongMatrix(TStream& S) {
  auto* p = new TLongMatrix(S);
  if (p->LoadFailed()) {
    delete p;
    return nullptr;
  }
  return p;
}
template <class T>
PObject LoadSetOf(TStream& S) {
  auto* p = new T(S);
  if (p->InitFailed()) {
    delete p;
    return nullptr;
  }
  return p;
}
void StoreMatrix(TStream& S, TObject& P) { static_cast<TMatrix&>(P).Store(S); }
void StoreCollection(TStream& S, TObject& P) { static_cast<TCollectionMatrix&>(P).Store(S); }
void StoreSet(TStream& S, TObject& P) { static_cast<TSet&>(P).Store(S); }
}  // namespace

TStreamRec RMatrix{kMatrixType, &typeid(TMatrix), nullptr, StoreMatrix};
TStreamRec RCollectionMatrix{kCollectionMatrixType, &typeid(TCollectionMatrix), nullptr, StoreCollection};
TStreamRec RLongMatrix{kLongMatrixType, &typeid(TLongMatrix), LoadLongMatrix, StoreCollection};
TStreamRec RSet{kSetType, &typeid(TSet), LoadSetOf<TSet>, StoreSet};
TStreamRec RIntSet{kIntSetType, &typeid(TIntSet), LoadSetOf<TIntSet>, StoreSet};

void RegisterStrcts() {
  for (TStreamRec* r : {&RMatrix, &RCollectionMatrix, &RLongMatrix, &RSet, &RIntSet})
    (void)RegisterType(*r);
}
