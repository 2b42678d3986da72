// Module strcts: growable row-collection matrices of fixed-size items and
// append-only sets.
//
// Indexes are 1-based everywhere. Storage is an array of row slots, each
// pointing to a separately allocated row buffer; the slot array grows by
// MDelta slots and every row by NDelta items, and nothing shrinks. These
// figures are part of the contract: persistence stores them and the tests
// check them.
// Every buffer comes from TryAlloc (containers/Alloc.h), which returns null
// on exhaustion; such a null becomes the status -1.
//
// Statuses (8-bit signed): 1 done, -1 no memory (or an I/O error in the text
// operations), -2 refused.
#pragma once

#include <cstdint>
#include <typeinfo>

#include "containers/LongArray.h"

#include "platform/objstream.h"  // TObject, TStream, the type registry

class TText;
class TTextIn;

using TStatus = std::int8_t;

// Raw views of item memory, for code that walks a row or the slot array itself.
using TLongArray = std::int32_t;  // a row of a TLongMatrix: PLongArray points at item 1
using PLongArray = std::int32_t*;
using PByteArray = std::uint8_t*;
using PPointerArray = void**;

constexpr std::int16_t kMaxRows = 16383;      // slot index range 1..16383
constexpr std::int32_t kMaxBufferBytes = 65535;

// Abstract two-dimensional table of fixed-size items.
class TMatrix : public TObject {
 public:
  TMatrix() = default;                 // Init
  explicit TMatrix(TStream& S);        // Load: reads N, M, ItemSize (5 bytes), nothing else
  ~TMatrix() override = default;       // Done
  TMatrix(const TMatrix&) = delete;
  TMatrix& operator=(const TMatrix&) = delete;

  virtual std::int16_t GetN() = 0;
  virtual std::int16_t GetM() = 0;
  virtual void GetItem(std::int16_t I, std::int16_t J, void* Item) = 0;
  virtual void PutItem(std::int16_t I, std::int16_t J, const void* Item) = 0;
  [[nodiscard]] virtual TStatus InsCol(std::int16_t J) = 0;
  [[nodiscard]] virtual TStatus InsRow(std::int16_t I) = 0;
  virtual void DelCol(std::int16_t J) = 0;
  virtual void DelRow(std::int16_t I) = 0;
  [[nodiscard]] virtual TStatus FromArray();  // no behaviour
  [[nodiscard]] virtual TStatus FromFile(TTextIn& F) = 0;
  virtual void ToArray();                     // no behaviour
  virtual void ToFile(TText& F) = 0;
  [[nodiscard]] virtual TStatus SwapRows(std::int16_t I1, std::int16_t I2) = 0;
  [[nodiscard]] virtual TStatus MultRow(std::int16_t I, const void* Alpha) = 0;
  [[nodiscard]] virtual TStatus AddRow(std::int16_t I1, std::int16_t I2, const void* Alpha) = 0;
  [[nodiscard]] virtual TStatus AddRows(std::int16_t I1, const void* Alpha1, std::int16_t I2,
                                        const void* Alpha2);
  [[nodiscard]] virtual TStatus DivRow(std::int16_t I, const void* Alpha) = 0;
  [[nodiscard]] virtual TStatus SwapCols(std::int16_t J1, std::int16_t J2);
  [[nodiscard]] virtual TStatus MultCol(std::int16_t J, const void* Alpha) = 0;
  [[nodiscard]] virtual TStatus AddCol(std::int16_t J1, std::int16_t J2, const void* Alpha) = 0;
  [[nodiscard]] virtual TStatus AddCols(std::int16_t J1, const void* Alpha1, std::int16_t J2,
                                        const void* Alpha2);
  [[nodiscard]] virtual TStatus DivCol(std::int16_t J, const void* Alpha) = 0;
  virtual void Error();  // hook; does nothing

  void Store(TStream& S);  // writes N, M, ItemSize (5 bytes, little-endian)

  std::uint8_t GetItemSize() const { return ItemSize; }

 protected:
  std::int16_t N = 0;
  std::int16_t M = 0;
  std::uint8_t ItemSize = 0;
};
using PMatrix = TMatrix*;

