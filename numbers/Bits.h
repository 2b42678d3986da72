// The trailing zero bits of an unsigned value of both widths (not 0), for
// the binary gcd (numbers/GCD.h) and the exact division of a row
// (numbers/CheckedRows.h).
#pragma once

#include <cstdint>

#include "platform/RunError.h"  // TUInt128

inline int TrailingZeros(std::uint32_t X) { return __builtin_ctz(X); }
inline int TrailingZeros(TUInt128 X) {
  const auto low = static_cast<std::uint64_t>(X);
  return low != 0 ? __builtin_ctzll(low) : 64 + __builtin_ctzll(static_cast<std::uint64_t>(X >> 64));
}
