// The result of a deciphering task: a threshold function of two integer
// variables on the grid 0..K1-1 x 0..K2-1 (value 0 where A*x + B*y <= C, value 1
// elsewhere) together with the final cone its coefficients were chosen from.
#pragma once

#include <cstdint>
#include <random>

#include "containers/Number.h"
#include "containers/OwnedMatrix.h"
#include "core/DeferredMatrix.h"

PROBE_NUM_BEGIN

class TThresholdFunction {
 public:
  TThresholdFunction() = default;  // Init: no coefficients, no matrices
  ~TThresholdFunction() = default;  // Done: frees the matrices it holds
  TThresholdFunction(const TThresholdFunction&) = delete;
  TThresholdFunction& operator=(const TThresholdFunction&) = delete;

  // K1 := X, K2 := Y, A := A1, B := A2, C := A0, ABCAreKnown := true. A function
  // with coefficients only holds no matrices: any it held are freed.
  void InitByABC(std::int32_t X, std::int32_t Y, TNum A1, TNum A2, TNum A0);

  // The five matrices of a finished deciphering, in the order they are handed over.
  struct TConeMatrices {
    UMatrix Cone, Ostow, Incidence, Ones, Zeros;
  };
  // Takes ownership of the five matrices (they must all be present; a missing
  // one stops with 210), after freeing those of an earlier call:
  //   Cone        -> Cone         (the irredundant inequalities of the final cone)
  //   Ostow       -> Ostow        (its skeleton; the coefficients come from it)
  //   Incidence   -> Incidence
  //   Zeros       -> ExtremeZeros (reduced to the extreme points of the true points:
  //                  when a bound shows that this cannot overflow, at its first
  //                  read, since nothing the programs do reads it)
  //   Ones        -> ExtremeOnes  (kept as answered)
  // The coefficients are those of the first ray of Ostow with D > 0 and the
  // smallest |C| (|C| of kNumMax, 2147483647 in 32 bits, included); when no ray has D > 0, ABCAreKnown
  // stays false and A, B, C keep their values.
  void InitByCone(std::int32_t X, std::int32_t Y, TConeMatrices Matrices);

  std::int32_t K1 = 0;
  std::int32_t K2 = 0;
  bool ABCAreKnown = false;
  TNum A = 0;
  TNum B = 0;
  TNum C = 0;
  UMatrix Cone;          // 4 columns: rows h with h.(A, B, C, D) >= 0
  UMatrix Ostow;         // 4 columns: extreme rays of the final cone
  UMatrix Incidence;     // value of every inequality at every ray
  TDeferredMatrix ExtremeZeros;  // 3 columns: homogeneous extreme points (x, y, 1) of the true points
  UMatrix ExtremeOnes;   // 3 columns: the false points (x, y, 1) in answer order

 private:
  // The steps of InitByCone after the hand-over.
  void TakeHullOfZeros();
  void TakeCoefficientsOfOstow();
};
using PThresholdFunction = TThresholdFunction*;
PROBE_NUM_END

// The random coefficients of the games: 32-bit, outside the wide build.
#if !defined(PROBE_WIDE)

// Reseeds from the clock and draws A in 0..K2-1, B in 0..K1-1, C in
// 0..K1*K2-1, in this order. K1*K2 is checked (215). An empty range (a size of
// 0 or below) gives 0.
void RandomCoefficients(std::int32_t K1, std::int32_t K2, std::int32_t& A, std::int32_t& B,
                        std::int32_t& C);
// The same draw from a given generator (reproducible runs).
void RandomCoefficients(std::mt19937& Gen, std::int32_t K1, std::int32_t K2, std::int32_t& A,
                        std::int32_t& B, std::int32_t& C);

// A random threshold function of the K1 x K2 grid (K1, K2 >= 1) for a game,
// with coefficients of both signs, so that every threshold function of the
// grid can be drawn (RandomCoefficients reaches only those that fall towards
// growing x and y): A in -(K2-1)..K2-1, B in -(K1-1)..K1-1, then C in
// L-1..H, where L and H are the least and the greatest value of A*x + B*y on
// the grid (C = L-1 gives the constant 1, C = H the constant 0). These ranges
// suffice: the boundary of a linear partition of grid points can be turned
// until it runs along an edge of one side's convex hull, whose direction is
// the difference (dx, dy) of two grid points, |dx| <= K1-1 and |dy| <= K2-1,
// and (A, B) = (dy, -dx) or its opposite. Clock-seeded, or from a given
// generator; the products are checked (215).
void RandomThresholdCoefficients(std::int32_t K1, std::int32_t K2, std::int32_t& A, std::int32_t& B,
                                 std::int32_t& C);
void RandomThresholdCoefficients(std::mt19937& Gen, std::int32_t K1, std::int32_t K2, std::int32_t& A,
                                 std::int32_t& B, std::int32_t& C);
#endif