// Row-collection storage of a TMatrix.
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

  std::int16_t GetN() override;
  std::int16_t GetM() override;
  void GetItem(std::int16_t I, std::int16_t J, void* Item) override;
  void PutItem(std::int16_t I, std::int16_t J, const void* Item) override;
  [[nodiscard]] TStatus InsCol(std::int16_t J) override;
  [[nodiscard]] TStatus InsRow(std::int16_t I) override;
  void DelCol(std::int16_t J) override;
  void DelRow(std::int16_t I) override;
  [[nodiscard]] TStatus SwapRows(std::int16_t I1, std::int16_t I2) override;

  // Writes the layout read by the load constructor. A nil row cannot be
  // stored: its items are read through GetItem, which stops with 210.
  virtual void Store(TStream& S);
  // ItemSize raw bytes. The load constructor runs before a descendant's part
  // is built, so it always uses this class's LoadItem.
  virtual void LoadItem(TStream& S, void* Item);
  virtual void StoreItem(TStream& S, const void* Item);
  virtual void DisposeRow(std::int16_t I);
  virtual void DelNilRows();
  virtual void DisposeItem(std::int16_t I, std::int16_t J);  // hook; does nothing
  // The row's own buffer (owned by the matrix); null for a nil row.
  virtual void* GetRow(std::int16_t I);
  // Copies the N items of row I into Row.
  virtual void GetTheRow(std::int16_t I, void* Row);
  // Inserts the given buffer (NLimit items, from TryAlloc or TakeRow) as row I.
  // Ownership passes to the matrix only when the result is 1.
  [[nodiscard]] virtual TStatus InsThisRow(std::int16_t I, void* P);
  // Inserts a fresh row at I holding a copy of P's N items.
  [[nodiscard]] virtual TStatus InsTheRow(std::int16_t I, const void* P);

  // Discards all rows, then holds AM rows of AN columns (contents unspecified).
  [[nodiscard]] TStatus Resize(std::int16_t AM, std::int16_t AN);
  // Detaches row I; the caller owns the returned buffer (NLimit items) and
  // releases it with TryFree or hands it to InsThisRow.
  [[nodiscard]] void* TakeRow(std::int16_t I);

  std::int16_t GetMDelta() const { return MDelta; }
  std::int16_t GetNDelta() const { return NDelta; }
  std::int16_t GetMLimit() const { return MLimit; }
  std::int16_t GetNLimit() const { return NLimit; }
  bool LoadFailed() const { return load_failed_; }
  // Checks the storage invariants (for tests).
  bool OK() const;

 protected:
  std::int16_t MDelta = 0;
  std::int16_t NDelta = 0;
  std::int16_t MLimit = 0;
  std::int16_t NLimit = 0;
  PPointerArray Data = nullptr;  // slot I at Data[I - 1]
  bool load_failed_ = false;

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
  bool ItemsNeedNoDisposal() const;

 private:
  void ReleaseAll();
  [[noreturn]] static void RowIndexError();
};
using PCollectionMatrix = TCollectionMatrix*;

// The concrete matrix: items are 32-bit signed integers, arithmetic checked.
class TLongMatrix : public TCollectionMatrix {
 public:
  TLongMatrix(std::int16_t AMDelta, std::int16_t ANDelta);  // Init: ItemSize := 4
  // Load; a stored ItemSize other than 4 is refused (kBadData).
  explicit TLongMatrix(TStream& S) : TCollectionMatrix(S, 4) {}

  [[nodiscard]] TStatus FromFile(TTextIn& F) override;
  void ToFile(TText& F) override;
  [[nodiscard]] TStatus MultRow(std::int16_t I, const void* Alpha) override;
  [[nodiscard]] TStatus AddRow(std::int16_t I1, std::int16_t I2, const void* Alpha) override;
  // The generic combination (a new last row, zeroed, then two AddRow steps)
  // built in one buffer: the same items, the same checked operations in the
  // same order, the same statuses; without memory -1 and the matrix as it was.
  // A descendant that redefines a step gets the generic composition.
  [[nodiscard]] TStatus AddRows(std::int16_t I1, const void* Alpha1, std::int16_t I2,
                                const void* Alpha2) override;
  [[nodiscard]] TStatus DivRow(std::int16_t I, const void* Alpha) override;
  [[nodiscard]] TStatus MultCol(std::int16_t J, const void* Alpha) override;
  [[nodiscard]] TStatus AddCol(std::int16_t J1, std::int16_t J2, const void* Alpha) override;
  [[nodiscard]] TStatus DivCol(std::int16_t J, const void* Alpha) override;
  [[nodiscard]] virtual TStatus DivRowGCD(std::int16_t I);
  // Row I1 := Alpha1 * row I1 + Alpha2 * row I2: MultRow(I1, Alpha1) then
  // AddRow(I1, I2, Alpha2), with the same checks in the same order, in one
  // fresh buffer. Without memory -1 and the row as it was.
  [[nodiscard]] TStatus MultAddRow(std::int16_t I1, std::int32_t Alpha1, std::int16_t I2,
                                   std::int32_t Alpha2);
  [[nodiscard]] virtual TStatus DivColGCD(std::int16_t J);
  void Print(TText& F, std::uint8_t Format);

