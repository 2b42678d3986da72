// The abstract matrix: a two-dimensional table of fixed-size items addressed
// by a row I (1..M) and a column J (1..N), and the generic operations built
// only on its primitives (AddRows, AddCols, SwapCols).
//
// Statuses (8-bit signed): 1 done, -1 no memory (or an I/O error in the text
// operations), -2 refused.
#pragma once

#include <cstdint>

#include "containers/Limits.h"   // kMaxRows, kMaxBufferBytes
#include "platform/objstream.h"  // TObject, TStream

class TText;
class TTextIn;

using TStatus = std::int8_t;

// Raw views of item memory, for code that walks a set's item store or the
// slot array itself (a row of a TLongMatrix is seen through TLongRow).
using PByteArray = std::uint8_t*;
using PPointerArray = void**;

// Abstract two-dimensional table of fixed-size items.
class TMatrix : public TObject {
 public:
  TMatrix() = default;                 // Init
  explicit TMatrix(TStream& S);        // Load: reads N, M, ItemSize (5 bytes), nothing else
  ~TMatrix() override = default;       // Done
  TMatrix(const TMatrix&) = delete;
  TMatrix& operator=(const TMatrix&) = delete;

  virtual std::int16_t GetN() const = 0;
  virtual std::int16_t GetM() const = 0;
  virtual void GetItem(std::int16_t I, std::int16_t J, void* Item) const = 0;
  virtual void PutItem(std::int16_t I, std::int16_t J, const void* Item) = 0;
  [[nodiscard]] virtual TStatus InsCol(std::int16_t J) = 0;
  [[nodiscard]] virtual TStatus InsRow(std::int16_t I) = 0;
  virtual void DelCol(std::int16_t J) = 0;
  virtual void DelRow(std::int16_t I) = 0;
  [[nodiscard]] virtual TStatus FromArray();  // no behaviour
  [[nodiscard]] virtual TStatus FromFile(TTextIn& F) = 0;
  virtual void ToArray();                     // no behaviour
  virtual void ToFile(TText& F) const = 0;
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

  void Store(TStream& S) const;  // writes N, M, ItemSize (5 bytes, little-endian)

  std::uint8_t GetItemSize() const { return ItemSize; }

 protected:
  std::int16_t N = 0;
  std::int16_t M = 0;
  std::uint8_t ItemSize = 0;

 private:
  // AddRows (rows true) or AddCols: the combination as a new last row or column.
  [[nodiscard]] TStatus AppendCombination(bool rows, std::int16_t K1, const void* Alpha1,
                                          std::int16_t K2, const void* Alpha2);
};
using PMatrix = TMatrix*;
