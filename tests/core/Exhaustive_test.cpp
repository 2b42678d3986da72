// Every threshold function on every small grid, deciphered by the third
// algorithm, checked against an enumeration that knows nothing of cones: the
// functions still consistent with the answers so far are kept as a bit set,
// and a point may reach the oracle only while two of them disagree there.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "TestSupport.h"

namespace {

#ifdef PROBE_SANITIZED
constexpr std::int32_t kMaxSide = 7;  // the instrumented build is many times slower
#else
constexpr std::int32_t kMaxSide = 12;
#endif

// The functions of one grid as bit sets over the function list, per point.
class FunctionSpace {
 public:
  FunctionSpace(std::int32_t k1, std::int32_t k2) : k1_(k1), k2_(k2), funcs_(EnumerateGridFunctions(k1, k2)) {
    words_ = (funcs_.size() + 63) / 64;
    zeroAt_.assign(static_cast<std::size_t>(k1) * k2 * words_, 0);
    for (std::size_t f = 0; f < funcs_.size(); ++f) {
      for (std::int32_t y = 0; y < k2; ++y) {
        for (std::int32_t x = 0; x < k1; ++x) {
          if (funcs_[f].ValueZero(k1, x, y)) Row(x, y)[f / 64] |= std::uint64_t{1} << (f % 64);
        }
      }
    }
  }
  const std::vector<GridFunction>& Functions() const { return funcs_; }
  std::vector<std::uint64_t> All() const {
    std::vector<std::uint64_t> s(words_, ~std::uint64_t{0});
    if (funcs_.size() % 64) s.back() = (std::uint64_t{1} << (funcs_.size() % 64)) - 1;
    return s;
  }
  // Whether some function of the set has the value 0 (and some the value 1) at p.
  void Values(const std::vector<std::uint64_t>& set, TPoint p, bool& zero, bool& one) const {
    const std::uint64_t* z = Row(p.X, p.Y);
    zero = one = false;
    for (std::size_t w = 0; w < words_ && !(zero && one); ++w) {
      zero = zero || (set[w] & z[w]) != 0;
      one = one || (set[w] & ~z[w]) != 0;
    }
  }
  void Keep(std::vector<std::uint64_t>& set, TPoint p, bool value) const {
    const std::uint64_t* z = Row(p.X, p.Y);
    for (std::size_t w = 0; w < words_; ++w) set[w] &= value ? z[w] : ~z[w];
  }
  std::size_t Count(const std::vector<std::uint64_t>& set) const {
    std::size_t n = 0;
    for (auto w : set) n += static_cast<std::size_t>(__builtin_popcountll(w));
    return n;
  }
  std::int32_t K1() const { return k1_; }
  std::int32_t K2() const { return k2_; }

 private:
  std::uint64_t* Row(std::int32_t x, std::int32_t y) {
    return &zeroAt_[(static_cast<std::size_t>(y) * k1_ + x) * words_];
  }
  const std::uint64_t* Row(std::int32_t x, std::int32_t y) const {
    return &zeroAt_[(static_cast<std::size_t>(y) * k1_ + x) * words_];
  }
  std::int32_t k1_, k2_;
  std::vector<GridFunction> funcs_;
  std::size_t words_ = 0;
  std::vector<std::uint64_t> zeroAt_;
};

// An oracle that answers through a callable and checks, before answering,
// that the earlier answers left the value open.
class CheckingOracle : public TOracle {
 public:
  CheckingOracle(const FunctionSpace& space, std::function<bool(TPoint)> answer)
      : space_(space), answer_(std::move(answer)), consistent_(space.All()) {}
  bool Answer(TPoint p) override {
    ++calls;
    if (p.X < 0 || p.Y < 0 || p.X >= space_.K1() || p.Y >= space_.K2()) {
      offGrid = true;
      return true;
    }
    bool zero, one;
    space_.Values(consistent_, p, zero, one);
    if (!(zero && one)) ++impliedAsked;
    const bool v = answer_(p);
    space_.Keep(consistent_, p, v);
    answers.push_back({p, true, v});
    return v;
  }
  std::size_t Consistent() const { return space_.Count(consistent_); }
  int calls = 0;
  int impliedAsked = 0;
  bool offGrid = false;
  std::vector<AppealRecord> answers;

