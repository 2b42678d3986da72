// The third algorithm step by step: FirstStep, Dihotomia, FindConer,
// MakeItParallehedron, the ends of Parallehedron, and Run.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "platform/RunError.h"

namespace {

struct FirstStepCase {
  const char* name;
  std::int32_t k1, k2;
  std::int32_t a, b, c;  // value 0 where a*x + b*y <= c
  std::vector<AppealRecord> appeals;
  bool done;
  Quadruple quad;  // when not done
};

TEST(Alg3, FirstStep) {
  const FirstStepCase cases[] = {
      {"all corners true", 4, 5, 0, 0, 0,
       {{Pt(0, 0), true, true}, {Pt(3, 0), true, true}, {Pt(0, 4), true, true}, {Pt(3, 4), true, true}},
       true, {}},
      {"all corners false", 4, 5, 0, 0, -1,
       {{Pt(0, 0), true, false}, {Pt(3, 0), true, false}, {Pt(0, 4), true, false}, {Pt(3, 4), true, false}},
       true, {}},
      // K1 = 2: the bottom and top sides are one step long, no bisection there;
      // both steps are (1, 0) and the quadruple stays as it is.
      {"two columns, bottom and top", 2, 6, 1, 0, 0,
       {{Pt(0, 0), true, true}, {Pt(1, 0), true, false}, {Pt(0, 5), true, true}, {Pt(1, 5), true, false}},
       false, {Pt(0, 0), Pt(1, 0), Pt(1, 5), Pt(0, 5)}},
      // Value changes on the bottom and top sides, steps (-1, 0) both.
      {"bottom and top, true on the right", 9, 4, -1, 0, -5,
       {{Pt(0, 0), true, false}, {Pt(8, 0), true, true}, {Pt(0, 3), true, false}, {Pt(8, 3), true, true},
        {Pt(4, 0), true, false}, {Pt(6, 0), true, true}, {Pt(5, 0), true, true},
        {Pt(4, 3), true, false}, {Pt(6, 3), true, true}, {Pt(5, 3), true, true}},
       false, {Pt(5, 0), Pt(4, 0), Pt(4, 3), Pt(5, 3)}},
      // Equal distances from the corner (0, 0): the strategy ends at once.
      {"equal distances end the strategy", 10, 10, 1, 1, 4,
       {{Pt(0, 0), true, true}, {Pt(9, 0), true, false}, {Pt(0, 9), true, false}, {Pt(9, 9), false, false},
        {Pt(4, 0), true, true}, {Pt(6, 0), true, false}, {Pt(5, 0), true, false},
        {Pt(0, 4), true, true}, {Pt(0, 6), true, false}, {Pt(0, 5), true, false}},
       true, {Pt(4, 0), Pt(5, 0), Pt(0, 5), Pt(0, 4)}},
      // Left and right sides: the left pair is the first, the right the second.
      {"left and right", 5, 9, 0, 1, 2,
       {{Pt(0, 0), true, true}, {Pt(4, 0), true, true}, {Pt(0, 8), true, false}, {Pt(4, 8), true, false},
        {Pt(0, 4), true, false}, {Pt(0, 2), true, true}, {Pt(0, 3), true, false},
        {Pt(4, 4), true, false}, {Pt(4, 2), true, true}, {Pt(4, 3), true, false}},
       false, {Pt(0, 2), Pt(0, 3), Pt(4, 3), Pt(4, 2)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TABCOracle oracle(c.a, c.b, c.c);
    TThresholdFunction fn;
    RecordingAlg3 alg;
    alg.Init(c.k1, c.k2, &oracle, &fn, nullptr);
    TPoint R0 = Pt(-99, -99), R1 = R0, R2 = R0, R3 = R0;
    bool done = false;
    alg.FirstStep(R0, R1, R2, R3, done);
    EXPECT_EQ(alg.appeals, c.appeals);
    EXPECT_EQ(done, c.done);
    if (!c.done) {
      EXPECT_EQ((Quadruple{R0, R1, R2, R3}), c.quad);
    }
    if (c.done && c.appeals.size() == 4) {
      // The quadruple is not set when the corners agree.
      EXPECT_EQ((Quadruple{R0, R1, R2, R3}), (Quadruple{Pt(-99, -99), Pt(-99, -99), Pt(-99, -99), Pt(-99, -99)}));
    }
    alg.OnEnd();
    alg.Done();
  }
}

TEST(Alg3, DihotomiaBisectsWithFloorMidpoints) {
  // A segment of Delta primitive steps costs between floor(log2 Delta) and
  // ceil(log2 Delta) appeals and ends on the boundary pair with that step.
  for (std::int32_t delta = 1; delta <= 40; ++delta) {
    for (std::int32_t t = 0; t < delta; ++t) {
      SCOPED_TRACE("delta " + std::to_string(delta) + " boundary after step " + std::to_string(t));
      const TPoint step = Pt(2, 3);
      FnOracle oracle([&](TPoint p) { return p.X <= 1 + 2 * t; });
      TThresholdFunction fn;
      RecordingAlg3 alg;
      alg.Init(200, 200, &oracle, &fn, nullptr);
      TPoint end, rs, re;
      end.Plus(Pt(1, 1), step, delta);
      alg.Dihotomia(Pt(1, 1), end, rs, re);
      TPoint wantStart, wantEnd;
      wantStart.Plus(Pt(1, 1), step, t);
      wantEnd.Plus(Pt(1, 1), step, t + 1);
      EXPECT_TRUE(IsEqual(rs, wantStart)) << Str(rs);
      EXPECT_TRUE(IsEqual(re, wantEnd)) << Str(re);
      const int n = static_cast<int>(alg.appeals.size());
      EXPECT_GE(n, static_cast<int>(std::floor(std::log2(delta))));
      EXPECT_LE(n, static_cast<int>(std::ceil(std::log2(delta))));
      // The first midpoint is rounded down.
      if (delta > 1) {
        TPoint mid;
        mid.Plus(Pt(1, 1), step, delta / 2);
        EXPECT_TRUE(IsEqual(alg.appeals.front().point, mid));
      }
      alg.Done();
    }
  }
}

TEST(Alg3, FindConer) {
  struct Case {
    TPoint r0, r1, u, v, coner;
  };
  const Case cases[] = {
      {Pt(6, 0), Pt(0, 4), Pt(1, 0), Pt(0, 1), Pt(0, 0)},
      {Pt(0, 0), Pt(3, 5), Pt(1, 0), Pt(1, 2), Pt(0, 0)},    // crossing at x = 0.5
      {Pt(0, 0), Pt(-3, 5), Pt(1, 0), Pt(1, 2), Pt(-5, 0)},  // x = -5.5, truncated toward zero
      {Pt(2, 2), Pt(7, 0), Pt(1, 1), Pt(0, 1), Pt(7, 7)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Str(c.r0) + " " + Str(c.r1));
    TAlg3 alg;
    TPoint coner;
    alg.FindConer(c.r0, c.r1, c.u, c.v, coner);
    EXPECT_TRUE(IsEqual(coner, c.coner)) << Str(coner);
  }
}

TEST(Alg3, MakeItParallehedron) {
  struct Case {
    const char* name;
    Quadruple in, out;
    bool done;
  };
  const Case cases[] = {
      {"same steps: unchanged", {Pt(0, 0), Pt(1, 0), Pt(1, 5), Pt(0, 5)}, {Pt(0, 0), Pt(1, 0), Pt(1, 5), Pt(0, 5)}, false},
      {"first pair rebuilt from R0", {Pt(6, 0), Pt(7, 0), Pt(0, 5), Pt(0, 4)}, {Pt(6, 0), Pt(6, 1), Pt(0, 5), Pt(0, 4)}, false},
      {"first pair rebuilt from R1", {Pt(5, 0), Pt(4, 0), Pt(0, 3), Pt(0, 2)}, {Pt(4, -1), Pt(4, 0), Pt(0, 3), Pt(0, 2)}, false},
      {"second pair rebuilt from R3", {Pt(0, 4), Pt(0, 5), Pt(7, 0), Pt(6, 0)}, {Pt(0, 4), Pt(0, 5), Pt(6, 1), Pt(6, 0)}, false},
      {"second pair rebuilt from R2", {Pt(0, 2), Pt(0, 3), Pt(4, 0), Pt(5, 0)}, {Pt(0, 2), Pt(0, 3), Pt(4, 0), Pt(4, -1)}, false},
      {"equal distances", {Pt(4, 0), Pt(5, 0), Pt(0, 5), Pt(0, 4)}, {Pt(4, 0), Pt(5, 0), Pt(0, 5), Pt(0, 4)}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FnOracle oracle([](TPoint) { return true; });
    TThresholdFunction fn;
    RecordingAlg3 alg;
    alg.Init(10, 10, &oracle, &fn, nullptr);
    Quadruple q = c.in;
    bool done = !c.done;
    alg.MakeItParallehedron(q.R0, q.R1, q.R2, q.R3, done);
    EXPECT_EQ(q, c.out);
    EXPECT_EQ(done, c.done);
    EXPECT_TRUE(alg.appeals.empty());  // placed points are not appealed
    alg.Done();
  }
}

TEST(Alg3, ParallehedronEndsWithoutAppeal) {
  struct Case {
    const char* name;
    Quadruple q;
  };
  const Case cases[] = {
      {"R3 on the line through R0 along the step", {Pt(0, 0), Pt(1, 0), Pt(4, 0), Pt(3, 0)}},
      {"one lattice row high", {Pt(0, 0), Pt(1, 0), Pt(-1, 1), Pt(-2, 1)}},
      {"the worked example's last step", {Pt(6, 0), Pt(5, 1), Pt(2, 3), Pt(3, 2)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FnOracle oracle([](TPoint) { return true; });
    TThresholdFunction fn;
    RecordingAlg3 alg;
    alg.Init(10, 10, &oracle, &fn, nullptr);
    Quadruple q = c.q;
    bool done = false;
    alg.Parallehedron(q.R0, q.R1, q.R2, q.R3, done);
    EXPECT_TRUE(done);
    EXPECT_EQ(q, c.q);
    EXPECT_TRUE(alg.appeals.empty());
    alg.Done();
  }
}

// Stops the task after a given number of appeals.
class QuittingAlg3 : public RecordingAlg3 {
 public:
  std::size_t quitAfter = 0;
  void OnAppeal(TPoint Point, bool TargetAppeal, bool Value) override {
    RecordingAlg3::OnAppeal(Point, TargetAppeal, Value);
    if (appeals.size() >= quitAfter) AlgTerminated = true;
  }
};

TEST(Alg3, RunStopsWhenTerminatedAndStillEnds) {
  TABCOracle oracle(2, 3, 12);
  TThresholdFunction fn;
  ReportFile report;
  QuittingAlg3 alg;
  alg.quitAfter = 2;
  alg.Init(10, 10, &oracle, &fn, &report.text);
  EXPECT_FALSE(alg.Run());
  EXPECT_TRUE(alg.steps.empty());
  EXPECT_EQ(alg.onEndCalls, 1);
  alg.Done();
  EXPECT_FALSE(report.Bytes().empty());
}

TEST(Alg3, OverridesRunThroughTheVirtualTable) {
  // Run calls Parallehedron and OnEnd of the subclass; a call through a base
  // pointer reaches the strategy's Run.
  TABCOracle oracle(2, 3, 12);
  TThresholdFunction fn;
  RecordingAlg3 alg;
  TDecipheringAlg& base = alg;
  alg.Init(10, 10, &oracle, &fn, nullptr);
  EXPECT_TRUE(base.Run());
  EXPECT_EQ(alg.steps.size(), 2u);
  EXPECT_EQ(alg.onEndCalls, 1);
  base.Done();
}

TEST(Alg3DeathTest, OverflowOnALargeGrid) {
  // A real record: on the 1000 x 1000 grid with 377x + 611y <= 290000 the
  // values of the answer inequalities at the rays outgrow 32 bits.
  EXPECT_EXIT(
      {
        TABCOracle oracle(377, 611, 290000);
        TThresholdFunction fn;
        TAlg3 alg;
        alg.Init(1000, 1000, &oracle, &fn, nullptr);
        static_cast<void>(alg.Run());
      },
      testing::ExitedWithCode(215), "Runtime error 215");
}

}  // namespace
