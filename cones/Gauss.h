// Module Gauss: fraction-free integer Gauss-Jordan elimination.
#pragma once

#include <cstdint>

#include "containers/strcts.h"

// Reorders the rows of A so that the first R are independent; F := the R rays
// of the simplicial cone they cut out, Q := F * A^T, E := an integer basis of
// the null space of A. Returns 1 (full column rank), 2 (rank below N) or -2:
// an initial resize failed (then nothing else was done), or a later row
// operation ran out of memory (then A's order, F, Q and E are not defined).
[[nodiscard]] std::int8_t LongMatrixGauss(PLongMatrix A, PLongMatrix F, PLongMatrix Q, PLongMatrix E,
                                          std::int32_t& Det);

// The factors of the fraction-free combination S*x + T*y that clears the
// entry C of y against the entry B of x: G = LGcd(B, C), S = B / G,
// T = (-C) / G, checked in that order. Both algorithms of the cone code combine
// rows this way (Ostow with B > 0 > C); B = C = 0 divides by zero (200).
void CombinationFactors(std::int32_t B, std::int32_t C, std::int32_t& S, std::int32_t& T);
