// The fraction-free combination of two rays that both algorithms of the cone
// code make (LongMatrixGauss clears a column against its pivot, Ostow joins a
// ray on each side of a new inequality): the two factors of the combination,
// and the gcd by which the combined ray and its row of values are divided.
#pragma once

#include <cstdint>

#include "containers/Number.h"
#include "numbers/CheckedRows.h"
#include "numbers/GCD.h"
#include "platform/RunError.h"

PROBE_NUM_BEGIN

// The factors of the fraction-free combination S*x + T*y that clears the
// entry C of y against the entry B of x: G = LGcd(B, C), S = B / G,
// T = (-C) / G, checked in that order. Both algorithms of the cone code combine
// rows this way (Ostow with B > 0 > C); B = C = 0 divides by zero (200).
inline void CombinationFactors(TNum B, TNum C, TNum& S, TNum& T);

// The gcd of a row F_i of F and its row Q_i = F_i * A^T of Q together, as
// LGcd(VGcd(F_i, NF), VGcd(Q_i, NQ)) gives it, with the same stops. Every item
// of Q_i is an integer combination of F_i's items, so the gcd of F_i divides
// them all: unless it is 0, or Q_i holds an item VGcd could stop on, it is
// the result. Both algorithms keep Q = F * A^T exactly.
inline TNum RayGcd(const TNum* Fi, std::int16_t NF, const TNum* Qi, std::int16_t NQ);
// The same for a caller that knows whether F_i and Q_i hold the most negative
// value (-2147483648 in 32 bits)
// (CheckedCombineRows tells it of the rows it makes).
inline TNum RayGcd(const TNum* Fi, std::int16_t NF, bool FiHoldsMinimum, const TNum* Qi,
                    std::int16_t NQ, bool QiHoldsMinimum);

// A ray's two rows, F_i and Q_i, and their lengths NF and NQ.
struct TRayRows {
  TNum* F;
  TNum* Q;
};
struct TConstRayRows {
  const TNum* F;
  const TNum* Q;
};
struct TRayLengths {
  std::int16_t NF, NQ;
};
// What CombineRay made: Made is false when d is 0 or does not divide (the
// rows are then not defined); QHeldMinimum tells whether the combined row of
// Q held the most negative value.
struct TCombinedRay {
  bool Made;
  bool QHeldMinimum;
};

// A ray's two rows combined and divided by the ray's gcd, as both algorithms
// make a new row: Out.F := (S * X.F + T * Y.F) / d over NF items and Out.Q :=
// (S * X.Q + T * Y.Q) / d over NQ items, d the RayGcd of the combined rows,
// with the stops of the checked combination and of RayGcd. Out.F may be X.F
// and Out.Q may be X.Q (in place).
[[nodiscard]] inline TCombinedRay CombineRay(TRayRows Out, TNum S, TConstRayRows X, TNum T, TConstRayRows Y,
                                             TRayLengths N);

// ---------------------------------------------------------------------------
// Implementation, inline: both algorithms call these once per combined row of
// a few items.


inline void CombinationFactors(TNum B, TNum C, TNum& S, TNum& T) {
  const TNum G = LGcd(B, C);
  S = CheckedDiv(B, G);
  T = CheckedDiv(CheckedNeg(C), G);
}

inline TNum RayGcd(const TNum* Fi, std::int16_t NF, const TNum* Qi, std::int16_t NQ) {
  return RayGcd(Fi, NF, HoldsMinimum(Fi, NF), Qi, NQ, HoldsMinimum(Qi, NQ));
}

inline TNum RayGcd(const TNum* Fi, std::int16_t NF, bool FiHoldsMinimum, const TNum* Qi,
                    std::int16_t NQ, bool QiHoldsMinimum) {
  // VGcd stops (215) only on the most negative value; without it, it is the
  // gcd of the magnitudes.
  const TNum gf = FiHoldsMinimum || NF < 1 ? VGcd(Fi, NF) : MagnitudesGcd(Fi, NF);
  if (gf != 0 && NQ >= 1 && !QiHoldsMinimum) return gf;
  return LGcd(gf, VGcd(Qi, NQ));
}

inline TCombinedRay CombineRay(TRayRows Out, TNum S, TConstRayRows X, TNum T, TConstRayRows Y, TRayLengths N) {
  const bool fMinimum = CheckedCombineRows(Out.F, S, X.F, T, Y.F, N.NF);
  const bool qMinimum = CheckedCombineRows(Out.Q, S, X.Q, T, Y.Q, N.NQ);
  const TNum d = RayGcd(Out.F, N.NF, fMinimum, Out.Q, N.NQ, qMinimum);
  if (d <= 1) return {d == 1, qMinimum};
  const TExactDivisor divisor(d);
  return {divisor.Divide(Out.F, Out.F, N.NF) && divisor.Divide(Out.Q, Out.Q, N.NQ), qMinimum};
}

PROBE_NUM_END
