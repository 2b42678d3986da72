// OstowAppend against the full Ostow: the same inequality rows appended one at
// a time to two sets of matrices, one updated by the full run and one by the
// appended step, must agree after every row in everything: the result, A's row
// order, F, Q and E item by item, their shapes and row slots, and a stop with
// 215 at the same row.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfenv>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ConeTestUtil.h"
#include "cones/OstowAppend.h"
#include "tests/support/ChildDigests.h"
#include "cones/motzkin.h"
#include "numbers/SpeedTricks.h"
#include "platform/RunError.h"

namespace {

#ifdef PROBE_SANITIZED
constexpr int kSequences = 150;
constexpr int kOverflowSequences = 60;
#else
constexpr int kSequences = 1500;
constexpr int kOverflowSequences = 400;
#endif

// Everything a caller can read of a matrix: shape, row slots, width, items.
std::vector<long long> Observable(PLongMatrix m) {
  std::vector<long long> v{m->GetM(), m->GetN(), m->GetMLimit(), m->GetNLimit()};
  for (std::int16_t i = 1; i <= m->GetM(); ++i)
    for (std::int16_t j = 1; j <= m->GetN(); ++j) v.push_back(m->Get(i, j));
  return v;
}

using TUse = TOstowEngine::TUse;

// One double description kept up to date row by row. With an engine whose F
// and Q may fall behind the rays (kOutputsOnRead), they are made before they
// are read, as the deciphering makes them.
struct Cone {
  explicit Cone(int n, TUse use = TUse::kRecorded)
      : A(conetest::EmptyMatrix()), F(conetest::EmptyMatrix()), Q(conetest::EmptyMatrix()),
        E(conetest::EmptyMatrix()), engine(use) {
    (void)A->Resize(0, static_cast<std::int16_t>(n));
  }
  // Appends the row, then updates the skeleton the chosen way.
  int Add(const std::vector<long long>& row, bool append) {
    std::vector<std::int32_t> r(row.begin(), row.end());
    (void)A->InsTheRow(static_cast<std::int16_t>(A->GetM() + 1), r.data());
    if (!append) {
      // The reference: every step checked, on the matrices.
      const TScopedSpeedTrick checked(&TSpeedTricks::RayKernel, false);
      return Ostow(A.get(), F.get(), Q.get(), E.get(), 0);
    }
    const int result = OstowAppend(A.get(), F.get(), Q.get(), E.get(), engine);
    EXPECT_TRUE(engine.Trace().OK());
    EXPECT_TRUE(engine.OK());
    kernelSteps += engine.OutputsPending();
    return result;
  }
  void MakeOutputs() {
    EXPECT_TRUE(engine.MakeOutputs());
    EXPECT_TRUE(engine.OK());
  }
  int kernelSteps = 0;  // rows the kernel added
  TAppendPath Path() const { return engine.Trace().LastAppendPath(); }
  std::vector<long long> State() {
    MakeOutputs();
    std::vector<long long> s;
    for (PLongMatrix m : {A.get(), F.get(), Q.get(), E.get()}) {
      const auto o = Observable(m);
      s.insert(s.end(), o.begin(), o.end());
    }
    return s;
  }
  std::unique_ptr<TLongMatrix> A, F, Q, E;
  TOstowEngine engine;
};

// Random rows: mostly leaning towards a hidden point p (so that the cone rarely
// collapses), some with any sign, now and then one that repeats an earlier row
// or is a sum of two (redundant rows, rows that do not raise the rank).
std::vector<std::vector<long long>> RandomRows(std::mt19937& gen, int n, int count, int range) {
  std::uniform_int_distribution<int> entry(-range, range);
  std::vector<long long> p(static_cast<std::size_t>(n));
  for (auto& x : p) x = 1 + static_cast<long long>(gen() % 3);
  std::vector<std::vector<long long>> rows;
  const auto cols = static_cast<std::size_t>(n);
  while (static_cast<int>(rows.size()) < count) {
    std::vector<long long> r(cols);
    const auto kind = gen() % 10;
    if (kind == 0 && !rows.empty()) {
      r = rows[gen() % rows.size()];
    } else if (kind == 1 && rows.size() >= 2) {
      const auto& a = rows[gen() % rows.size()];
      const auto& b = rows[gen() % rows.size()];
      for (std::size_t j = 0; j < cols; ++j) r[j] = a[j] + b[j];
    } else {
      for (auto& x : r) x = entry(gen);
      long long s = 0;
      for (std::size_t j = 0; j < cols; ++j) s += r[j] * p[j];
      if (s < 0 && kind != 2) for (auto& x : r) x = -x;
    }
    rows.push_back(r);
  }
  return rows;
}

class EachUse : public testing::TestWithParam<TUse> {};

TEST_P(EachUse, AgreesWithTheFullRunAfterEveryRow) {
  std::mt19937 gen(1217);
  int appendedSteps = 0, collapses = 0, kernelSteps = 0;
  for (int s = 0; s < kSequences; ++s) {
    const int n = 2 + static_cast<int>(gen() % 4);
    const auto rows = RandomRows(gen, n, 4 + static_cast<int>(gen() % 30), 1 + static_cast<int>(gen() % 4));
    Cone full(n), appended(n, GetParam());
    for (std::size_t k = 0; k < rows.size(); ++k) {
      SCOPED_TRACE("sequence " + std::to_string(s) + ", row " + std::to_string(k + 1));
      const int expected = full.Add(rows[k], false);
      ASSERT_EQ(appended.Add(rows[k], true), expected);
      ASSERT_EQ(appended.State(), full.State());
      appendedSteps += appended.Path() == TAppendPath::kAppended;
      collapses += expected == -3;
    }
    kernelSteps += appended.kernelSteps;
  }
  // The appended step did most of the work, and collapsed cones were met;
  // where it may, the kernel made most appended steps.
  EXPECT_GT(appendedSteps, kSequences * 5);
  EXPECT_GT(collapses, 0);
  if (GetParam() == TUse::kOutputsOnRead) {
    EXPECT_GT(kernelSteps, appendedSteps / 2);
  } else {
    EXPECT_EQ(kernelSteps, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(OstowAppend, EachUse, testing::Values(TUse::kRecorded, TUse::kOutputsOnRead),
                         [](const testing::TestParamInfo<TUse>& use) {
                           return use.param == TUse::kRecorded ? std::string("Checked") : std::string("Kernel");
                         });

// Whether the row just appended to c's A will be added by the step alone: the
// record fits, bounds its values and it does not raise the rank.
bool StepAlone(Cone& c) {
  const TOstowTrace& trace = c.engine.Trace();
  const std::int16_t m = c.A->GetM();
  const TNum* h = std::as_const(*c.A).Row(m).data();
  if (!trace.Extends(*c.A, *c.F, *c.Q, *c.E) || !trace.ValuesStayInRange(h)) return false;
  for (std::int16_t i = 1; i <= c.E->GetM(); ++i) {
    long long dot = 0;
    for (std::int16_t j = 1; j <= c.A->GetN(); ++j) dot += static_cast<long long>(c.E->Get(i, j)) * h[j - 1];
    if (dot != 0) return false;
  }
  return true;
}

// Rows whose appended step overflows: the unit rows, one row of items near
// 2^20 (the rays it makes have such items), then rows of items below 2^10:
// their values on every vector met stay inside the range, but a value times
// an item of a ray does not.
std::vector<std::vector<long long>> StepOverflowRows(std::mt19937& gen, int n) {
  std::vector<std::vector<long long>> rows;
  const auto cols = static_cast<std::size_t>(n);
  for (std::size_t j = 0; j < cols; ++j) {
    rows.emplace_back(cols, 0);
    rows.back()[j] = 1;
  }
  std::vector<long long> big(cols);
  for (auto& x : big) x = (1 << 19) + static_cast<long long>(gen() % (1 << 19));
  big[gen() % cols] *= -1;
  rows.push_back(big);
  for (int k = 0; k < 3; ++k) {
    std::vector<long long> r(cols);
    for (auto& x : r) x = static_cast<long long>(gen() % 1024) - 400;
    rows.push_back(r);
  }
  return rows;
}

// An overflow that an exception unwinds (as probebatch --wide runs the 32-bit
// arithmetic, inside a TOverflowTrap) leaves the engine as a fresh one, also
// when it comes inside the appended row's step: the same engine on new
// matrices then gives, row by row, everything a fresh engine gives.
TEST_P(EachUse, AnEngineUnwoundByAnOverflowWorksAsAFreshOne) {
  std::mt19937 gen(9001);
  int unwound = 0, unwoundInStep = 0;
  for (int s = 0; s < kOverflowSequences; ++s) {
    const int n = 3 + static_cast<int>(gen() % 3);
    const auto rows = s % 2 == 0 ? StepOverflowRows(gen, n) : RandomRows(gen, n, 6 + static_cast<int>(gen() % 14), 300000);
    Cone c(n, GetParam());
    bool inStep = false;
    try {
      const TOverflowTrap trap;
      for (const auto& r : rows) {
        std::vector<std::int32_t> h(r.begin(), r.end());
        (void)c.A->InsTheRow(static_cast<std::int16_t>(c.A->GetM() + 1), h.data());
        inStep = StepAlone(c);
        (void)OstowAppend(c.A.get(), c.F.get(), c.Q.get(), c.E.get(), c.engine);
      }
      continue;
    } catch (const TArithmeticOverflow&) {
      ++unwound;
      unwoundInStep += inStep;
    }
    SCOPED_TRACE("sequence " + std::to_string(s));
    EXPECT_TRUE(c.engine.OK());
    // The next task: new matrices, the same engine.
    const int n2 = 2 + static_cast<int>(gen() % 4);
    const auto next = RandomRows(gen, n2, 4 + static_cast<int>(gen() % 26), 1 + static_cast<int>(gen() % 4));
    Cone reused(n2, GetParam()), fresh(n2, GetParam());
    c.engine.Bind(reused.A.get(), reused.F.get(), reused.Q.get(), reused.E.get());
    for (std::size_t k = 0; k < next.size(); ++k) {
      SCOPED_TRACE("row " + std::to_string(k + 1));
      std::vector<std::int32_t> h(next[k].begin(), next[k].end());
      (void)reused.A->InsTheRow(static_cast<std::int16_t>(reused.A->GetM() + 1), h.data());
      const int result = OstowAppend(reused.A.get(), reused.F.get(), reused.Q.get(), reused.E.get(), c.engine);
      EXPECT_TRUE(c.engine.OK());
      EXPECT_TRUE(c.engine.MakeOutputs());
      ASSERT_EQ(result, fresh.Add(next[k], true));
      ASSERT_EQ(c.engine.Trace().LastAppendPath(), fresh.Path());
      ASSERT_EQ(reused.State(), fresh.State());
    }
  }
  // Overflows inside the appended step were met.
  EXPECT_GT(unwoundInStep, 0);
  EXPECT_GT(unwound, unwoundInStep);
}

// The kernel's membership test is the one on the matrices it leaves, with the
// same stops: vectors of small and of huge items, every row.
TEST(OstowAppend, TheKernelsMembershipTestIsTheMatricesOne) {
  std::mt19937 gen(2024);
  int kernelSteps = 0;
  for (int s = 0; s < 200; ++s) {
    const int n = 2 + static_cast<int>(gen() % 3);
    const auto rows = RandomRows(gen, n, 4 + static_cast<int>(gen() % 24), 1 + static_cast<int>(gen() % 4));
    Cone c(n, TUse::kOutputsOnRead), plain(n);
    for (const auto& r : rows) {
      const int result = c.Add(r, true);
      (void)plain.Add(r, true);
      if (result != 1 && result != 2) break;
      const bool pending = c.engine.OutputsPending();
      kernelSteps += pending;
      for (int v = 0; v < 20; ++v) {
        std::vector<std::int32_t> x(static_cast<std::size_t>(n));
        const int range = v % 4 == 0 ? 2000000000 : 5;
        for (auto& item : x) item = std::uniform_int_distribution<int>(-range, range)(gen);
        std::int8_t inKernel = -1, inMatrices = -1;
        try {
          const TOverflowTrap trap;
          inKernel = c.engine.InCone(x.data()) ? 1 : 0;
        } catch (const TArithmeticOverflow&) {
        }
        try {
          const TOverflowTrap trap;
          inMatrices = VectorInCone(x.data(), plain.F.get(), plain.E.get()) ? 1 : 0;
        } catch (const TArithmeticOverflow&) {
        }
        ASSERT_EQ(inKernel, inMatrices);
      }
      ASSERT_EQ(c.engine.OutputsPending(), pending);  // the test made nothing
    }
  }
  EXPECT_GT(kernelSteps, 200);
}

// A Q of a type derived from TLongMatrix: the appended step combines its
// rows through its own AddRows, as the full run does, with the same results.
class CountedAddRows : public TLongMatrix {
 public:
  using TLongMatrix::TLongMatrix;
  using TLongMatrix::AddRows;
  TStatus AddRows(std::int16_t I1, const void* Alpha1, std::int16_t I2, const void* Alpha2) override {
    ++calls;
    return TLongMatrix::AddRows(I1, Alpha1, I2, Alpha2);
  }
  int calls = 0;
};

TEST(OstowAppend, ADerivedQCombinesThroughItsOwnAddRows) {
  std::mt19937 gen(31);
  int appendedRays = 0;
  for (int s = 0; s < 100; ++s) {
    const int n = 3 + static_cast<int>(gen() % 2);
    const auto rows = RandomRows(gen, n, 8 + static_cast<int>(gen() % 20), 3);
    Cone full(n), appended(n);
    auto* appendedF = new CountedAddRows(2, 2);
    auto* appendedQ = new CountedAddRows(2, 2);
    full.F.reset(new CountedAddRows(2, 2));
    full.Q.reset(new CountedAddRows(2, 2));
    appended.F.reset(appendedF);
    appended.Q.reset(appendedQ);
    for (std::size_t k = 0; k < rows.size(); ++k) {
      SCOPED_TRACE("sequence " + std::to_string(s) + ", row " + std::to_string(k + 1));
      const int raysBefore = appendedF->GetM(), qCalls = appendedQ->calls, fCalls = appendedF->calls;
      const int expected = full.Add(rows[k], false);
      ASSERT_EQ(appended.Add(rows[k], true), expected);
      ASSERT_EQ(appended.State(), full.State());
      if (appended.Path() != TAppendPath::kAppended || expected != 1) continue;
      // Each ray the appended step made went through AddRows of both
      // matrices: at least the rays gained, one call each.
      const int made = appendedQ->calls - qCalls;
      EXPECT_EQ(appendedF->calls - fCalls, made);
      EXPECT_GE(made, appendedF->GetM() - raysBefore);
      appendedRays += made;
    }
  }
  EXPECT_GT(appendedRays, 100);
}

// Which way each row is added, forced by the rows: the step alone when the
// record fits and bounds the new column, the full run otherwise; the matrices
// are the full run's either way.
TEST(OstowAppend, EachPathOfTheAppendedRow) {
  using Rows = std::vector<std::vector<long long>>;
  struct Case {
    const char* name;
    int n;
    Rows rows;
    TAppendPath path;  // of the last row
    bool progress = false;
  } cases[] = {
      {"the first row: no record yet", 3, {{1, 0, 0}}, TAppendPath::kNoRecord},
      {"a row that cuts: the step alone", 3, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, -1}}, TAppendPath::kAppended},
      {"a redundant row: the step alone", 3, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}}, TAppendPath::kAppended},
      {"a row every ray violates: the step alone", 2, {{1, 0}, {0, 1}, {-1, -1}}, TAppendPath::kAppended},
      {"a row that raises the rank", 4, {{0, 0, 0, 1}, {-1, -1, 1, 0}}, TAppendPath::kRankRaised},
      {"beyond the bound, inside the range value by value", 3,
       {{1, 0, 0}, {1, 1, 0}, {0, 0, 1}, {1100000000, 1100000000, -1}}, TAppendPath::kAppended},
      {"a value reaches 2147483647", 3, {{1, 0, 0}, {1, 1, 0}, {0, 0, 1}, {2147483647, 0, 1}},
       TAppendPath::kBoundExceeded},
      {"a progress procedure set", 3, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, -1}}, TAppendPath::kProgressShown,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Cone full(c.n), appended(c.n);
    for (std::size_t k = 0; k + 1 < c.rows.size(); ++k) {
      (void)full.Add(c.rows[k], false);
      (void)appended.Add(c.rows[k], true);
    }
    if (c.progress) ShowState = [](const std::string&, std::int32_t) {};
    const int expected = full.Add(c.rows.back(), false);
    const int result = appended.Add(c.rows.back(), true);
    ShowState = NoState;
    EXPECT_EQ(result, expected);
    EXPECT_EQ(appended.Path(), c.path);
    EXPECT_EQ(appended.State(), full.State());
  }
}

