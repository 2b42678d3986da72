#include "core/ThresholdFunction.h"

#include <algorithm>
#include <chrono>

#include "cones/motzkin.h"
#include "platform/RunError.h"
#include "numbers/SpeedTricks.h"

PROBE_NUM_BEGIN

namespace {

// The true points, homogeneous points (x, y, 1), replaced by the extreme
// generators of the cone they span: the skeleton of that cone (its facets),
// taken twice, leaves the vertices of their convex hull.
void ReduceToHull(TLongMatrix& Zeros) {
  TLongMatrix TempOstow(2, 2), TempIncidence(2, 2), TempBasis(2, 2);
  static_cast<void>(StopOnNoMemory(Ostow(&Zeros, &TempOstow, &TempIncidence, &TempBasis, 0)));
  static_cast<void>(StopOnNoMemory(Ostow(&TempOstow, &Zeros, &TempIncidence, &TempBasis, 0)));
}

// Whether the two runs of ReduceToHull on Zeros (rows (x, y, 1)) cannot stop
// with 215, shown by a bound; false when the bound does not show it.
//
// Every number a double description run on a matrix A of rank R keeps is a
// minor of A (up to a gcd): a ray of F lies on R - 1 independent rows of A
// and is their generalised cross product made primitive, its value on a row
// is one more row's determinant with them, and so are the rows of the
// elimination; every other number is a factor (such a value) times one of
// them, or the sum of two such products. So when every minor of A is at most
// B in magnitude, nothing passes 2 B^2, and B <= 32767 keeps that inside the
// 32-bit range. For points with |x| <= X, |y| <= Y in a box of W x H: a 3 x 3
// minor is twice a triangle's area, at most D = W H; a 2 x 2 minor at most
// 2 X Y, W or H; an item at most P = max(X, Y, 1). When the points span the
// plane (rank 3), the first run's rays are the normals p x q of the hull's
// edges, and the second run works on them: their items are 2 x 2 minors of
// the points, their 2 x 2 minors components of (p x q) x (r x s) =
// det(p, q, s) r - det(p, q, r) s, at most 2 D P, and their 3 x 3 minors at
// most 2 D^2. The bound B of the second run is the largest of these.
// (The same bound in the wide build: what cannot overflow 32 bits cannot
// overflow 128, and the hull is reduced at the same point in both.)
bool HullCannotOverflow(const TLongMatrix& Zeros) {
  const std::int16_t m = Zeros.GetM();
  if (Zeros.GetN() != 3 || m < 3) return false;
  constexpr std::int64_t kBound = 32767;
  // A coordinate beyond the bound settles it; the others fit in 64 bits.
  for (std::int16_t i = 1; i <= m; ++i) {
    const TConstLongRow p = Zeros.Row(i);
    if (p[1] < -kBound || p[1] > kBound || p[2] < -kBound || p[2] > kBound) return false;
  }
  const auto at = [&Zeros](std::int16_t i, std::int16_t j) { return static_cast<std::int64_t>(Zeros.Row(i)[j]); };
  std::int64_t xMin = INT32_MAX, xMax = INT32_MIN, yMin = INT32_MAX, yMax = INT32_MIN;
  for (std::int16_t i = 1; i <= m; ++i) {
    xMin = std::min(xMin, at(i, 1));
    xMax = std::max(xMax, at(i, 1));
    yMin = std::min(yMin, at(i, 2));
    yMax = std::max(yMax, at(i, 2));
  }
  const std::int64_t X = std::max(-xMin, xMax), Y = std::max(-yMin, yMax);
  const std::int64_t P = std::max({X, Y, std::int64_t{1}}), D = (xMax - xMin) * (yMax - yMin);
  const std::int64_t first = std::max({P, 2 * X * Y, xMax - xMin, yMax - yMin, D});
  if (std::max({first, 2 * D * P, 2 * D * D}) > kBound) return false;
  // Rank 3: three points not on one line.
  std::int16_t k = 2;
  while (k <= m && at(k, 1) == at(1, 1) && at(k, 2) == at(1, 2)) ++k;
  if (k > m) return false;
  const std::int64_t dx = at(k, 1) - at(1, 1), dy = at(k, 2) - at(1, 2);
  for (std::int16_t i = static_cast<std::int16_t>(k + 1); i <= m; ++i) {
    if (dx * (at(i, 2) - at(1, 2)) != dy * (at(i, 1) - at(1, 1))) return true;
  }
  return false;
}

}  // namespace

void TThresholdFunction::InitByABC(std::int32_t X, std::int32_t Y, TNum A1, TNum A2, TNum A0) {
  K1 = X;
  K2 = Y;
  A = A1;
  B = A2;
  C = A0;
  ABCAreKnown = true;
  Cone.reset();
  Ostow.reset();
  Incidence.reset();
  ExtremeZeros.reset();
  ExtremeOnes.reset();
}

