// The membership test's dot product of a vector with a row of the cone.
#pragma once

#include <cstdint>

#include "containers/Number.h"
#include "platform/RunError.h"

PROBE_NUM_BEGIN

// Vector . Row over D items, with the stops of CheckedAdd(S, CheckedMul(v, r))
// item by item: a product or a partial sum outside the range stops with 215.
// With 32-bit items each product and partial sum is exact in 64 bits, so the
// range is checked once for the row (every item of it is read either way).
inline TNum CheckedDot(const TNum* Vector, const TNum* Row, std::int16_t D) {
  if constexpr (sizeof(TNum) == 4) {
    // The sum is formed modulo 2^64: while the partial sums stay inside the
    // range it is exact, and once one has left it the row stops anyway.
    const auto product = [Vector, Row](int j) {
      return static_cast<std::uint64_t>(static_cast<std::int64_t>(Vector[j]) * Row[j]);
    };
    if (D == 4) {
      // The deciphering's vectors, unrolled: the same products and partial sums.
      const std::uint64_t p0 = product(0), p1 = product(1), p2 = product(2), p3 = product(3);
      const std::uint64_t s1 = p0 + p1, s2 = s1 + p2, s3 = s2 + p3;
      const std::uint64_t outside = (p0 + 0x80000000u) | (p1 + 0x80000000u) | (p2 + 0x80000000u) |
                                    (p3 + 0x80000000u) | (s1 + 0x80000000u) | (s2 + 0x80000000u) |
                                    (s3 + 0x80000000u);
      if ((outside >> 32) != 0) OverflowError();
      return static_cast<TNum>(static_cast<std::int64_t>(s3));
    }
    std::uint64_t S = 0;
    std::uint64_t outside = 0;
    for (std::int16_t j = 0; j < D; ++j) {
      const std::uint64_t p = product(j);
      S += p;
      // A value is inside the 32-bit range exactly when adding 2^31 leaves
      // nothing above the low 32 bits.
      outside |= (p + 0x80000000u) | (S + 0x80000000u);
    }
    if ((outside >> 32) != 0) OverflowError();
    return static_cast<TNum>(static_cast<std::int64_t>(S));
  } else {
    TNum S = 0;
    for (std::int16_t j = 0; j < D; ++j) S = CheckedAdd(S, CheckedMul(Vector[j], Row[j]));
    return S;
  }
}

PROBE_NUM_END