// A new row whose values in the recorded arithmetic leave the 32-bit range:
// the full run stops with 215 on it, and so does the appended row.
TEST(OstowAppendDeathTest, AValueOutOfRangeStopsAsTheFullRunDoes) {
  for (const bool append : {false, true}) {
    SCOPED_TRACE(append ? "appended" : "full run");
    EXPECT_EXIT(
        {
          Cone c(3);
          for (const auto& r : std::vector<std::vector<long long>>{{1, 0, 0}, {1, 1, 0}, {0, 0, 1}}) (void)c.Add(r, true);
          (void)c.Add({2000000000, -2000000000, 1}, append);
          std::_Exit(0);
        },
        testing::ExitedWithCode(215), "Runtime error 215");
  }
}

// The rounding mode of the FPU changes nothing: a library may leave it
// rounding upwards (the PPL does when it starts), and the exact divisions of
// the elimination and the steps must not depend on it.
TEST(OstowAppend, EveryRoundingModeGivesTheSameSkeletons) {
  struct Restore {
    ~Restore() { std::fesetround(FE_TONEAREST); }
  } restore;
  std::mt19937 gen(77);
  for (int s = 0; s < 200; ++s) {
    const int n = 3 + static_cast<int>(gen() % 3);
    const auto rows = RandomRows(gen, n, 6 + static_cast<int>(gen() % 24), 1 + static_cast<int>(gen() % 4));
    std::vector<std::vector<long long>> states[4];
    const int modes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    for (int k = 0; k < 4; ++k) {
      ASSERT_EQ(std::fesetround(modes[k]), 0);
      Cone full(n), appended(n);
      for (const auto& r : rows) {
        auto state = full.State();
        state.push_back(full.Add(r, false));
        states[k].push_back(state);
        state = appended.State();
        state.push_back(appended.Add(r, true));
        states[k].push_back(state);
      }
    }
    std::fesetround(FE_TONEAREST);
    SCOPED_TRACE("sequence " + std::to_string(s));
    for (int k = 1; k < 4; ++k) EXPECT_EQ(states[k], states[0]) << "rounding mode " << modes[k];
  }
}

