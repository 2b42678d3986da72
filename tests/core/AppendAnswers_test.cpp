// Adding each answer to the skeleton (AppendAnswers, the default) against the
// full recomputation after every answer: every appeal, every oracle call, the
// four matrices of the cone after every answer (items, row order, shapes and
// row slots), the result and the report must be the same, and a run that stops
// with 215 must stop at the same answer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/support/GridFunctions.h"
#include "TestSupport.h"
#include "tests/support/ChildDigests.h"
#include "numbers/SpeedTricks.h"

namespace {

#ifdef PROBE_SANITIZED
constexpr std::int32_t kMaxSide = 7;
constexpr int kRandomRuns = 25;
#else
constexpr std::int32_t kMaxSide = 12;
constexpr int kRandomRuns = 250;
#endif

void Append(std::vector<long long>& to, PLongMatrix m) {
  to.insert(to.end(), {m->GetM(), m->GetN(), m->GetMLimit(), m->GetNLimit()});
  for (std::int16_t i = 1; i <= m->GetM(); ++i)
    for (std::int16_t j = 1; j <= m->GetN(); ++j) to.push_back(m->Get(i, j));
}

// The third algorithm that writes down, after every appeal, the appeal and,
// after an oracle answer, the whole double description and the point lists.
class TracingAlg3 : public TAlg3 {
 public:
  std::vector<std::vector<long long>> states;
  // Called with every state as it is taken (a child streams them out).
  std::function<void(const std::vector<long long>&)> sink;
  void OnAppeal(TPoint Point, bool TargetAppeal, bool Value) override {
    std::vector<long long> s{Point.X, Point.Y, TargetAppeal, Value, TotalAppeals, TargetAppeals};
    if (TargetAppeal) {
      for (PLongMatrix m : {CurCone.get(), CurOstow.get(), CurIncidence.get(), CurBasis.get(), CurZeros.get(),
                            CurOnes.get(), QueriesList.get()})
        Append(s, m);
    }
    if (sink) sink(s);
    states.push_back(std::move(s));
  }
  void OnEnd() override {
    if (sink) sink({kEndMark});
    TAlg3::OnEnd();
  }
  static constexpr long long kEndMark = -123456789;
};

std::vector<long long> Result(const TThresholdFunction& fn) {
  std::vector<long long> s{fn.ABCAreKnown, fn.A, fn.B, fn.C};
  for (PLongMatrix m : {fn.Cone.get(), fn.Ostow.get(), fn.Incidence.get(), fn.ExtremeZeros.get(),
                        fn.ExtremeOnes.get()})
    Append(s, m);
  return s;
}

struct Outcome {
  std::vector<std::vector<long long>> states;
  std::vector<long long> result;
  std::string report;
};

Outcome Decipher(std::int32_t k1, std::int32_t k2, TOracle& oracle, bool append, bool report) {
  Outcome out;
  TThresholdFunction fn;
  TracingAlg3 alg;
  TScopedSpeedTrick way(&TSpeedTricks::AppendAnswers, append);
  ReportFile file;
  alg.Init(k1, k2, &oracle, &fn, report ? &file.text : nullptr);
  EXPECT_TRUE(alg.Run());
  alg.Done();
  out.states = std::move(alg.states);
  out.result = Result(fn);
  if (report) out.report = file.Bytes();
  return out;
}

// The first difference, or -1.
long FirstDifference(const Outcome& a, const Outcome& b) {
  const std::size_t n = std::min(a.states.size(), b.states.size());
  for (std::size_t i = 0; i < n; ++i)
    if (a.states[i] != b.states[i]) return static_cast<long>(i);
  return a.states.size() == b.states.size() ? -1 : static_cast<long>(n);
}

class EveryFunctionBothWays : public testing::TestWithParam<std::int32_t> {};

TEST_P(EveryFunctionBothWays, AgreeAfterEveryAnswer) {
  const std::int32_t k1 = GetParam();
  for (std::int32_t k2 = 2; k2 <= kMaxSide; ++k2) {
    int failures = 0;
    const auto funcs = EnumerateGridFunctions(k1, k2);
    for (std::size_t i = 0; i < funcs.size(); ++i) {
      const GridFunction& f = funcs[i];
      // One grid in each row of the table writes its reports, byte by byte.
      const bool report = k2 == k1;
      PatternOracle o1(k1, k2, f), o2(k1, k2, f);
      const Outcome full = Decipher(k1, k2, o1, false, report);
      const Outcome appended = Decipher(k1, k2, o2, true, report);
      const long at = FirstDifference(appended, full);
      const bool ok = at < 0 && appended.result == full.result && appended.report == full.report;
      if (!ok && ++failures <= 3) {
        ADD_FAILURE() << k1 << "x" << k2 << " target " << f.A << "x + " << f.B << "y <= " << f.C
                      << ": first differing appeal " << at << ", results "
                      << (appended.result == full.result ? "equal" : "differ") << ", reports "
                      << (appended.report == full.report ? "equal" : "differ");
      }
    }
    EXPECT_EQ(failures, 0) << k1 << "x" << k2;
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, EveryFunctionBothWays, testing::Range(2, kMaxSide + 1),
                         [](const testing::TestParamInfo<std::int32_t>& i) {
                           return "K1_" + std::to_string(i.param);
                         });

// Large grids, where the 32-bit arithmetic may stop a run with 215: each way
// runs in a child that streams a digest of every appeal's state as it is
// taken, and writes its report to a file of its own; the streams, the exit
// statuses and the reports must agree.
struct ChildOutcome {
  TChildDigests run;
  std::string report;
};

ChildOutcome RunFunctionInChild(std::int32_t k, std::int32_t a, std::int32_t b, std::int32_t c, bool append) {
  ChildOutcome out;
  ReportFile file;
  out.run = RunInChild([&](const std::function<void(std::uint64_t)>& emit) {
    TABCOracle oracle(a, b, c);
    TThresholdFunction fn;
    TracingAlg3 alg;
    TScopedSpeedTrick way(&TSpeedTricks::AppendAnswers, append);
    alg.sink = [&](const std::vector<long long>& s) { emit(Digest(s)); };
    alg.Init(k, k, &oracle, &fn, &file.text);
    static_cast<void>(alg.Run());
    alg.Done();
    emit(Digest(Result(fn)));
    file.text.Close();
  });
  out.report = file.Bytes();
  return out;
}

class RandomFunctionsBothWays : public testing::TestWithParam<std::int32_t> {};

TEST_P(RandomFunctionsBothWays, AgreeAndStopAtTheSameAnswer) {
  const std::int32_t k = GetParam();
  std::mt19937 gen(20261217u + static_cast<std::uint32_t>(k));
  std::uniform_int_distribution<std::int32_t> coef(-k, k), coord(0, k - 1);
  int stopped = 0, stoppedWhileAppealing = 0;
  for (int run = 0; run < kRandomRuns; ++run) {
    const std::int32_t a = coef(gen), b = coef(gen);
    const std::int32_t c = a * coord(gen) + b * coord(gen);
    SCOPED_TRACE(std::to_string(k) + "x" + std::to_string(k) + " target " + std::to_string(a) + "x + " +
                 std::to_string(b) + "y <= " + std::to_string(c));
    const ChildOutcome full = RunFunctionInChild(k, a, b, c, false);
    const ChildOutcome appended = RunFunctionInChild(k, a, b, c, true);
    ASSERT_TRUE(full.run.Status == 0 || full.run.Status == 215) << full.run.Status;
    EXPECT_EQ(appended.run.Status, full.run.Status);
    EXPECT_EQ(appended.run.Digests, full.run.Digests);  // a stop: the same appeals before it
    EXPECT_EQ(appended.report, full.report);
    stopped += full.run.Status == 215;
    const std::uint64_t end = Digest({TracingAlg3::kEndMark});
    stoppedWhileAppealing +=
        full.run.Status == 215 && std::find(full.run.Digests.begin(), full.run.Digests.end(), end) == full.run.Digests.end();
  }
  // With these seeds some runs on the largest grid stop between two answers.
  if (k >= 1000) {
    EXPECT_GT(stoppedWhileAppealing, 0) << "no run met the stop before its end";
  }
  std::printf("%dx%d: %d of %d runs stopped with 215 in both ways, %d of them before the end\n", k, k,
              stopped, kRandomRuns, stoppedWhileAppealing);
}

INSTANTIATE_TEST_SUITE_P(Sides, RandomFunctionsBothWays, testing::Values(250, 300, 1000));

}  // namespace