 private:
  const FunctionSpace& space_;
  std::function<bool(TPoint)> answer_;
  std::vector<std::uint64_t> consistent_;
};

class EveryFunction : public testing::TestWithParam<std::int32_t> {};

TEST_P(EveryFunction, IsDecipheredExactly) {
  const std::int32_t k1 = GetParam();
  if (k1 > kMaxSide) GTEST_SKIP() << "grid sides above " << kMaxSide << " run in the normal build";
  for (std::int32_t k2 = 2; k2 <= kMaxSide; ++k2) {
    const FunctionSpace space(k1, k2);
    int failures = 0;
    for (const GridFunction& f : space.Functions()) {
      CheckingOracle oracle(space, [&](TPoint p) { return f.ValueZero(k1, p.X, p.Y); });
      TThresholdFunction fn;
      RecordingAlg3 alg;
      alg.Init(k1, k2, &oracle, &fn, nullptr);
      const bool result = alg.Run();
      alg.Done();
      bool ok = result && !oracle.offGrid && oracle.impliedAsked == 0 &&
                alg.TargetAppeals == oracle.calls && fn.ABCAreKnown &&
                AgreesOnGrid(fn, k1, k2, [&](int x, int y) { return f.ValueZero(k1, x, y); });
      // Every appeal, from the cone or not, gave the target's value.
      for (const auto& a : alg.appeals) ok = ok && a.value == f.ValueZero(k1, a.point.X, a.point.Y);
      if (!ok && ++failures <= 5) {
        ADD_FAILURE() << k1 << "x" << k2 << " target " << f.A << "x + " << f.B << "y <= " << f.C
                      << ": run " << result << ", off grid " << oracle.offGrid << ", implied values asked "
                      << oracle.impliedAsked << ", TargetAppeals " << alg.TargetAppeals << " / oracle calls "
                      << oracle.calls << ", found " << fn.A << "x + " << fn.B << "y <= " << fn.C;
      }
    }
    EXPECT_EQ(failures, 0) << k1 << "x" << k2;
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, EveryFunction, testing::Range(2, 13),
                         [](const testing::TestParamInfo<std::int32_t>& i) {
                           return "K1_" + std::to_string(i.param);
                         });

// A person may answer anything. The framework asks only about points whose
// value both answers leave possible, so every sequence of answers it accepts
// fits some threshold function, and the run is the run of that function.
TEST(RandomAnswers, SmallGridsNeverAskWhatIsImplied) {
  std::mt19937 gen(20261217);
  for (int run = 0; run < 400; ++run) {
    const std::int32_t k1 = 2 + static_cast<std::int32_t>(gen() % 9), k2 = 2 + static_cast<std::int32_t>(gen() % 9);
    SCOPED_TRACE(std::to_string(run) + ": " + std::to_string(k1) + "x" + std::to_string(k2));
    const FunctionSpace space(k1, k2);
    CheckingOracle oracle(space, [&](TPoint) { return (gen() & 1) != 0; });
    TThresholdFunction fn;
    TAlg3 alg;
    alg.Init(k1, k2, &oracle, &fn, nullptr);
    EXPECT_TRUE(alg.Run());
    alg.Done();
    EXPECT_EQ(oracle.impliedAsked, 0);
    EXPECT_FALSE(oracle.offGrid);
    // The answers fit exactly one function of the grid: the one found.
    EXPECT_EQ(oracle.Consistent(), 1u);
    EXPECT_TRUE(fn.ABCAreKnown);
    for (const auto& a : oracle.answers) {
      EXPECT_EQ(static_cast<std::int64_t>(fn.A) * a.point.X + static_cast<std::int64_t>(fn.B) * a.point.Y <= fn.C,
                a.value)
          << Str(a.point);
    }
  }
}

TEST(RandomAnswers, LargeGridsEndWithAFunctionThatFitsEveryAnswer) {
  std::mt19937 gen(4242);
#ifdef PROBE_SANITIZED
  const int runs = 150;
#else
  const int runs = 1500;
#endif
  for (int run = 0; run < runs; ++run) {
    const std::int32_t k1 = 2 + static_cast<std::int32_t>(gen() % 29), k2 = 2 + static_cast<std::int32_t>(gen() % 29);
    // Some runs lean to one answer, so that long stretches of equal answers occur.
    const std::uint32_t bias = gen() % 5;
    SCOPED_TRACE(std::to_string(run) + ": " + std::to_string(k1) + "x" + std::to_string(k2));
    std::vector<AppealRecord> answers;
    FnOracle oracle([&](TPoint p) {
      const bool v = (gen() % 4) < (bias == 0 ? 1 : bias == 1 ? 3 : 2);
      answers.push_back({p, true, v});
      return v;
    });
    TThresholdFunction fn;
    RecordingAlg3 alg;
    alg.Init(k1, k2, &oracle, &fn, nullptr);
    EXPECT_TRUE(alg.Run());
    alg.Done();
    EXPECT_TRUE(fn.ABCAreKnown);
    EXPECT_EQ(alg.TargetAppeals, answers.size());
    for (const auto& a : answers) {
      EXPECT_GE(a.point.X, 0);
      EXPECT_LT(a.point.X, k1);
      EXPECT_GE(a.point.Y, 0);
      EXPECT_LT(a.point.Y, k2);
      EXPECT_EQ(static_cast<std::int64_t>(fn.A) * a.point.X + static_cast<std::int64_t>(fn.B) * a.point.Y <= fn.C,
                a.value)
          << Str(a.point);
    }
    // The appeals answered from the cone agree with the function too.
    for (const auto& a : alg.appeals) {
      EXPECT_EQ(static_cast<std::int64_t>(fn.A) * a.point.X + static_cast<std::int64_t>(fn.B) * a.point.Y <= fn.C,
                a.value)
          << Str(a.point);
    }
  }
}

TEST(GridFunctions, EnumerationMatchesABruteForceCount) {
  // Small grids: every pattern of a*x + b*y <= c over a box of coefficients
  // large enough to realise every function.
  for (std::int32_t k1 = 2; k1 <= 4; ++k1) {
    for (std::int32_t k2 = 2; k2 <= 4; ++k2) {
      std::set<std::vector<bool>> patterns;
      const int r = 3 * std::max(k1, k2);
      for (int a = -r; a <= r; ++a) {
        for (int b = -r; b <= r; ++b) {
          for (int c = -2 * r * r; c <= 2 * r * r; ++c) {
            std::vector<bool> v;
            for (int y = 0; y < k2; ++y) {
              for (int x = 0; x < k1; ++x) v.push_back(a * x + b * y <= c);
            }
            patterns.insert(v);
          }
        }
      }
      const auto funcs = EnumerateGridFunctions(k1, k2);
      EXPECT_EQ(funcs.size(), patterns.size()) << k1 << "x" << k2;
      for (const auto& f : funcs) {
        // The coefficients given with each pattern produce it.
        std::vector<bool> v;
        for (int y = 0; y < k2; ++y) {
          for (int x = 0; x < k1; ++x) {
            EXPECT_EQ(f.A * x + f.B * y <= f.C, f.ValueZero(k1, x, y));
            v.push_back(f.ValueZero(k1, x, y));
          }
        }
        EXPECT_EQ(patterns.count(v), 1u);
      }
    }
  }
  EXPECT_EQ(EnumerateGridFunctions(2, 2).size(), 14u);  // all 16 but the two diagonals
}

}  // namespace