TEST(OstowAppend, StartsWithTheFullRunAndRecordsIt) {
  Cone c(4);
  EXPECT_EQ(c.Add({0, 0, 0, 1}, true), 2);
  EXPECT_EQ(c.Path(), TAppendPath::kNoRecord);
  EXPECT_TRUE(c.engine.Trace().Extends(*c.A, *c.F, *c.Q, *c.E) == false);  // no row added yet
  EXPECT_EQ(conetest::Rows(c.E.get()), (conetest::TRows{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}));
  std::vector<std::int32_t> row{-1, 0, 1, 0};
  (void)c.A->InsTheRow(2, row.data());
  EXPECT_TRUE(c.engine.Trace().Extends(*c.A, *c.F, *c.Q, *c.E));
}

TEST(OstowAppend, ARowThatIsNotTheLastRunsInFull) {
  // Rows appended behind the trace's back: the trace no longer fits A.
  Cone c(3), full(3);
  for (const auto& r : std::vector<std::vector<long long>>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, -1}}) {
    (void)c.Add(r, true);
    (void)full.Add(r, false);
  }
  std::vector<std::int32_t> extra{1, -1, 1};
  (void)c.A->InsTheRow(static_cast<std::int16_t>(c.A->GetM() + 1), extra.data());
  (void)full.A->InsTheRow(static_cast<std::int16_t>(full.A->GetM() + 1), extra.data());
  const int expected = full.Add({-1, 1, 1}, false);
  EXPECT_EQ(c.Add({-1, 1, 1}, true), expected);
  EXPECT_EQ(c.Path(), TAppendPath::kNoRecord);
  EXPECT_EQ(c.State(), full.State());
}

