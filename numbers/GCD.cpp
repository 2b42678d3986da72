#include "numbers/GCD.h"

#include "numbers/CheckedRows.h"

namespace {
using gcd_detail::Gcd;
using gcd_detail::GcdOfMagnitudes;

template <class T>
T RowGcd(const T* P, std::int16_t N) {
  if (N < 1) RunError(rt::kRangeCheck, "VGcd of an empty array");
  // Without the most negative value nothing can stop the scan: the gcd of all
  // the magnitudes, in any order.
  if (!HoldsMinimum(P, N)) return GcdOfMagnitudes(P, N);
  // Item J (1..N) is P[J - 1]; the scan stops where the gcd reaches 1, so a
  // most negative item before that point is never read.
  T D = CheckedAbs(P[N - 1]);
  std::int16_t J = static_cast<std::int16_t>(N - 1);
  while (D != 1 && J > 0) {
    // gcd(0, D) = D: a zero item changes nothing and cannot overflow.
    if (P[J - 1] != 0) D = Gcd(P[J - 1], D);
    --J;
  }
  return D;
}
}  // namespace

std::int32_t VGcd(const std::int32_t* P, std::int16_t N) { return RowGcd(P, N); }
TInt128 VGcd(const TInt128* P, std::int16_t N) { return RowGcd(P, N); }
