// The halving strategy and what it stands on: the pairs that count the
// functions of a grid, the arcs that keep those left, the sampling, and the
// strategy over every function of the small grids, checked against the
// enumeration of tests/support (which knows nothing of pairs or cones).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numeric>
#include <random>
#include <set>

#include "core/Halving.h"
#include "tests/support/FunctionSpace.h"
#include "TestSupport.h"

namespace {

#ifdef PROBE_SANITIZED
constexpr std::int32_t kMaxSide = 5;
#else
constexpr std::int32_t kMaxSide = 6;
#endif

// The value pattern of a line on the grid, one bit per point as GridFunction.
std::vector<std::uint64_t> Pattern(const TLine& f, std::int32_t k1, std::int32_t k2) {
  std::vector<std::uint64_t> bits(static_cast<std::size_t>((k1 * k2 + 63) / 64), 0);
  for (std::int32_t y = 0; y < k2; ++y) {
    for (std::int32_t x = 0; x < k1; ++x) {
      const std::int32_t i = x + k1 * y;
      if (f.ValueZero(x, y)) bits[static_cast<std::size_t>(i / 64)] |= std::uint64_t{1} << (i % 64);
    }
  }
  return bits;
}

std::set<std::vector<std::uint64_t>> Patterns(const std::vector<GridFunction>& fs) {
  std::set<std::vector<std::uint64_t>> s;
  for (const GridFunction& f : fs) s.insert(f.zeros);
  return s;
}

// The pairs (p, p + d) give every function of the grid once: as many as the
// enumeration finds, each a different one, the same set. Grids with a side of
// 1 have only the directions along the other side.
TEST(VersionSpace, ThePairsAreTheFunctionsOfTheGrid) {
  const std::pair<std::int32_t, std::int32_t> grids[] = {{1, 5}, {2, 2}, {2, 7}, {3, 3},
                                                         {4, 6}, {5, 5}, {7, 3}, {8, 8}};
  for (auto [k1, k2] : grids) {
    SCOPED_TRACE(std::to_string(k1) + "x" + std::to_string(k2));
    TVersionSpace space(k1, k2);
    const auto expected = Patterns(EnumerateGridFunctions(k1, k2));
    EXPECT_EQ(space.Count(), static_cast<std::int64_t>(expected.size()));
    EXPECT_EQ(space.Count(), CountGridFunctions(k1, k2));
    std::vector<TLine> all;
    space.Enumerate(all);
    std::set<std::vector<std::uint64_t>> got;
    for (const TLine& f : all) got.insert(Pattern(f, k1, k2));
    EXPECT_EQ(got.size(), all.size()) << "a function given by two pairs";
    EXPECT_TRUE(got == expected);
  }
  EXPECT_EQ(TVersionSpace(1, 1).Count(), 2);  // the constant ones alone
  EXPECT_EQ(TVersionSpace(2, 2).Count(), 14);
  EXPECT_EQ(TVersionSpace(32, 32).Count(), 638694);
  EXPECT_EQ(TVersionSpace(100, 100).Count(), 60797790);
}

// After any answers the space holds exactly the functions that agree with
// them (counted, listed, and drawn), here along random answer sequences of
// random targets, non-square grids included.
TEST(VersionSpace, KeepsExactlyTheFunctionsThatAgreeWithTheAnswers) {
  std::mt19937 rng(24);
  const std::pair<std::int32_t, std::int32_t> grids[] = {{3, 5}, {6, 6}, {7, 4}, {9, 9}};
  for (auto [k1, k2] : grids) {
    const FunctionSpace all(k1, k2);
    for (int run = 0; run < 20; ++run) {
      const GridFunction& target = all.Functions()[rng() % all.Functions().size()];
      TVersionSpace space(k1, k2);
      auto consistent = all.All();
      for (int step = 0; step < 8; ++step) {
        const std::int32_t x = static_cast<std::int32_t>(rng() % static_cast<unsigned>(k1));
        const std::int32_t y = static_cast<std::int32_t>(rng() % static_cast<unsigned>(k2));
        const bool v = target.ValueZero(k1, x, y);
        space.Answer(x, y, v);
        all.Keep(consistent, Pt(x, y), v);
        SCOPED_TRACE(std::to_string(k1) + "x" + std::to_string(k2) + " step " + std::to_string(step));
        ASSERT_EQ(space.Count(), static_cast<std::int64_t>(all.Count(consistent)));
        std::vector<TLine> left;
        space.Enumerate(left);
        std::set<std::vector<std::uint64_t>> got, want;
        for (const TLine& f : left) got.insert(Pattern(f, k1, k2));
        for (std::size_t i = 0; i < all.Functions().size(); ++i) {
          if ((consistent[i / 64] >> (i % 64)) & 1u) want.insert(all.Functions()[i].zeros);
        }
        ASSERT_TRUE(got == want);
        TSplitMix random(static_cast<std::uint64_t>(run * 100 + step));
        space.Sample(random, 50, left);
        for (const TLine& f : left) ASSERT_TRUE(want.count(Pattern(f, k1, k2)));
      }
    }
  }
}

// The sample is uniform: on a space of 14 functions every one is drawn about
// 1/14 of the time.
TEST(VersionSpace, SamplesUniformly) {
  TVersionSpace space(2, 2);
  TSplitMix random(7);
  std::vector<TLine> drawn;
  space.Sample(random, 14000, drawn);
  std::map<std::vector<std::uint64_t>, int> seen;
  for (const TLine& f : drawn) ++seen[Pattern(f, 2, 2)];
  ASSERT_EQ(seen.size(), 14u);
  for (const auto& [p, n] : seen) EXPECT_NEAR(n, 1000, 150);
}

// The simple functions are counted per pair (A, B) as ranges of thresholds:
// the count matches a filter of the explicit list after every answer.
TEST(SimpleFunctions, CountsThoseThatAgreeWithTheAnswers) {
  const std::int32_t k1 = 7, k2 = 5;
  std::vector<TLine> list{{0, 0, 0}, {0, 0, -1}};
  for (int a = -3; a <= 3; ++a) {
    for (int b = -3; b <= 3; ++b) {
      if (std::gcd(a, b) != 1) continue;
      std::set<std::int64_t> values;
      for (int y = 0; y < k2; ++y)
        for (int x = 0; x < k1; ++x) values.insert(a * x + b * y);
      values.erase(std::prev(values.end()));
      for (std::int64_t c : values) list.push_back({a, b, c});
    }
  }
  TSimpleFunctions simple(k1, k2);
  EXPECT_EQ(simple.Count(), static_cast<std::int64_t>(list.size()));
  const struct {
    int x, y;
    bool v;
  } answers[] = {{3, 2, true}, {6, 4, false}, {0, 4, true}, {6, 0, false}, {4, 3, false}};
  for (const auto& a : answers) {
    simple.Answer(a.x, a.y, a.v);
    std::erase_if(list, [&](const TLine& f) { return f.ValueZero(a.x, a.y) != a.v; });
    ASSERT_EQ(simple.Count(), static_cast<std::int64_t>(list.size()));
    std::vector<std::int64_t> zeros(static_cast<std::size_t>(k1 * k2), 0);
    std::vector<std::int64_t> diff(static_cast<std::size_t>((k1 + 1) * k2), 0);
    simple.AddValueZeroCounts(1, diff, zeros);
    for (int y = 0; y < k2; ++y) {
      std::int64_t run = 0;
      for (int x = 0; x < k1; ++x) {
        run += diff[static_cast<std::size_t>(x + (k1 + 1) * y)];
        zeros[static_cast<std::size_t>(x + k1 * y)] += run;
        const auto n = std::count_if(list.begin(), list.end(), [&](const TLine& f) { return f.ValueZero(x, y); });
        ASSERT_EQ(zeros[static_cast<std::size_t>(x + k1 * y)], n) << x << "," << y;
      }
    }
  }
}

// Every function of every grid up to 6 x 6 (5 x 5 instrumented): found
// exactly, every question one the earlier answers left open (so every
// appeal reaches the oracle), and no more than ceil(log2 N) + 1 questions.
class HalvingEveryFunction : public testing::TestWithParam<std::int32_t> {};

TEST_P(HalvingEveryFunction, IsDecipheredExactlyWithinOneQuestionOfTheLeast) {
  const std::int32_t k1 = GetParam();
  for (std::int32_t k2 = 1; k2 <= kMaxSide; ++k2) {
    const FunctionSpace space(k1, k2);
    const auto n = static_cast<double>(space.Functions().size());
    const int bound = static_cast<int>(std::ceil(std::log2(n))) + 1;
    int failures = 0;
    for (const GridFunction& f : space.Functions()) {
      CheckingOracle oracle(space, [&](TPoint p) { return f.ValueZero(k1, p.X, p.Y); });
      TThresholdFunction fn;
      THalving alg;
      alg.Init(k1, k2, &oracle, &fn, nullptr);
      const bool result = alg.Run();
      alg.Done();
      const bool ok = result && !oracle.offGrid && oracle.impliedAsked == 0 && oracle.Consistent() == 1 &&
                      alg.TargetAppeals == oracle.calls && alg.TotalAppeals == alg.TargetAppeals &&
                      oracle.calls <= bound && fn.ABCAreKnown &&
                      AgreesOnGrid(fn, k1, k2, [&](int x, int y) { return f.ValueZero(k1, x, y); });
      if (!ok && ++failures <= 5) {
        ADD_FAILURE() << k1 << "x" << k2 << " target " << f.A << "x + " << f.B << "y <= " << f.C << ": questions "
                      << oracle.calls << " (bound " << bound << "), implied values asked " << oracle.impliedAsked
                      << ", appeals " << alg.TotalAppeals << " / " << alg.TargetAppeals << ", found " << fn.A
                      << "x + " << fn.B << "y <= " << fn.C;
      }
    }
    EXPECT_EQ(failures, 0) << k1 << "x" << k2;
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, HalvingEveryFunction, testing::Range(1, kMaxSide + 1),
                         [](const testing::TestParamInfo<std::int32_t>& i) { return "K1_" + std::to_string(i.param); });

// The same answers bring the same question: two choosers fed the same
// answers agree at every step, also while the split is measured on samples
// (100 x 100), and a different answer history changes the sample.
TEST(Halving, TheSameAnswersBringTheSameQuestion) {
  for (const std::int32_t k : {12, 100}) {
    SCOPED_TRACE(k);
    THalvingChooser first(k, k), second(k, k);
    const TLine target{3, -7, 100};
    for (int step = 0; step < 30; ++step) {
      std::int32_t x1 = -1, y1 = -1, x2 = -2, y2 = -2;
      const bool more = first.Next(x1, y1);
      ASSERT_EQ(more, second.Next(x2, y2));
      if (!more) break;
      ASSERT_EQ(x1, x2);
      ASSERT_EQ(y1, y2);
      ASSERT_EQ(first.Next(x2, y2), true);  // asking again changes nothing
      ASSERT_EQ(x1, x2);
      first.Answer(x1, y1, target.ValueZero(x1, y1));
      second.Answer(x1, y1, target.ValueZero(x1, y1));
    }
    EXPECT_EQ(first.Count(), 1);
  }
}

}  // namespace