// A caller that changes F, Q or E between two runs (even an item, even back
// to what it was) gets the full run: the record fits only the matrices the
// last run left.
TEST(OstowAppend, ChangedOutputsRunInFull) {
  struct Case {
    const char* name;
    void (*change)(Cone&);
  } cases[] = {
      {"an item of F", [](Cone& c) { c.F->Put(1, 1, c.F->Get(1, 1) + 1); }},
      {"an item of Q written and put back", [](Cone& c) { const std::int32_t v = c.Q->Get(1, 1); c.Q->Put(1, 1, v + 7); c.Q->Put(1, 1, v); }},
      {"a row of F lent for writing", [](Cone& c) { static_cast<void>(c.F->Row(1)); }},
      {"two rows of Q exchanged", [](Cone& c) { static_cast<void>(c.Q->SwapRows(1, 2)); }},
      {"a row of E added", [](Cone& c) { std::int32_t r[3] = {1, 2, 3}; static_cast<void>(c.E->InsTheRow(1, r)); }},
      {"an earlier row of A", [](Cone& c) { c.A->Put(1, 2, 5); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Cone c(3), full(3);
    for (const auto& r : std::vector<std::vector<long long>>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, -1}}) {
      (void)c.Add(r, true);
      (void)full.Add(r, false);
    }
    k.change(c);
    k.change(full);
    const int expected = full.Add({-1, 2, 1}, false);
    EXPECT_EQ(c.Add({-1, 2, 1}, true), expected);
    EXPECT_EQ(c.Path(), TAppendPath::kNoRecord);
    EXPECT_EQ(c.State(), full.State());
  }
  // Reading changes nothing: the step alone.
  Cone c(3);
  for (const auto& r : std::vector<std::vector<long long>>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, -1}}) (void)c.Add(r, true);
  static_cast<void>(c.State());
  static_cast<void>(std::as_const(*c.F).Row(1));
  (void)c.Add({-1, 2, 1}, true);
  EXPECT_EQ(c.Path(), TAppendPath::kAppended);
}

