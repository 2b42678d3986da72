// Sets: append-only lists of fixed-size items with one iteration cursor.
#pragma once

#include <cstdint>

#include "containers/Matrix.h"  // TStatus, PByteArray
#include "platform/objstream.h"  // TObject, TStream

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

  virtual void Store(TStream& S) const;  // the layout read by the load constructor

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
