// Checked arithmetic on rows of 32-bit and of 128-bit integers: the row-wise
// companions of the checked operations of platform/RunError.h, with the same
// stops, the same code for both widths (the wide arithmetic of probebatch
// --wide). The matrices and the cone code make every row combination and
// every exact division of a row through these, so each is written once.
#pragma once

#include <cstdint>
#include <type_traits>

#include "numbers/Bits.h"      // the trailing zeros of both widths
#include "platform/RunError.h"  // TInt128

// True when some item of Items[0..N-1] is the most negative value
// (-2147483648, or kInt128Min), the one value whose magnitude has no form of
// its width: CheckedAbs and CheckedNeg stop on it, and so does every gcd that
// reads it.
inline bool HoldsMinimum(const std::int32_t* Items, int N);
inline bool HoldsMinimum(const TInt128* Items, int N);

// Out[j] := A1 * R1[j] + A2 * R2[j] for j = 0..N-1: both products and their
// sum must lie in the range of the items, otherwise the program stops with
// 215, as CheckedMul and CheckedAdd would at the first item that overflows.
// Out may be R1 or R2 (each item is read before it is written). Returns
// HoldsMinimum(Out, N).
inline bool CheckedCombineRows(std::int32_t* Out, std::int32_t A1, const std::int32_t* R1, std::int32_t A2,
                               const std::int32_t* R2, int N);
inline bool CheckedCombineRows(TInt128* Out, TInt128 A1, const TInt128* R1, TInt128 A2, const TInt128* R2,
                               int N);

// Division by a fixed non-zero divisor D that is exact or refused, with the
// quotients of CheckedDiv. It multiplies by the inverse of D's odd part modulo
// 2^32 (2^128) after a shift by D's power of two, which needs neither a
// division instruction per item nor floating point, so the result does not
// depend on the rounding mode of the FPU (some libraries, the PPL among them,
// set it to round upwards when they start). For std::int32_t and TInt128.
template <class T>
class TExactDivisor {
 public:
  explicit TExactDivisor(T D);
  // Out[j] := In[j] / D for j = 0..N-1 when D divides every item: true.
  // False when some item does not divide (Out is then not defined). The most
  // negative item divided by -1 stops with 215, as CheckedDiv does: the
  // quotient has no form of its width. Out may be In.
  [[nodiscard]] bool Divide(const T* In, T* Out, int N) const;

 private:
  using TU = std::conditional_t<sizeof(T) == 4, std::uint32_t, TUInt128>;
  T D_;
  int Shift_ = 0;   // the power of two in |D|
  TU Odd_ = 1;      // |D| without it
  TU Inverse_ = 1;  // Odd_ * Inverse_ = 1 modulo 2^32 (2^128)
};

// ---------------------------------------------------------------------------
// Implementation, inline: the rows of the cone code are a few items long, so
// the call would cost as much as the work.
namespace checked_rows_detail {
template <class T>
bool HoldsMinimumOf(const T* Items, int N) {
  // Without a branch per item: the rows are short and the answer is nearly
  // always no.
  int found = 0;
  for (int j = 0; j < N; ++j) found |= Items[j] == checked_detail::kMin<T> ? 1 : 0;
  return found != 0;
}
}  // namespace checked_rows_detail

inline bool HoldsMinimum(const std::int32_t* Items, int N) { return checked_rows_detail::HoldsMinimumOf(Items, N); }
inline bool HoldsMinimum(const TInt128* Items, int N) { return checked_rows_detail::HoldsMinimumOf(Items, N); }

namespace checked_rows_detail {
// The checked combination of two rows: the stop comes after the row (the
// process ends, or the run is dropped, so where in the row does not matter).
// True when some sum is the most negative value.
template <class T>
bool CombineRowsOf(T* Out, T A1, const T* R1, T A2, const T* R2, int N) {
  unsigned minimum = 0;
  if constexpr (sizeof(T) == 4) {
    // In 64 bits: both products are exact there, and while they lie in the
    // 32-bit range so is their sum. A value lies in the range exactly when
    // adding 2^31 leaves nothing above the low 32 bits; the sum is formed
    // modulo 2^64, since once a product has left the range the row stops
    // anyway.
    std::uint64_t outside = 0;
    const std::int64_t a1 = A1, a2 = A2;
    for (int j = 0; j < N; ++j) {
      const auto p1 = static_cast<std::uint64_t>(a1 * R1[j]);
      const auto p2 = static_cast<std::uint64_t>(a2 * R2[j]);
      const std::uint64_t sum = p1 + p2;
      outside |= (p1 + 0x80000000u) | (p2 + 0x80000000u) | (sum + 0x80000000u);
      minimum |= static_cast<unsigned>(sum + 0x80000000u == 0);
      Out[j] = static_cast<T>(static_cast<std::uint32_t>(sum));
    }
    if ((outside >> 32) != 0) OverflowError();
  } else {
    // The overflow builtins check exactly; their flags are gathered without
    // a branch per item.
    unsigned off = 0;
    for (int j = 0; j < N; ++j) {
      T p1, p2, sum;
      off |= static_cast<unsigned>(__builtin_mul_overflow(A1, R1[j], &p1));
      off |= static_cast<unsigned>(__builtin_mul_overflow(A2, R2[j], &p2));
      off |= static_cast<unsigned>(__builtin_add_overflow(p1, p2, &sum));
      minimum |= static_cast<unsigned>(sum == checked_detail::kMin<T>);
      Out[j] = sum;
    }
    if (off != 0) OverflowError();
  }
  return minimum != 0;
}
}  // namespace checked_rows_detail

