// Row-collection storage of a TMatrix: an array of row slots, each pointing
// to a separately allocated row buffer. The slot array grows by MDelta slots
// and every row by NDelta items, and nothing shrinks. These figures are part
// of the contract: persistence stores them and the tests check them. Every
// buffer comes from TryAlloc (containers/Alloc.h), which returns null on
// exhaustion; such a null becomes the status -1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <typeinfo>
#include <utility>

#include "containers/Alloc.h"
#include "containers/Matrix.h"

class TCollectionMatrix : public TMatrix {
 public:
  TCollectionMatrix(std::int16_t AMDelta, std::int16_t ANDelta);  // Init
  // Load: reads the stored layout and rebuilds the rows: N, M, ItemSize,
  // MDelta, NDelta, MLimit, NLimit (13 bytes), then the M x N items row by row
  // through LoadItem. The loaded matrix has NLimit = N and MLimit at least the
  // stored value. Construction fails - the object is left without storage and
  // LoadFailed() is true - when the stream runs short or fails, when the
  // stored fields break the storage rules (the stream's status is then
  // kBadData), or when memory runs out (kNoMemory; Error is called).
  explicit TCollectionMatrix(TStream& S);
  ~TCollectionMatrix() override;  // Done: releases every row and the slot array

  // The counts are the storage's own (final: a call through any matrix of
  // this family reads the field).
  std::int16_t GetN() const final { return N; }
  std::int16_t GetM() const final { return M; }
  void GetItem(std::int16_t I, std::int16_t J, void* Item) const override;
  void PutItem(std::int16_t I, std::int16_t J, const void* Item) override;
  [[nodiscard]] TStatus InsCol(std::int16_t J) override;
  [[nodiscard]] TStatus InsRow(std::int16_t I) override;
  void DelCol(std::int16_t J) override;
  void DelRow(std::int16_t I) override;
  [[nodiscard]] TStatus SwapRows(std::int16_t I1, std::int16_t I2) override;

  // Writes the layout read by the load constructor. A nil row cannot be
  // stored: its items are read through GetItem, which stops with 210.
  virtual void Store(TStream& S) const;
  // ItemSize raw bytes. The load constructor runs before a descendant's part
  // is built, so it always uses this class's LoadItem.
  virtual void LoadItem(TStream& S, void* Item);
  virtual void StoreItem(TStream& S, const void* Item) const;
  virtual void DisposeRow(std::int16_t I);
  virtual void DelNilRows();
  // Releases the rows Rows[0..Count - 1] (ascending, each in 1..M) and
  // removes them, keeping the order of the others: DisposeRow on each, then
  // DelNilRows, for a matrix without other nil rows, in one pass and without
  // the virtual calls (so not for a descendant that redefines them).
  void DelListedRows(const std::int16_t* Rows, std::int16_t Count);
  virtual void DisposeItem(std::int16_t I, std::int16_t J);  // hook; does nothing
  // The row's own buffer, lent by the matrix, which keeps owning it; null for
  // a nil row. A matrix that may be changed lends it for writing too (a
  // descendant that redefines GetRow redefines the const one and keeps this
  // one visible with a using-declaration).
  virtual const void* GetRow(std::int16_t I) const;
  void* GetRow(std::int16_t I) {
    Touch();
    return const_cast<void*>(std::as_const(*this).GetRow(I));
  }
  // Copies the N items of row I into Row.
  virtual void GetTheRow(std::int16_t I, void* Row) const;
  // Inserts the given buffer (NLimit items, from TryAlloc or TakeRow) as row I.
  // Ownership passes to the matrix only when the result is 1.
  [[nodiscard]] virtual TStatus InsThisRow(std::int16_t I, void* P);
  // A fresh buffer for a row of this matrix (NLimit items, contents
  // unspecified), to be handed to InsThisRow or released with TryFree; null
  // when memory is exhausted (Error is not called: InsRow's caller decides).
  [[nodiscard]] void* NewRowBuffer() const { return TryAlloc(static_cast<std::size_t>(NLimit) * ItemSize); }
  // InsThisRow(M + 1, P), inline for a matrix with plain rows (the cone code
  // appends a row per new ray): the same growth and the same statuses.
  [[nodiscard]] TStatus AppendThisRow(void* P) {
    if (P == nullptr || !PlainRows()) return InsThisRow(static_cast<std::int16_t>(M + 1), P);
    Touch();
    return PlaceLast(P) ? 1 : -1;
  }
  // InsTheRow(M + 1, P), inline for a matrix with plain rows: a fresh row
  // holding a copy of P's N items, the same allocations in the same order
  // (the row's buffer, then the slots) and the same statuses.
  [[nodiscard]] TStatus AppendTheRow(const void* P) {
    if (!PlainRows()) return InsTheRow(static_cast<std::int16_t>(M + 1), P);
    void* row = AppendFreshRow();
    if (row == nullptr) return -1;
    if (N > 0) std::memcpy(row, P, static_cast<std::size_t>(N) * ItemSize);
    return 1;
  }
  // Inserts a fresh row at I holding a copy of P's N items.
  [[nodiscard]] virtual TStatus InsTheRow(std::int16_t I, const void* P);

