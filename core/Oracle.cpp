#include "core/Oracle.h"

#include "platform/RunError.h"

TABCOracle::TABCOracle(std::int32_t A1, std::int32_t A2, std::int32_t A0) : A(A1), B(A2), C(A0) {}

bool TABCOracle::Answer(TPoint Point) {
  const std::int32_t ax = CheckedMul(A, Point.X);
  const std::int32_t by = CheckedMul(B, Point.Y);
  return CheckedAdd(ax, by) <= C;
}
