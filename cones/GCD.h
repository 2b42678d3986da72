// Module GCD: greatest common divisors of 32-bit integers.
#pragma once

#include <cstdint>

// gcd(|U|, |V|) >= 0; LGcd(x, 0) = |x|, LGcd(0, 0) = 0. |INT32_MIN| overflows (215).
std::int32_t LGcd(std::int32_t U, std::int32_t V);
// gcd of P[1..N] (P indexed from 1, as TLongMatrix::Row gives it), scanning from
// the last entry and stopping at 1; an all-zero array gives 0. N >= 1.
std::int32_t VGcd(const std::int32_t* P, std::int16_t N);