inline bool CheckedCombineRows(std::int32_t* Out, std::int32_t A1, const std::int32_t* R1, std::int32_t A2,
                               const std::int32_t* R2, int N) {
  return checked_rows_detail::CombineRowsOf(Out, A1, R1, A2, R2, N);
}

inline bool CheckedCombineRows(TInt128* Out, TInt128 A1, const TInt128* R1, TInt128 A2, const TInt128* R2,
                               int N) {
  return checked_rows_detail::CombineRowsOf(Out, A1, R1, A2, R2, N);
}

template <class T>
inline TExactDivisor<T>::TExactDivisor(T D) : D_(D) {
  if (D == 0) DivisionByZeroError();
  const TU magnitude = D < 0 ? TU{0} - static_cast<TU>(D) : static_cast<TU>(D);
  Shift_ = TrailingZeros(magnitude);
  Odd_ = magnitude >> Shift_;
  // Newton's iteration for the inverse modulo 2^bits: (3 Odd) XOR 2 is the
  // inverse modulo 2^5 for every odd number, and each step doubles the bits
  // that are right (5, 10, 20, 40 for 32 bits; on to 160 for 128).
  TU x = (TU{3} * Odd_) ^ TU{2};
  for (std::size_t right = 5; right < 8 * sizeof(T); right *= 2) x *= TU{2} - Odd_ * x;
  Inverse_ = x;
}

template <class T>
inline bool TExactDivisor<T>::Divide(const T* In, T* Out, int N) const {
  if (D_ == 1) {
    for (int j = 0; j < N; ++j) Out[j] = In[j];
    return true;
  }
  if (D_ == -1) {
    for (int j = 0; j < N; ++j) Out[j] = CheckedNeg(In[j]);
    return true;
  }
  // |D| >= 2: no quotient is the most negative value, so neither the
  // quotient nor its negation can overflow. An item divides exactly when its
  // low Shift_ bits are 0 and the odd part divides what is left; then the
  // product with the inverse is the quotient itself (it lies in the range),
  // and otherwise that product times Odd_ is not the item: in 64 bits for
  // 32-bit items, by the overflow builtin for 128-bit ones (a product that
  // fits and equals the item would make Odd_ divide it).
  // Locals: Out may alias nothing of this object, but the compiler cannot
  // know it.
  const int shift = Shift_;
  const TU lowBits = (TU{1} << shift) - 1u;
  const TU inverse = Inverse_;
  const TU odd = Odd_;
  // Negated through the unsigned form: a refused item may hold any value.
  const TU sign = D_ < 0 ? ~TU{0} : TU{0};
  if constexpr (sizeof(T) == 4) {
    const std::int64_t odd64 = odd;
    std::uint64_t off = 0;
    for (int j = 0; j < N; ++j) {
      const T v = In[j];
      const T w = v >> shift;  // exact when the low bits are 0
      const TU q = static_cast<TU>(w) * inverse;
      off |= (static_cast<TU>(v) & lowBits) |
             static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<T>(q)) * odd64 - w);
      Out[j] = static_cast<T>((q ^ sign) - sign);
    }
    return off == 0;
  } else {
    bool refused = false;
    for (int j = 0; j < N; ++j) {
      const T v = In[j];
      const T w = v >> shift;  // exact when the low bits are 0
      const TU q = static_cast<TU>(w) * inverse;
      T back;
      refused |= (static_cast<TU>(v) & lowBits) != 0;
      refused |= __builtin_mul_overflow(static_cast<T>(q), static_cast<T>(odd), &back) || back != w;
      Out[j] = static_cast<T>((q ^ sign) - sign);
    }
    return !refused;
  }
}