TEST(OstowAppend, ProgressLinesAreThoseOfTheFullRun) {
  // With a progress procedure set, every call is the full run, so the lines
  // written are the same.
  Cone c(3), full(3);
  int calls = 0;
  static int* counter = nullptr;
  counter = &calls;
  ShowState = [](const std::string&, std::int32_t) { ++*counter; };
  int expectedCalls = 0;
  for (const auto& r : std::vector<std::vector<long long>>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, -1}, {-1, 2, 1}}) {
    calls = 0;
    (void)full.Add(r, false);
    expectedCalls = calls;
    calls = 0;
    (void)c.Add(r, true);
    EXPECT_EQ(calls, expectedCalls);
  }
  ShowState = NoState;
  EXPECT_EQ(c.State(), full.State());
}

// Large entries: both ways run in a child each and tell, row by row, a digest
// of their state; a run that overflows ends with 215 after the same rows.
TChildDigests RunRowsInChild(const std::vector<std::vector<long long>>& rows, int n, bool append,
                             TUse use = TUse::kRecorded) {
  return RunInChild([&](const std::function<void(std::uint64_t)>& emit) {
    Cone c(n, use);
    for (const auto& r : rows) {
      const int result = c.Add(r, append);
      auto state = c.State();
      state.push_back(result);
      emit(Digest(state));
    }
  });
}

