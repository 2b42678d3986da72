// The rays-only kernel of the double description engine: the skeleton of a
// cone of at most four coordinates (the deciphering's) kept as its rays
// alone, each stored inline with a 64-bit mask of the inequalities it lies on,
// and brought up to date by the step for an appended inequality with plain
// machine arithmetic wherever a bound proves that the checked 32-bit step
// cannot stop. The incidence matrix Q is not kept: its zero pattern is the
// masks, and its values are F A^T, made when someone reads them
// (TOstowEngine::MakeOutputs).
//
// Why the bound is enough. The checked step (cones/OstowEngine.cpp) combines
// a ray p with h.p > 0 and a ray m with h.m < 0 into
//   w = (aP f_p + aM f_m) / g,  aP = -h.m / G, aM = h.p / G, G = gcd(h.p, -h.m),
// and its row of Q likewise, q_w = (aP q_p + aM q_m) / g, g the gcd of w's
// items (the gcd of F's row divides every value of Q's, Q = F A^T). Its stops
// are: a product aP x or aM y, or their sum, outside the 32-bit range, for x
// an item of f_p or q_p and y the same item of f_m or q_m; a row that holds
// -2^31 when its gcd is taken; a gcd of 0. Every ray r carries QMax(r), an
// upper bound of |q| over its values on every inequality so far (the new one
// included), exact for the rays a checked run made and, for a ray made here,
// (aP QMax(p) + aM QMax(m)) / g, which bounds |aP q_p + aM q_m| / g item by
// item and so, the items being integers, its floor does too. When for a pair
//   |aP f_p,j| + |aM f_m,j| <= 2^31 - 1 for each j, and
//   aP QMax(p) + aM QMax(m) <= 2^31 - 1,
// every product and sum the checked step forms for that pair has magnitude at
// most one of these, so none leaves the range and none is -2^31; w is not 0
// (the checked step would then take the gcd of Q's row: the kernel leaves such
// a pair to it). Where one pair fails these, nothing has been changed yet and
// the checked step runs instead, and stops where it stops. In a full run Q
// also holds the values on the inequalities still to come, which the checked
// step combines with the others: QMax bounds them all. The values h.r of
// the new inequality, the first numbers of the step, are bounded by the
// engine's record before the kernel is asked (cones/OstowTrace.h), or, in a
// full run, are values of Q and so at most QMax. The rest
// of the step (which pairs are adjacent, which rays go, the order of the new
// rays) is the checked step's, made on the masks: a ray's zero set on the
// inequalities processed is Q's zero pattern, and a new ray's is the
// intersection of its parents' plus the new inequality (on a processed
// inequality both values are >= 0 and aP, aM > 0, so the sum is 0 exactly
// where both are).
#pragma once

#include <cstdint>

#include "containers/Number.h"

PROBE_NUM_BEGIN

class TRayKernel {
 public:
  // Cones of at most this many coordinates, inequalities and rays (a step
  // that would hold more rays at once is left to the checked one).
  static constexpr std::int16_t kMaxColumns = 4;
  static constexpr std::int16_t kMaxRows = 64;
  static constexpr std::int16_t kMaxRays = 128;

  // Plain items, not set on construction (the arrays below are scratch).
  struct TRay {
    TNum F[kMaxColumns];  // the ray's items, N of them used, the others 0
    std::uint64_t Zero;   // bit k: the ray lies on inequality k + 1
    std::int64_t QMax;    // an upper bound of |q| over its values
  };
  // A combination the step made: its factors and its two rays as they were.
  struct TCombination {
    TNum FactorPlus;
    TNum FactorMinus;
    std::int16_t Plus;  // 0-based, in the rays before the step
    std::int16_t Minus;
  };
  enum class TStepEnd : std::int8_t {
    kDone,       // the rays are those of the new cone
    kRedundant,  // every ray satisfies the inequality: nothing changed
    kLeft,       // left to the checked step: nothing changed
  };

  // Starts over with no rays on rows of N columns.
  void Clear(std::int16_t N);
  // A ray of the skeleton, in order: its items, and its row of Q (Columns
  // values, the first Processed of them on the inequalities processed);
  // false when there are kMaxRays already, or when an item of F is the most
  // negative value or one of Q's is not inside the 32-bit range's magnitude
  // (the kernel then holds no valid skeleton).
  [[nodiscard]] bool Add(const TNum* F, const TNum* Q, std::int16_t Processed, std::int16_t Columns);

  // The step for the inequality H at position Row (1-based; the inequalities
  // before it are the processed ones) on a cone of rank Rank, as the checked
  // step would make it (see the head of this file). Interrupts are checked as
  // the checked step checks them. kDone: Combinations() tells what was combined.
  TStepEnd Step(const TNum* H, std::int16_t Row, std::int16_t Rank);

  std::int16_t N() const { return N_; }
  std::int16_t Count() const { return Count_; }
  const TRay& Ray(std::int16_t I) const { return Rays_[I]; }  // 0-based
  // The combinations of the last step, in the order they were made, with the
  // rays of before the step (Before(I)).
  const TCombination* Combinations() const { return Combinations_; }
  std::int16_t CombinationCount() const { return NewCount_; }
  const TRay& Before(std::int16_t I) const { return Old_[I]; }
  // The most rays the step held at once (its rays and the new ones).
  std::int16_t Peak() const { return Peak_; }
  // The invariants: items and bounds inside the 32-bit range, masks inside
  // the rows, no ray 0.
  bool OK(std::int16_t Rows) const;

 private:
  bool Adjacent(std::int16_t Plus, std::int16_t Minus) const;
  bool Combine(std::int16_t Plus, std::int16_t Minus, std::int16_t Row);

  std::int16_t N_ = 0;
  std::int16_t Peak_ = 0;
  std::int16_t NeedZeros_ = 0;  // the common zeros two adjacent rays share at least
  // The rays inline: Count_ of them; during a step the rays before it in
  // Old_ (OldCount_), their values on the new inequality and sides, and the
  // new rays (NewCount_) with their combinations.
  std::int16_t Count_ = 0;
  std::int16_t OldCount_ = 0;
  std::int16_t MinusCount_ = 0;
  std::int16_t PlusCount_ = 0;
  std::int16_t NewCount_ = 0;
  TRay Rays_[kMaxRays];
  TRay Old_[kMaxRays];
  TRay New_[kMaxRays];
  TNum Value_[kMaxRays];
  std::int16_t Minus_[kMaxRays];
  std::int16_t Plus_[kMaxRays];
  TCombination Combinations_[kMaxRays];
};

PROBE_NUM_END
