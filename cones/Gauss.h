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

// The gcd of a row F_i of F and its row Q_i = F_i * A^T of Q together, as
// LGcd(VGcd(F_i, NF), VGcd(Q_i, NQ)) gives it, with the same stops. Every item
// of Q_i is an integer combination of F_i's items, so the gcd of F_i divides
// them all: unless it is 0, or Q_i holds an item VGcd could stop on, it is
// the result. Both algorithms keep Q = F * A^T exactly.
std::int32_t RayGcd(const std::int32_t* Fi, std::int16_t NF, const std::int32_t* Qi, std::int16_t NQ);