void TThresholdFunction::InitByCone(std::int32_t X, std::int32_t Y, TConeMatrices Matrices) {
  ABCAreKnown = false;
  K1 = X;
  K2 = Y;
  // Free the previous set in the order Cone, Ostow, Incidence, ExtremeZeros,
  // ExtremeOnes, then take over the new one.
  Cone.reset();
  Ostow.reset();
  Incidence.reset();
  ExtremeZeros.reset();
  ExtremeOnes.reset();
  if (!Matrices.Cone || !Matrices.Ostow || !Matrices.Incidence || !Matrices.Ones || !Matrices.Zeros)
    RunError(rt::kNullObject);
  Cone = std::move(Matrices.Cone);
  Ostow = std::move(Matrices.Ostow);
  Incidence = std::move(Matrices.Incidence);
  ExtremeZeros = std::move(Matrices.Zeros);
  ExtremeOnes = std::move(Matrices.Ones);
  TakeHullOfZeros();
  TakeCoefficientsOfOstow();
}

// The true points become homogeneous points (x, y, 1), reduced to the
// vertices of their convex hull: when something reads them, if that cannot
// stop the program; otherwise now, so that a stop comes where it always has.
void TThresholdFunction::TakeHullOfZeros() {
  for (std::int16_t i = 1; i <= ExtremeZeros->GetM(); ++i) ExtremeZeros->Put(i, 3, 1);
  if (SpeedTricks().HullOnRead && HullCannotOverflow(*ExtremeZeros)) {
    ExtremeZeros.Defer(ReduceToHull);
  } else {
    ReduceToHull(*ExtremeZeros);
  }
}

// The ray with a positive margin and the smallest |C|; the first one wins a
// tie. The first ray with D > 0 is taken whatever its |C|, so that a ray
// with |C| = kNumMax (the start value) is not lost.
void TThresholdFunction::TakeCoefficientsOfOstow() {
  TNum MinThresholdValue = kNumMax;
  for (std::int16_t i = 1; i <= Ostow->GetM(); ++i) {
    const TLongRow r = Ostow->Row(i);
    if (r[4] > 0 && (!ABCAreKnown || CheckedAbs(r[3]) < MinThresholdValue)) {
      MinThresholdValue = CheckedAbs(r[3]);
      ABCAreKnown = true;
      A = r[1];
      B = r[2];
      C = r[3];
    }
  }
}

PROBE_NUM_END

#if !defined(PROBE_WIDE)
void RandomCoefficients(std::mt19937& Gen, std::int32_t K1, std::int32_t K2, std::int32_t& A,
                        std::int32_t& B, std::int32_t& C) {
  const std::int32_t cells = CheckedMul(K1, K2);
  auto draw = [&Gen](std::int32_t n) -> std::int32_t {
    if (n <= 0) return 0;
    return std::uniform_int_distribution<std::int32_t>(0, n - 1)(Gen);
  };
  A = draw(K2);
  B = draw(K1);
  C = (K1 > 0 && K2 > 0) ? draw(cells) : 0;
}

void RandomCoefficients(std::int32_t K1, std::int32_t K2, std::int32_t& A, std::int32_t& B,
                        std::int32_t& C) {
  std::mt19937 gen(static_cast<std::uint32_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  RandomCoefficients(gen, K1, K2, A, B, C);
}

void RandomThresholdCoefficients(std::mt19937& Gen, std::int32_t K1, std::int32_t K2, std::int32_t& A,
                                 std::int32_t& B, std::int32_t& C) {
  if (K1 < 1 || K2 < 1) RunError(rt::kRangeCheck, "a random function needs a grid of at least one point");
  const std::int32_t xHi = K1 - 1, yHi = K2 - 1;
  auto draw = [&Gen](std::int32_t Lo, std::int32_t Hi) {
    return std::uniform_int_distribution<std::int32_t>(Lo, Hi)(Gen);
  };
  A = draw(-yHi, yHi);
  B = draw(-xHi, xHi);
  // The extreme values of A*x + B*y over the grid lie at its corners.
  const std::int32_t ax = CheckedMul(A, xHi), by = CheckedMul(B, yHi);
  const std::int32_t least = CheckedAdd(std::min(ax, 0), std::min(by, 0));
  const std::int32_t greatest = CheckedAdd(std::max(ax, 0), std::max(by, 0));
  C = draw(CheckedSub(least, 1), greatest);
}

void RandomThresholdCoefficients(std::int32_t K1, std::int32_t K2, std::int32_t& A, std::int32_t& B,
                                 std::int32_t& C) {
  std::mt19937 gen(static_cast<std::uint32_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  RandomThresholdCoefficients(gen, K1, K2, A, B, C);
}
#endif
