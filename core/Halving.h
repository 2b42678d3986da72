// The halving strategy: each question is the grid point that splits the
// weight of the functions still possible most evenly (active learning by
// halving the version space: Dasgupta 2004; Gonen, Sabato and
// Shalev-Shwartz 2013 for half-planes), so that every answer takes about half
// of what is left, and no question is one the cone already answers.
//
// The weight of a function is its prior: (1 - s) / N0, plus s / S0 when it
// has small coefficients (|A|, |B| <= 3: those a person thinks of,
// core/SimpleFunctions.h), N0 and S0 the numbers of all and of the simple
// functions of the grid; the share s is a quarter. Measured by
// bench/halving_bench (every function of the grids 2 ... 16 and 32 x 32, the
// simple ones of 10, 16, 32, 100 a side, 10,000 uniform ones of 100 x 100):
// with no share the simple functions need more questions than the classic
// strategy (16 x 16: 15.62 against 13.94 on average; 100 x 100: 22.2 against
// 19.6); a quarter brings them below it on 10, 16 and 32 a side (13.91
// against 13.94 on 16 x 16); a third or a half costs the mean of all
// functions (32 x 32: 19.68 with a third, above the least possible + 0.3 =
// 19.66; 19.58 with a quarter).
//
// The guard of the worst case: a point is asked only if either answer leaves
// at most 2^(q - 1) functions, q the questions left of the budget
// ceil(log2 N0) (where no point is, only the points that split the functions
// best are eligible); the weight chooses among the eligible points. Without
// it the weight costs the worst case (15 x 15: 17 questions, one above
// ceil(log2 N) + 1).
//
// The functions left are counted exactly (core/VersionSpace.h). While more
// than kExactLimit are left the split is measured on kSamples of them drawn
// uniformly, with a generator seeded by the grid and the answers so far: the
// same answers always bring the same question (a task run again after an
// answer is taken back asks the same points).
#pragma once

#include <cstdint>
#include <vector>

#include "core/DecipheringAlg.h"
#include "core/SimpleFunctions.h"
#include "core/VersionSpace.h"

// The grids whose questions stay within the time and memory of a question
// (2 ms on average, 16 MB): both sides 1 ... 100.
inline constexpr std::int32_t kHalvingMaxSide = 100;
inline bool HalvingFits(std::int32_t K1, std::int32_t K2) {
  return K1 >= 1 && K2 >= 1 && K1 <= kHalvingMaxSide && K2 <= kHalvingMaxSide;
}

// The choice of the next question from the answers, with no cone: copyable,
// so that a benchmark can walk the strategy's whole tree of answers.
class THalvingChooser {
 public:
  static constexpr std::int64_t kExactLimit = 16384;
  static constexpr std::int32_t kSamples = 4096;
  // The guard's budget grows by kSampleSlack while the split is sampled
  // (benchmark: 1 brings the simple functions of 100 x 100 to 19.0 questions
  // on average but the worst of 10,000 uniform ones to 28, the mean to 26.23),
  // and its limit is kSampleMargin of 2^(q - 1) there: a sample of 4,096
  // measures a split to about 1.5 %.
  static constexpr int kSampleSlack = 0;
  static constexpr double kSampleMargin = 0.9;
  // The share of the weight on the simple functions: kShareNum / kShareDen.
  static constexpr std::int64_t kShareNum = 1;
  static constexpr std::int64_t kShareDen = 4;

  THalvingChooser(std::int32_t K1, std::int32_t K2);
  void Answer(std::int32_t X, std::int32_t Y, bool Value);
  // The functions left (exact).
  std::int64_t Count() const { return space_.Count(); }
  // The next question; false when one function is left (or none: answers
  // that contradict each other).
  bool Next(std::int32_t& X, std::int32_t& Y) const;
  // The settings above, changed by the benchmark that chose them: the
  // guard's slack while sampled (for the first Answers answers), its margin,
  // and the share of the simple functions (Den > 0, 0 <= Num <= Den).
  void SetSampleSlack(int Slack, int Answers = 1000) {
    sampleSlack_ = Slack;
    slackAnswers_ = Answers;
  }
  void SetSampleMargin(double Margin) { sampleMargin_ = Margin; }
  void SetShare(std::int64_t Num, std::int64_t Den) {
    shareNum_ = Num;
    shareDen_ = Den;
  }

 private:
  TVersionSpace space_;
  TSimpleFunctions simple_;
  std::int64_t all0_, simple0_;  // the grid's functions, and its simple ones
  int budget_;                   // ceil(log2 N0)
  std::uint64_t seed_;
  std::int64_t shareNum_ = kShareNum, shareDen_ = kShareDen;
  int answers_ = 0;
  int sampleSlack_ = kSampleSlack;
  int slackAnswers_ = 1000;
  double sampleMargin_ = kSampleMargin;
};

PROBE_NUM_BEGIN

class THalving : public TDecipheringAlg {
 public:
  using TDecipheringAlg::TDecipheringAlg;
  // Init of the framework and a fresh chooser for the grid.
  void Init(std::int32_t X, std::int32_t Y, POracle AnOracle, PThresholdFunction AF, PText F);

  // Asks the chooser's questions until one function is left, then OnEnd;
  // returns !AlgTerminated.
  bool Run() override;
  // Tells the chooser every answer of the oracle; a view calls it from its own.
  void OnAppeal(TPoint Point, bool TargetAppeal, bool Value) override;
  // The framework's OnEnd with the true points reduced to the vertices of
  // their convex hull here, exactly (64-bit, Andrew's monotone chain), in the
  // order answered, as homogeneous rows (x, y, 1) of the function's
  // ExtremeZeros. The function's own reduction, a 32-bit double description
  // of the points, overflows (215) on the many scattered true points that
  // halving asks on large grids (100 x 100), even on the hull's vertices alone.
  void OnEnd() override;

  // The functions still possible.
  std::int64_t FunctionsLeft() const { return chooser_.empty() ? 0 : chooser_.front().Count(); }

 protected:
  std::vector<THalvingChooser> chooser_;  // one after Init (the type has no empty state)
};

PROBE_NUM_END
