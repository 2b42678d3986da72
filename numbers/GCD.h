// Module GCD: greatest common divisors of 32-bit and of 128-bit integers. One
// algorithm, the binary one (shifts and subtractions, no division), behind
// every gcd of the code base, the same code for both widths.
#pragma once

#include <cstdint>
#include <utility>

#include "numbers/Bits.h"
#include "platform/RunError.h"  // TInt128

namespace gcd_detail {
template <class T>
T BinaryGcd(T U, T V) {
  if (U == 0) return V;
  if (V == 0) return U;
  const int shift = TrailingZeros(U | V);
  U >>= TrailingZeros(U);
  do {
    V >>= TrailingZeros(V);
    if (U > V) std::swap(U, V);
    V -= U;
  } while (V != 0);
  return U << shift;
}
// The unsigned type of the same width: magnitudes.
template <class T>
struct TMagnitude;
template <>
struct TMagnitude<std::int32_t> {
  using Type = std::uint32_t;
};
template <>
struct TMagnitude<TInt128> {
  using Type = TUInt128;
};

template <class T>
T Gcd(T U, T V) {
  // Both magnitudes are at most the largest value, and so is their gcd.
  using TU = typename TMagnitude<T>::Type;
  return static_cast<T>(BinaryGcd(static_cast<TU>(CheckedAbs(U)), static_cast<TU>(CheckedAbs(V))));
}

template <class T>
T GcdOfMagnitudes(const T* P, int N) {
  using TU = typename TMagnitude<T>::Type;
  TU d = 0;
  for (int j = N; j > 0 && d != 1; --j) {
    const T v = P[j - 1];
    d = BinaryGcd(d, static_cast<TU>(v < 0 ? -v : v));
  }
  return static_cast<T>(d);
}
}  // namespace gcd_detail

// gcd(U, V) of two magnitudes; MagnitudeGcd(0, V) = V. Cannot fail.
inline std::uint32_t MagnitudeGcd(std::uint32_t U, std::uint32_t V) { return gcd_detail::BinaryGcd(U, V); }
inline TUInt128 MagnitudeGcd(TUInt128 U, TUInt128 V) { return gcd_detail::BinaryGcd(U, V); }

// The gcd of the magnitudes of P[0..N-1], none of them the most negative
// value (0 when all are 0); what VGcd gives for such items. Cannot fail.
inline std::int32_t MagnitudesGcd(const std::int32_t* P, int N) { return gcd_detail::GcdOfMagnitudes(P, N); }
inline TInt128 MagnitudesGcd(const TInt128* P, int N) { return gcd_detail::GcdOfMagnitudes(P, N); }

// gcd(|U|, |V|) >= 0; LGcd(x, 0) = |x|, LGcd(0, 0) = 0. |INT32_MIN| (|kInt128Min|) overflows (215).
inline std::int32_t LGcd(std::int32_t U, std::int32_t V) { return gcd_detail::Gcd(U, V); }
inline TInt128 LGcd(TInt128 U, TInt128 V) { return gcd_detail::Gcd(U, V); }
// gcd of the N items P[0..N-1] (a matrix row: TLongMatrix::Row(I).data()),
// scanning from the last item and stopping at 1; an all-zero array gives 0. N >= 1.
// An item INT32_MIN (kInt128Min) stops with 215 when the scan reaches it, that
// is, unless the items after it already have the gcd 1.
std::int32_t VGcd(const std::int32_t* P, std::int16_t N);
TInt128 VGcd(const TInt128* P, std::int16_t N);
