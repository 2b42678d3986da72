// Row-collection storage. Every index is checked against the rows and
// columns the matrix actually holds (1..M, 1..N, or one past the end where an
// insertion allows it), and every count or size against the storage limits;
// a violation stops the program with the range-check error (201). Item access
// to a nil row stops with 210 (an operation through a null object).
#include "containers/CollectionMatrix.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "containers/Alloc.h"
#include "containers/Limits.h"
#include "platform/RunError.h"

using namespace strcts_limits;

TCollectionMatrix::TCollectionMatrix(std::int16_t AMDelta, std::int16_t ANDelta)
    : MDelta(AMDelta), NDelta(ANDelta) {}

// Releases every row and the slot array and leaves the matrix without
// storage. A load that fails calls it, so that the object it refuses holds
// nothing that could leak or be read.
void TCollectionMatrix::ReleaseAll() {
  if (PlainRows()) {
    for (std::int16_t i = 1; i <= M; ++i) TryFree(Data[i - 1]);
  } else {
    for (std::int16_t i = 1; i <= M; ++i) ReleaseRow(i);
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
void TCollectionMatrix::GetItem(std::int16_t I, std::int16_t J, void* Item) const {
  const std::uint8_t* at = ItemAt(Data, M, N, ItemSize, I, J);
  if (ItemSize == 4) std::memcpy(Item, at, 4);
  else std::memcpy(Item, at, ItemSize);
}

void TCollectionMatrix::PutItem(std::int16_t I, std::int16_t J, const void* Item) {
  Touch();
  std::uint8_t* at = ItemAt(Data, M, N, ItemSize, I, J);
  if (ItemSize == 4) std::memcpy(at, Item, 4);
  else std::memcpy(at, Item, ItemSize);
}

TStatus TCollectionMatrix::Resize(std::int16_t AM, std::int16_t AN) {
  Touch();
  if (AM < 0 || AM > kMaxRows) RangeError("row count out of range");
  BufferBytes(AN, ItemSize);
  // The matrix itself keeps the buffers of its first rows whose blocks have
  // room for AN items (every buffer holds NLimit items, and its block perhaps
  // more: BlockRoom), instead of releasing them and asking for new ones: the
  // same shape, slots and limits, contents unspecified either way. A
  // descendant sees every row released through its hooks.
  const std::size_t bytes = BufferBytes(AN, ItemSize);
  const bool plain = PlainRows();
  const std::int16_t keep = plain && Data ? std::min(M, AM) : std::int16_t{0};
  // The last rows go first, so no slot moves.
  for (; M > keep; --M) {
    if (plain) {
      TryFree(Data[M - 1]);
      Data[M - 1] = nullptr;
    } else {
      ReleaseRow(M);
    }
  }
  if (!Data) {
    std::int16_t limit = AM == 0 ? std::int16_t{1} : AM;
    Data = static_cast<PPointerArray>(TryAlloc(sizeof(void*) * static_cast<std::size_t>(limit)));
    if (!Data) return -1;
    MLimit = limit;
  }
  const bool wider = AN > NLimit;
  for (std::int16_t i = 1; i <= keep; ++i) {
    void*& row = Data[i - 1];
    if (row != nullptr && wider && BlockRoom(row) < bytes) {
      TryFree(row);
      row = nullptr;
    }
    if (row == nullptr && (row = TryAlloc(bytes)) == nullptr) {
      DelNilRows();
      Error();
      return -1;
    }
  }
  NLimit = AN;
  N = AN;
  for (std::int16_t i = static_cast<std::int16_t>(keep + 1); i <= AM; ++i) {
    if (plain ? AppendFreshRow() == nullptr : InsRow(i) != 1) return -1;
  }
  return 1;
}

TStatus TCollectionMatrix::Widen(std::int16_t AN) {
  Touch();
  if (AN < N) RangeError("column count out of range");
  const std::size_t bytes = BufferBytes(AN, ItemSize);
  const std::size_t keep = static_cast<std::size_t>(N) * ItemSize;
  for (std::int16_t i = 1; i <= M; ++i) {
    void* old = Data[i - 1];
    if (!old || BlockRoom(old) >= bytes) continue;
    void* row = TryAlloc(bytes);
    if (!row) {
      Error();
      return -1;
    }
    if (keep > 0) std::memcpy(row, old, keep);
    TryFree(old);
    Data[i - 1] = row;
  }
  N = NLimit = AN;
  return 1;
}

TStatus TCollectionMatrix::InsRow(std::int16_t I) {
  CheckIndex(I, M + 1, "row insertion index out of range");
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

namespace {
std::uint64_t g_matricesMade = 0;  // for the first versions
}  // namespace

std::uint64_t TCollectionMatrix::FirstVersion() { return ++g_matricesMade << 32; }

TStatus TCollectionMatrix::InsThisRow(std::int16_t I, void* P) {
  Touch();
  if (!P) return -1;
  CheckIndex(I, M + 1, "row insertion index out of range");
  if (M == MLimit && !GrowSlots()) return -1;
  if (I <= M) std::memmove(Data + I, Data + (I - 1), sizeof(void*) * static_cast<std::size_t>(M - I + 1));
  Data[I - 1] = P;
  ++M;
  return 1;
}

// A full slot array grows by MDelta slots. With a step of zero or below it
// cannot grow: the insertion is refused like an exhausted allocation (false,
// Error called).
bool TCollectionMatrix::GrowSlots() {
  std::int32_t limit = CheckedAdd(MLimit, MDelta);
  if (MDelta <= 0) {
    Error();
    return false;
  }
  if (limit > kMaxRows) RangeError("more than 16383 row slots");
  const auto bytes = [](std::size_t Slots) { return sizeof(void*) * Slots; };
  if (Data && BlockRoom(Data) >= bytes(static_cast<std::size_t>(limit))) {
    // The block already has the room (asked for below): only the limit grows.
    MLimit = static_cast<std::int16_t>(limit);
    return true;
  }
  // Room for twice the slots there are, and for at least kFirstRoom, so
  // that a matrix that grows a row at a time asks for a block only now and
  // then; MLimit still grows by MDelta.
  constexpr std::size_t kFirstRoom = 8;
  const std::size_t room =
      std::max({static_cast<std::size_t>(limit), 2 * static_cast<std::size_t>(MLimit), kFirstRoom});
  auto* slots = static_cast<PPointerArray>(TryAlloc(bytes(room)));
  if (!slots) {
    Error();
    return false;
  }
  if (M > 0) std::memcpy(slots, Data, bytes(static_cast<std::size_t>(M)));
  TryFree(Data);
  Data = slots;
  MLimit = static_cast<std::int16_t>(limit);
  return true;
}

TStatus TCollectionMatrix::InsTheRow(std::int16_t I, const void* P) {
  if (InsRow(I) != 1) return -1;
  if (N > 0) std::memcpy(Data[I - 1], P, static_cast<std::size_t>(N) * ItemSize);
  return 1;
}

namespace {
// The bytes of a row around a column inserted at J: the items before it
// (1..J-1), the items from J on (J..N), and one item.
struct TColumnGap {
  std::size_t Before, After, Size;
};

// Opens the gap in row <row> (of at least N + 1 items).
void OpenGap(std::uint8_t* row, const TColumnGap& gap) {
  std::memmove(row + gap.Before + gap.Size, row + gap.Before, gap.After);
}

// Takes the gap back out of the first <count> rows after a widening failed
// at the next one: each row gets a narrow buffer of <narrow> bytes again
// while those can be had; once one cannot, the items of the remaining rows
// are moved back inside their wide buffers, which they keep (the contents
// restored, every buffer still holding at least NLimit items). -1 when every
// row got its narrow buffer back, -2 otherwise.
TStatus UndoWidening(void** data, std::int16_t count, const TColumnGap& gap, std::size_t narrow) {
  TStatus result = -1;
  for (std::int16_t k = 1; k <= count; ++k) {
    auto* w = static_cast<std::uint8_t*>(data[k - 1]);
    if (!w) continue;
    auto* back = result == -1 ? static_cast<std::uint8_t*>(TryAlloc(narrow)) : nullptr;
    if (back) {
      std::memcpy(back, w, gap.Before);
      std::memcpy(back + gap.Before, w + gap.Before + gap.Size, gap.After);
      TryFree(w);
      data[k - 1] = back;
    } else {
      result = -2;
      std::memmove(w + gap.Before, w + gap.Before + gap.Size, gap.After);
    }
  }
  return result;
}
}  // namespace

TStatus TCollectionMatrix::InsCol(std::int16_t J) {
  Touch();
  CheckIndex(J, Inc16(N), "column insertion index out of range");
  const std::size_t size = ItemSize;
  const TColumnGap gap{static_cast<std::size_t>(J - 1) * size, static_cast<std::size_t>(N - J + 1) * size, size};
  if (N < NLimit) {
    for (std::int16_t i = 1; i <= M; ++i)
      if (auto* row = static_cast<std::uint8_t*>(Data[i - 1])) OpenGap(row, gap);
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
  for (std::int16_t i = 1; i <= M; ++i) {
    auto* old = static_cast<std::uint8_t*>(Data[i - 1]);
    if (!old) continue;
    auto* row = static_cast<std::uint8_t*>(TryAlloc(wide));
    if (!row) {
      const TStatus result = UndoWidening(Data, static_cast<std::int16_t>(i - 1), gap,
                                          static_cast<std::size_t>(NLimit) * size);
      Error();
      return result;
    }
    std::memcpy(row, old, gap.Before);
    std::memcpy(row + gap.Before + gap.Size, old + gap.Before, gap.After);
    TryFree(old);
    Data[i - 1] = row;
  }
  NLimit = static_cast<std::int16_t>(NLimit + NDelta);
  ++N;
  return 1;
}

void TCollectionMatrix::DelCol(std::int16_t J) {
  Touch();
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
  Touch();
  CheckIndex(I, M, "row index out of range");
  ReleaseRow(I);
  std::memmove(Data + (I - 1), Data + I, sizeof(void*) * static_cast<std::size_t>(M - I));
  --M;
}

void TCollectionMatrix::DisposeRow(std::int16_t I) {
  Touch();
  CheckIndex(I, M, "row index out of range");
  ReleaseRow(I);
}

// Row I's items go through DisposeItem, its buffer is released and the slot
// left nil. A nil row has nothing to release.
void TCollectionMatrix::ReleaseRow(std::int16_t I) {
  if (!Data[I - 1]) return;
  if (!ItemsNeedNoDisposal())
    for (std::int16_t j = 1; j <= N; ++j) DisposeItem(I, j);
  TryFree(Data[I - 1]);
  Data[I - 1] = nullptr;
}

void TCollectionMatrix::DelNilRows() {
  Touch();
  std::int16_t kept = 0;
  for (std::int16_t i = 1; i <= M; ++i) {
    if (Data[i - 1]) Data[kept++] = Data[i - 1];
  }
  M = kept;
}

void TCollectionMatrix::DelListedRows(const std::int16_t* Rows, std::int16_t Count) {
  Touch();
  const bool plain = ItemsNeedNoDisposal();
  std::int16_t kept = 0, next = 0;
  for (std::int16_t i = 1; i <= M; ++i) {
    if (next < Count && Rows[next] == i) {
      ++next;
      if (!Data[i - 1]) continue;
      if (!plain)
        for (std::int16_t j = 1; j <= N; ++j) DisposeItem(i, j);
      TryFree(Data[i - 1]);
      continue;
    }
    Data[kept++] = Data[i - 1];
  }
  if (next != Count) RangeError("row index out of range");
  M = kept;
}

void TCollectionMatrix::DisposeItem(std::int16_t /*I*/, std::int16_t /*J*/) {}

void TCollectionMatrix::RowIndexError() { RangeError("row index out of range"); }

const void* TCollectionMatrix::GetRow(std::int16_t I) const { return OwnRow(I); }

void TCollectionMatrix::GetTheRow(std::int16_t I, void* Row) const {
  const void* row = GetRow(I);
  if (!row) RunError(rt::kNullObject, "copy of a nil row");
  if (N > 0) std::memcpy(Row, row, static_cast<std::size_t>(N) * ItemSize);
}

void* TCollectionMatrix::TakeRow(std::int16_t I) {
  Touch();
  CheckIndex(I, M, "row index out of range");
  void* row = Data[I - 1];
  Data[I - 1] = nullptr;
  DelRow(I);
  return row;
}

TStatus TCollectionMatrix::SwapRows(std::int16_t I1, std::int16_t I2) {
  Touch();
  CheckIndex(I1, M, "row index out of range");
  CheckIndex(I2, M, "row index out of range");
  std::swap(Data[I1 - 1], Data[I2 - 1]);
  return 1;
}

bool TCollectionMatrix::OK() const {
  if (M < 0 || M > MLimit || N < 0 || N > NLimit || MLimit > kMaxRows) return false;
  if (!Data && (M != 0 || MLimit != 0)) return false;
  if (std::int32_t{NLimit} * ItemSize > kMaxBufferBytes) return false;
  return true;
}


bool TCollectionMatrix::DecidePlainRows() const {
  plain_rows_ = plain_type_ != nullptr && typeid(*this) == *plain_type_ ? 1 : -1;
  return plain_rows_ > 0;
}