TEST(OstowAppend, OverflowStopsAtTheSameRow) {
  std::mt19937 gen(4711);
  int stopped = 0, finished = 0;
  for (int s = 0; s < kOverflowSequences; ++s) {
    const int n = 3 + static_cast<int>(gen() % 3);
    const int range = (s % 3 == 0) ? 3000 : (s % 3 == 1) ? 300000 : 30;
    const auto rows = RandomRows(gen, n, 6 + static_cast<int>(gen() % 14), range);
    SCOPED_TRACE("sequence " + std::to_string(s));
    const TChildDigests full = RunRowsInChild(rows, n, false);
    const TChildDigests appended = RunRowsInChild(rows, n, true);
    const TChildDigests kernel = RunRowsInChild(rows, n, true, TUse::kOutputsOnRead);
    ASSERT_TRUE(full.Status == 0 || full.Status == 215) << full.Status;
    EXPECT_EQ(appended.Status, full.Status);
    EXPECT_EQ(appended.Digests, full.Digests);
    EXPECT_EQ(kernel.Status, full.Status);
    EXPECT_EQ(kernel.Digests, full.Digests);
    (full.Status == 215 ? stopped : finished) += 1;
  }
  // Both outcomes occur with these seeds.
  EXPECT_GT(stopped, 0);
  EXPECT_GT(finished, 0);
}

}  // namespace