  // Discards all rows, then holds AM rows of AN columns (contents unspecified).
  [[nodiscard]] TStatus Resize(std::int16_t AM, std::int16_t AN);
  // Gives every row room for AN >= N items: N and NLimit become AN, items
  // 1..N stay, the others are unspecified. A row whose buffer has no room for
  // AN items moves to a fresh one, as Resize(M, AN) would make it, without
  // releasing and making the row slots again (MLimit does not change); one
  // whose block already has the room (BlockRoom) keeps it; a nil row stays nil. Without memory -1 (Error is
  // called): the matrix keeps its old width and items, some rows perhaps in
  // wider buffers.
  [[nodiscard]] TStatus Widen(std::int16_t AN);
  // Detaches row I; the caller owns the returned buffer (NLimit items) and
  // releases it with TryFree or hands it to InsThisRow.
  [[nodiscard]] void* TakeRow(std::int16_t I);

  std::int16_t GetMDelta() const { return MDelta; }
  std::int16_t GetNDelta() const { return NDelta; }
  std::int16_t GetMLimit() const { return MLimit; }
  std::int16_t GetNLimit() const { return NLimit; }
  bool LoadFailed() const { return load_failed_; }
  // A count of the operations that could have changed the matrix: every one
  // that changes its shape or items, and every lending of a row for writing
  // (GetRow and TLongMatrix::Row on a matrix that may be changed), adds to
  // it; reading never does. Equal versions mean the same matrix with
  // nothing changed in between.
  std::uint64_t Version() const { return version_; }
  // True when this object is a TLongMatrix itself, not a descendant: its row
  // access, item disposal and arithmetic are then this library's own and may
  // be used without virtual calls. Decided by the dynamic type at the first
  // call and kept. (A load that fails asks while the object is still being
  // built, when the answer is no: such an object only takes the virtual
  // calls.)
  bool PlainRows() const { return plain_rows_ != 0 ? plain_rows_ > 0 : DecidePlainRows(); }
  // For a reader that walks every row of a matrix with plain rows: its row
  // slots (row I at [I - 1], a nil row as null), valid until the next change
  // of its shape; null for a descendant.
  void* const* PlainRowSlots() const { return PlainRows() ? Data : nullptr; }
  // The same slots for a writer of items (the version counts a change).
  void* const* WritableRowSlots() {
    Touch();
    return PlainRowSlots();
  }
  // Grows the slot array as appending rows one by one up to Rows rows would
  // grow it (MLimit by MDelta at a time); false when a growth is refused
  // (Error called).
  [[nodiscard]] bool GrowSlotsTo(std::int16_t Rows) {
    while (MLimit < Rows) {
      if (!GrowSlots()) return false;
    }
    return true;
  }
  // Checks the storage invariants (for tests).
  bool OK() const;

 protected:
  std::int16_t MDelta = 0;
  std::int16_t NDelta = 0;
  std::int16_t MLimit = 0;
  std::int16_t NLimit = 0;
  PPointerArray Data = nullptr;  // slot I at Data[I - 1]
  bool load_failed_ = false;
  // Each matrix starts its count at a number of its own (a sequence number
  // times 2^32), so that two matrices never show the same version.
  std::uint64_t version_ = FirstVersion();
  void Touch() { ++version_; }
  static std::uint64_t FirstVersion();
  // PlainRows once decided: 0 not yet, 1 yes, -1 no.
  mutable std::int8_t plain_rows_ = 0;
  bool DecidePlainRows() const;
  // The concrete matrix's constructors name their own class here (a 32-bit
  // and a 128-bit TLongMatrix, containers/Number.h): an object of exactly
  // that dynamic type has plain rows.
  void SetPlainType(const std::type_info& Type) { plain_type_ = &Type; }
  const std::type_info* plain_type_ = nullptr;

  // Load that insists on one item size (0: any), as a concrete type does.
  TCollectionMatrix(TStream& S, std::uint8_t RequiredItemSize);

  // This class's GetRow without the virtual call: the same index check, the
  // same buffer. For callers that know GetRow is not redefined.
  void* OwnRow(std::int16_t I) const {
    if (I < 1 || I > M) RowIndexError();
    return Data[I - 1];
  }
  // True when the items need no DisposeItem call: the hook is this class's
  // own, which does nothing. Known for the exact concrete matrix type only.
  bool ItemsNeedNoDisposal() const { return PlainRows(); }

 private:
  void ReleaseAll();
  void ReleaseRow(std::int16_t I);
  [[nodiscard]] bool GrowSlots();
  // Puts Row into a new last slot, growing a full slot array first; false
  // when the growth is refused (Error called, Row still the caller's).
  [[nodiscard]] bool PlaceLast(void* Row) {
    if (M == MLimit && !GrowSlots()) return false;
    Data[M++] = Row;
    return true;
  }
  // InsRow(M + 1) of this class, inline: a fresh row's buffer (contents
  // unspecified) in a new last slot, the buffer first, then the slot; null
  // when either is refused (Error called, nothing changed but the version).
  [[nodiscard]] void* AppendFreshRow() {
    void* row = NewRowBuffer();
    if (row == nullptr) {
      Error();
      return nullptr;
    }
    Touch();
    if (!PlaceLast(row)) {
      TryFree(row);
      return nullptr;
    }
    return row;
  }
  [[noreturn]] static void RowIndexError();
};
using PCollectionMatrix = TCollectionMatrix*;
