// Checked row and column arithmetic of the integer matrix.
#include "containers/LongMatrix.h"

#include <cstring>
#include <utility>

#include "numbers/CheckedRows.h"
#include "numbers/GCD.h"
#include "containers/Alloc.h"
#include "containers/Limits.h"
#include "platform/RunError.h"

using namespace strcts_limits;

PROBE_NUM_BEGIN

namespace {
constexpr std::uint8_t kItemSize = sizeof(TNum);
}  // namespace

TLongMatrix::TLongMatrix(std::int16_t AMDelta, std::int16_t ANDelta)
    : TCollectionMatrix(AMDelta, ANDelta) {
  ItemSize = kItemSize;
  SetPlainType(typeid(TLongMatrix));
}

namespace {
TNum LoadNum(const void* p) {
  TNum v;
  std::memcpy(&v, p, kItemSize);
  return v;
}

// The row I as items 0..N-1 (null for a nil row is an error).
TNum* RowItems(TLongMatrix& A, std::int16_t I) {
  auto* row = A.Row(I).data();
  if (!row) RunError(rt::kNullObject, "arithmetic on a nil row");
  return row;
}

}  // namespace

// Row operations compute the new row in a fresh buffer and exchange it for the
// old one only when every item is done; without memory they return -1 and
// leave the row as it was. The fresh buffer is held (TAllocHolder) until the
// exchange, so an overflow that throws (TOverflowTrap) frees it.
TStatus TLongMatrix::MultRow(std::int16_t I, const void* Alpha) {
  Touch();
  const TNum a = LoadNum(Alpha);
  TNum* row = RowItems(*this, I);
  auto* fresh = static_cast<TNum*>(TryAlloc(BufferBytes(NLimit, kItemSize)));
  if (!fresh) return -1;
  TAllocHolder held(fresh);
  for (std::int16_t j = 0; j < N; ++j) fresh[j] = CheckedMul(a, row[j]);
  TryFree(row);
  Data[I - 1] = held.Release();
  return 1;
}

TStatus TLongMatrix::AddRow(std::int16_t I1, std::int16_t I2, const void* Alpha) {
  Touch();
  const TNum a = LoadNum(Alpha);
  TNum* dst = RowItems(*this, I1);
  const TNum* src = RowItems(*this, I2);
  auto* fresh = static_cast<TNum*>(TryAlloc(BufferBytes(NLimit, kItemSize)));
  if (!fresh) return -1;
  TAllocHolder held(fresh);
  for (std::int16_t j = 0; j < N; ++j) fresh[j] = CheckedAdd(CheckedMul(a, src[j]), dst[j]);
  TryFree(dst);
  Data[I1 - 1] = held.Release();
  return 1;
}

TStatus TLongMatrix::AddRows(std::int16_t I1, const void* Alpha1, std::int16_t I2,
                             const void* Alpha2) {
  Touch();
  // Anything out of the ordinary (a descendant, a missing or nil row) takes
  // the generic path: its stops and refusals are those of the generic steps,
  // and the path below need not repeat them.
  if (!PlainRows() || I1 < 1 || I1 > M || I2 < 1 || I2 > M || !Data[I1 - 1] || !Data[I2 - 1])
    return TMatrix::AddRows(I1, Alpha1, I2, Alpha2);
  const TNum a1 = LoadNum(Alpha1);
  const TNum a2 = LoadNum(Alpha2);
  // The new row is inserted first, as InsRow would: its buffer, then the slot.
  auto* fresh = static_cast<TNum*>(TryAlloc(BufferBytes(NLimit, kItemSize)));
  if (!fresh) {
    Error();
    return -1;
  }
  if (InsThisRow(Inc16(M), fresh) != 1) {
    TryFree(fresh);
    return -1;
  }
  // 0 + a1 * row I1 (the sum with zero cannot overflow), then a2 * row I2 +
  // that: the two AddRow steps' checks.
  CheckedCombineRows(fresh, a1, static_cast<const TNum*>(Data[I1 - 1]), a2, static_cast<const TNum*>(Data[I2 - 1]),
                     N);
  return 1;
}