  // Typed conveniences over the generic operations above.
  using TMatrix::AddCols;
  [[nodiscard]] TStatus MultRow(std::int16_t I, std::int32_t Alpha) { return MultRow(I, &Alpha); }
  [[nodiscard]] TStatus AddRow(std::int16_t I1, std::int16_t I2, std::int32_t Alpha) {
    return AddRow(I1, I2, &Alpha);
  }
  [[nodiscard]] TStatus DivRow(std::int16_t I, std::int32_t Alpha) { return DivRow(I, &Alpha); }
  [[nodiscard]] TStatus MultCol(std::int16_t J, std::int32_t Alpha) { return MultCol(J, &Alpha); }
  [[nodiscard]] TStatus AddCol(std::int16_t J1, std::int16_t J2, std::int32_t Alpha) {
    return AddCol(J1, J2, &Alpha);
  }
  [[nodiscard]] TStatus DivCol(std::int16_t J, std::int32_t Alpha) { return DivCol(J, &Alpha); }
  [[nodiscard]] TStatus AddRows(std::int16_t I1, std::int32_t Alpha1, std::int16_t I2,
                                std::int32_t Alpha2) {
    return AddRows(I1, &Alpha1, I2, &Alpha2);
  }
  [[nodiscard]] TStatus AddCols(std::int16_t J1, std::int32_t Alpha1, std::int16_t J2,
                                std::int32_t Alpha2) {
    return AddCols(J1, &Alpha1, J2, &Alpha2);
  }
  std::int32_t Get(std::int16_t I, std::int16_t J) {
    std::int32_t v;
    GetItem(I, J, &v);
    return v;
  }
  void Put(std::int16_t I, std::int16_t J, std::int32_t v) { PutItem(I, J, &v); }
  // Row I as an array indexed from 1: Row(I)[1] is item (I, 1); empty for a nil row.
  TLongRow Row(std::int16_t I) {
    return TLongRow(static_cast<std::int32_t*>(typeid(*this) == typeid(TLongMatrix) ? OwnRow(I) : GetRow(I)));
  }
};

inline bool TCollectionMatrix::ItemsNeedNoDisposal() const { return typeid(*this) == typeid(TLongMatrix); }
using PLongMatrix = TLongMatrix*;

// Writes three matrices as one boxed table: A transposed on top, B on the
// left, C transposed on the right of B's rows. -1 when an output error
// happened (the error is not a run-time error here). Row I of the lower block
// shows column I of C, so C needs at least B.M columns: an item beyond them
// stops with 201 like any index outside the matrix; a null matrix stops with 210.
[[nodiscard]] TStatus Print3LongMatrix(TText& F, PLongMatrix A, PLongMatrix B, PLongMatrix C);

// Append-only list of fixed-size items with one iteration cursor.
class TSet : public TObject {
 public:
  // Init. When the store cannot be allocated, construction fails: InitFailed()
  // is true and the set holds nothing. Use NewSet/NewIntSet where a failed
  // construction must leave the caller with no object at all (they return null).
  TSet(std::int16_t ALimit, std::int16_t ADelta, std::uint8_t AItemSize);
  // Load: N, Limit, Delta, ItemSize, the cursor (9 bytes), then the N items.
  // Construction fails (InitFailed(), no store) when the stream runs short or
  // fails, when the stored fields are out of range (0 <= cursor <= N <= Limit,
  // Limit x ItemSize <= 65535; status kBadData) or without memory (kNoMemory).
  explicit TSet(TStream& S);
  ~TSet() override;           // Done
  TSet(const TSet&) = delete;
  TSet& operator=(const TSet&) = delete;

  virtual void Store(TStream& S);  // the layout read by the load constructor

  [[nodiscard]] TStatus Insert(const void* Item);
  void DisposeAll();
  void StartIterate();
  bool NextExist() const;
  void GetNext(void* Item);
  void DisposeCurrent();

  std::int16_t Count() const { return N; }
  std::int16_t GetLimit() const { return Limit; }
  std::int16_t GetDelta() const { return Delta; }
  std::uint8_t GetItemSize() const { return ItemSize; }
  std::int16_t GetIterate() const { return Iterate; }
  bool InitFailed() const { return init_failed_; }
  // Checks the store invariants (for tests).
  bool OK() const;

 protected:
  std::int16_t N = 0;
  std::int16_t Limit = 0;
  PByteArray Data = nullptr;
  std::int16_t Delta = 0;
  std::uint8_t ItemSize = 0;

  // Load that insists on one item size (0: any).
  TSet(TStream& S, std::uint8_t RequiredItemSize);

 private:
  std::int16_t Iterate = 0;
  bool init_failed_ = false;
};
using PSet = TSet*;

class TIntSet : public TSet {
 public:
  TIntSet(std::int16_t ALimit, std::int16_t ADelta) : TSet(ALimit, ADelta, 2) {}
  explicit TIntSet(TStream& S) : TSet(S, 2) {}  // Load; ItemSize must be 2
  std::int16_t GetNextInteger();
  // The Count() items in insertion order, for a pass that leaves the cursor
  // alone; valid until the next Insert.
  const std::int16_t* Items() const { return reinterpret_cast<const std::int16_t*>(Data); }
};
using PIntSet = TIntSet*;

// Create a set on the heap; null when construction failed (no memory).
PSet NewSet(std::int16_t ALimit, std::int16_t ADelta, std::uint8_t AItemSize);
PIntSet NewIntSet(std::int16_t ALimit, std::int16_t ADelta);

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