TStatus TLongMatrix::MultAddRow(std::int16_t I1, TNum Alpha1, std::int16_t I2, TNum Alpha2) {
  Touch();
  // A descendant's own steps, or a row added to itself (the sum then sees the
  // multiplied row), take the two steps.
  if (!PlainRows() || I1 == I2) {
    const TStatus result = MultRow(I1, Alpha1);
    if (result != 1) return result;
    return AddRow(I1, I2, Alpha2);
  }
  const TNum* row = RowItems(*this, I1);
  if (I2 < 1 || I2 > M || !Data[I2 - 1]) {
    // A missing or nil row I2 stops (201 or 210) as AddRow would, after the
    // checked products of MultRow.
    for (std::int16_t j = 0; j < N; ++j) static_cast<void>(CheckedMul(Alpha1, row[j]));
    static_cast<void>(RowItems(*this, I2));
  }
  auto* fresh = static_cast<TNum*>(TryAlloc(BufferBytes(NLimit, kItemSize)));
  if (!fresh) return -1;
  TAllocHolder held(fresh);
  CheckedCombineRows(fresh, Alpha1, row, Alpha2, static_cast<const TNum*>(Data[I2 - 1]), N);
  TryFree(Data[I1 - 1]);
  Data[I1 - 1] = held.Release();
  return 1;
}

TStatus TLongMatrix::DivRow(std::int16_t I, const void* Alpha) {
  Touch();
  const TNum a = LoadNum(Alpha);
  if (a == 0) return -2;
  TNum* row = RowItems(*this, I);
  auto* fresh = static_cast<TNum*>(TryAlloc(BufferBytes(NLimit, kItemSize)));
  if (!fresh) return -1;
  TAllocHolder held(fresh);
  if (!TExactDivisor(a).Divide(row, fresh, N)) return -2;
  TryFree(row);
  Data[I - 1] = held.Release();
  return 1;
}

TStatus TLongMatrix::SwapCols(std::int16_t J1, std::int16_t J2) {
  Touch();
  if (!PlainRows()) return TMatrix::SwapCols(J1, J2);
  // The generic exchange's checks: each item is read and written through
  // GetItem and PutItem, which check the indexes and stop on a nil row.
  if (M > 0) {
    CheckIndex(J1, N, "column index out of range");
    CheckIndex(J2, N, "column index out of range");
  }
  for (std::int16_t i = 0; i < M; ++i) {
    auto* row = static_cast<TNum*>(Data[i]);
    if (!row) RunError(rt::kNullObject, "item of a nil row");
    std::swap(row[J1 - 1], row[J2 - 1]);
  }
  return 1;
}

// On a row without columns there is nothing to divide: the result is 1.
TStatus TLongMatrix::DivRowGCD(std::int16_t I) {
  TNum* row = RowItems(*this, I);
  if (N < 1) return 1;
  TNum g = VGcd(row, N);
  if (g != 0) (void)DivRow(I, &g);
  return 1;
}

// Column operations work in place, row 1 first, and allocate nothing.
TStatus TLongMatrix::MultCol(std::int16_t J, const void* Alpha) {
  const TNum a = LoadNum(Alpha);
  for (std::int16_t i = 1; i <= M; ++i) Put(i, J, CheckedMul(a, Get(i, J)));
  return 1;
}

TStatus TLongMatrix::AddCol(std::int16_t J1, std::int16_t J2, const void* Alpha) {
  const TNum a = LoadNum(Alpha);
  for (std::int16_t i = 1; i <= M; ++i) Put(i, J1, CheckedAdd(CheckedMul(a, Get(i, J2)), Get(i, J1)));
  return 1;
}

TStatus TLongMatrix::DivCol(std::int16_t J, const void* Alpha) {
  const TNum a = LoadNum(Alpha);
  if (a == 0) return -2;
  for (std::int16_t i = 1; i <= M; ++i) {
    TNum v = Get(i, J);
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
  TNum d = CheckedAbs(Get(M, J));
  for (std::int16_t i = static_cast<std::int16_t>(M - 1); d != 1 && i > 0; --i) d = LGcd(Get(i, J), d);
  if (d != 0) (void)DivCol(J, &d);
  return 1;
}

PROBE_NUM_END
