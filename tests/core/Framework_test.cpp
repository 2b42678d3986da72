// The deciphering framework: Appeal, the hand-over of the final cone, the
// coefficient choice and the report, with the worked example on the 10 x 10 grid.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>
#include <tuple>

#include "TestSupport.h"
#include "tests/support/GridFunctions.h"
#include "containers/Alloc.h"
#include "platform/RunError.h"
#include "numbers/SpeedTricks.h"
#include "numbers/NumText.h"

namespace {

// The report's fixed lines, written out byte by byte (code page 866).
const std::string kFunction = "\x94\xE3\xAD\xAA\xE6\xA8\xEF: ";
const std::string kQuestions = "\x97\xA8\xE1\xAB\xAE \xA2\xAE\xAF\xE0\xAE\xE1\xAE\xA2: ";
const std::string kExact = "\x88\xA7 \xAD\xA8\xE5 `\xE2\xAE\xE7\xAD\xEB\xE5': ";
const std::string kTableHead = std::string(25, '\xC4') + "\r\n      x      y     f(x,y)\r\n" +
                               std::string(25, '\xC4') + "\r\n";

std::vector<std::vector<std::int32_t>> Rows(TLongMatrix& m) {
  std::vector<std::vector<std::int32_t>> out;
  for (std::int16_t i = 1; i <= m.GetM(); ++i) {
    std::vector<std::int32_t> r;
    for (std::int16_t j = 1; j <= m.GetN(); ++j) r.push_back(m.Get(i, j));
    out.push_back(r);
  }
  return out;
}

TEST(WorkedExample, TenByTenTwoXPlusThreeY) {
  // Value 0 exactly where 2x + 3y <= 12.
  TABCOracle oracle(2, 3, 12);
  TThresholdFunction fn;
  ReportFile report;
  RecordingAlg3 alg;
  alg.Init(10, 10, &oracle, &fn, &report.text);
  EXPECT_TRUE(alg.Run());
  alg.Done();

  // The first step: corners, the bottom side, the left side. (9, 9) follows
  // from (0, 0) true and (9, 0), (0, 9) false.
  const std::vector<AppealRecord> expected = {
      {Pt(0, 0), true, true},   {Pt(9, 0), true, false},  {Pt(0, 9), true, false},
      {Pt(9, 9), false, false}, {Pt(4, 0), true, true},   {Pt(6, 0), true, true},
      {Pt(7, 0), true, false},  {Pt(0, 4), true, true},   {Pt(0, 6), true, false},
      {Pt(0, 5), true, false},
      // first parallelogram step
      {Pt(4, 2), true, false},  {Pt(5, 1), true, false},  {Pt(2, 3), true, false},
      {Pt(3, 2), false, true},
  };
  EXPECT_EQ(alg.appeals, expected);

  ASSERT_EQ(alg.steps.size(), 2u);
  EXPECT_EQ(alg.steps[0].before, (Quadruple{Pt(6, 0), Pt(6, 1), Pt(0, 5), Pt(0, 4)}));
  EXPECT_EQ(alg.steps[0].after, (Quadruple{Pt(6, 0), Pt(5, 1), Pt(2, 3), Pt(3, 2)}));
  EXPECT_FALSE(alg.steps[0].done);
  EXPECT_EQ(alg.steps[0].appealsBefore, 10u);
  EXPECT_EQ(alg.steps[0].appealsAfter, 14u);
  // The second step finds FirstPoint = R3 and ends without an appeal.
  EXPECT_EQ(alg.steps[1].before, alg.steps[0].after);
  EXPECT_EQ(alg.steps[1].after, alg.steps[0].after);
  EXPECT_TRUE(alg.steps[1].done);
  EXPECT_EQ(alg.steps[1].appealsAfter, 14u);
  EXPECT_EQ(alg.onEndCalls, 1);
  EXPECT_EQ(alg.TotalAppeals, 14);
  EXPECT_EQ(alg.TargetAppeals, 12);

  // The final cone: 6A <= C, 4B <= C, 5A + B >= C + D, 2A + 3B >= C + D,
  // D >= 0. A ray with D > 0 makes three of the four answer rows tight; any
  // three force A : B : C : D = 2 : 3 : 12 : 1, which makes the fourth tight as
  // well, so (2, 3, 12, 1) is the only ray with a positive margin.
  EXPECT_TRUE(fn.ABCAreKnown);
  EXPECT_EQ(std::tie(fn.A, fn.B, fn.C), std::make_tuple(2, 3, 12));
  EXPECT_TRUE(AgreesOnGrid(fn, 10, 10, [](int x, int y) { return 2 * x + 3 * y <= 12; }));
  // The irredundant inequalities: the margin row and the four tight answers.
  const auto cone = Rows(*fn.Cone);
  const std::set<std::vector<std::int32_t>> coneSet(cone.begin(), cone.end());
  EXPECT_EQ(coneSet, (std::set<std::vector<std::int32_t>>{
                         {-6, 0, 1, 0}, {0, -4, 1, 0}, {0, 0, 0, 1}, {2, 3, -1, -1}, {5, 1, -1, -1}}));
  // The true points answered: (0,0), (4,0), (6,0), (0,4); their hull has the
  // vertices (0,0), (6,0), (0,4), kept as homogeneous points.
  const auto zeros = Rows(*fn.ExtremeZeros);
  EXPECT_EQ(std::set<std::vector<std::int32_t>>(zeros.begin(), zeros.end()),
            (std::set<std::vector<std::int32_t>>{{0, 0, 1}, {6, 0, 1}, {0, 4, 1}}));
  EXPECT_EQ(Rows(*fn.ExtremeOnes),
            (std::vector<std::vector<std::int32_t>>{
                {9, 0, 1}, {0, 9, 1}, {7, 0, 1}, {0, 6, 1}, {0, 5, 1}, {4, 2, 1}, {5, 1, 1}, {2, 3, 1}}));

  const std::string expectedReport =
      kFunction + "2x +3y \xF3 12\r\n" + kQuestions + "14\r\n" + kExact + "12\r\n" + kTableHead +
      "      0      0      0\r\n"
      "      9      0      1\r\n"
      "      0      9      1\r\n"
      "      4      0      0\r\n"
      "      6      0      0\r\n"
      "      7      0      1\r\n"
      "      0      4      0\r\n"
      "      0      6      1\r\n"
      "      0      5      1\r\n"
      "      4      2      1\r\n"
      "      5      1      1\r\n"
      "      2      3      1\r\n";
  EXPECT_EQ(report.Bytes(), expectedReport);
}

TEST(Report, Layout) {
  struct Case {
    const char* name;
    std::int32_t k1, k2;
    std::function<bool(TPoint)> oracle;
    std::vector<TPoint> script;  // empty: the third algorithm
    std::string expected;
  };
  const Case cases[] = {
      {"negative coefficients follow the text directly", 10, 10,
       [](TPoint p) { return -2 * p.X - 3 * p.Y <= -12; }, {},
       kFunction + "-2x +-3y \xF3 -12\r\n" + kQuestions + "13\r\n" + kExact + "11\r\n" + kTableHead +
           "      0      0      1\r\n      9      0      0\r\n      0      9      0\r\n"
           "      5      0      1\r\n      7      0      0\r\n      6      0      0\r\n"
           "      0      5      0\r\n      0      3      1\r\n      0      4      0\r\n"
           "      4      1      1\r\n      1      3      1\r\n"},
      // 12345678*A >= C + D, C >= 0, B <= C, D >= 0: the ray with D > 0 has
      // C = 0, B = 0, D = 12345678*A.
      {"a field wider than 7 shifts the line", 10, 10, [](TPoint p) { return p.X <= 0; },
       {Pt(0, 0), Pt(12345678, 0), Pt(0, 1), Pt(0, 0)},
       kFunction + "1x +0y \xF3 0\r\n" + kQuestions + "4\r\n" + kExact + "3\r\n" + kTableHead +
           "      0      0      0\r\n12345678      0      1\r\n      0      1      0\r\n"},
      {"negative wide fields", 10, 10, [](TPoint p) { return p.X <= -1000; },
       {Pt(-12345678, 0), Pt(0, -5)},
       // Whatever ray is chosen, it must fit both answers (checked below).
       "", },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FnOracle oracle(c.oracle);
    TThresholdFunction fn;
    ReportFile report;
    std::unique_ptr<TDecipheringAlg> alg;
    if (c.script.empty()) {
      alg = std::make_unique<TAlg3>();
    } else {
      auto s = std::make_unique<ScriptedAlg>();
      s->script = c.script;
      alg = std::move(s);
    }
    alg->Init(c.k1, c.k2, &oracle, &fn, &report.text);
    EXPECT_TRUE(alg->Run());
    alg->Done();
    const std::string bytes = report.Bytes();
    if (!c.expected.empty()) {
      EXPECT_EQ(bytes, c.expected);
    } else {
      // Whatever the coefficients, line 1 shows them as they are and the
      // table shows the answers in order, the wide fields pushing right.
      EXPECT_EQ(bytes, kFunction + Long2Str(fn.A, 0) + "x +" + Long2Str(fn.B, 0) + "y \xF3 " +
                           Long2Str(fn.C, 0) + "\r\n" + kQuestions + "2\r\n" + kExact + "2\r\n" +
                           kTableHead + "-12345678      0      0\r\n      0     -5      1\r\n");
      EXPECT_TRUE(fn.ABCAreKnown);
      EXPECT_LE(-12345678LL * fn.A, fn.C);
      EXPECT_GT(-5LL * fn.B, fn.C);
    }
  }
}

TEST(Framework, NullHistoryFileStillBuildsTheFunction) {
  TABCOracle oracle(2, 3, 12);
  TThresholdFunction fn;
  TAlg3 alg;
  alg.Init(10, 10, &oracle, &fn, nullptr);
  EXPECT_TRUE(alg.Run());
  EXPECT_EQ(std::tie(fn.A, fn.B, fn.C), std::make_tuple(2, 3, 12));
  // Handed over or freed: the object holds no matrix after OnEnd.
  EXPECT_EQ(alg.QueriesList, nullptr);
  EXPECT_EQ(alg.CurBasis, nullptr);
  EXPECT_EQ(alg.CurCone, nullptr);
  EXPECT_NE(fn.Cone, nullptr);
  EXPECT_NE(fn.Ostow, nullptr);
  EXPECT_NE(fn.Incidence, nullptr);
  EXPECT_NE(fn.ExtremeZeros, nullptr);
  EXPECT_NE(fn.ExtremeOnes, nullptr);
  alg.Done();
}

TEST(Framework, InitialState) {
  TABCOracle oracle(1, 1, 1);
  TThresholdFunction fn;
  TDecipheringAlg alg(7, 5, &oracle, &fn, nullptr);
  EXPECT_EQ(alg.K1, 7);
  EXPECT_EQ(alg.K2, 5);
  EXPECT_EQ(alg.Oracle, &oracle);
  EXPECT_EQ(alg.Func, &fn);
  EXPECT_EQ(Rows(*alg.CurCone), (std::vector<std::vector<std::int32_t>>{{0, 0, 0, 1}}));
  EXPECT_EQ(Rows(*alg.CurOstow), (std::vector<std::vector<std::int32_t>>{{0, 0, 0, 1}}));
  EXPECT_EQ(alg.CurBasis->GetM(), 3);
  for (TLongMatrix* m : {alg.CurZeros.get(), alg.CurOnes.get(), alg.QueriesList.get()}) {
    EXPECT_EQ(m->GetM(), 0);
    EXPECT_EQ(m->GetN(), 3);
  }
  EXPECT_EQ(alg.TotalAppeals, 0);
  EXPECT_EQ(alg.TargetAppeals, 0);
  EXPECT_FALSE(alg.AlgTerminated);
  // The base strategy does no work.
  EXPECT_TRUE(alg.Run());
  EXPECT_EQ(alg.TotalAppeals, 0);
}

TEST(Framework, AppealsFromTheCone) {
  FnOracle oracle([](TPoint p) { return p.X + p.Y <= 4; });
  TThresholdFunction fn;
  ScriptedAlg alg;
  alg.Init(6, 6, &oracle, &fn, nullptr);
  // The first appeal always reaches the oracle.
  EXPECT_TRUE(alg.Appeal(Pt(2, 2)));
  EXPECT_EQ(oracle.calls, 1);
  EXPECT_FALSE(alg.Appeal(Pt(5, 5)));
  EXPECT_TRUE(alg.Appeal(Pt(0, 4)));
  EXPECT_EQ(alg.TargetAppeals, 3);
  EXPECT_LE(alg.CurCone->GetM(), alg.TargetAppeals + 1);

  const auto cone = Rows(*alg.CurCone), ostow = Rows(*alg.CurOstow), basis = Rows(*alg.CurBasis),
             incidence = Rows(*alg.CurIncidence), queries = Rows(*alg.QueriesList),
             zeros = Rows(*alg.CurZeros), ones = Rows(*alg.CurOnes);
  struct Case {
    TPoint point;
    bool value;
  };
  // Asked again, and points whose value follows: (1, 1) lies beyond (2, 2)
  // seen from (5, 5), (6, 6) beyond (5, 5) seen from (2, 2), (1, 3) between the
  // true points (2, 2) and (0, 4).
  const Case fromCone[] = {{Pt(2, 2), true}, {Pt(5, 5), false}, {Pt(1, 1), true},
                           {Pt(6, 6), false}, {Pt(1, 3), true},  {Pt(0, 4), true}};
  for (const auto& c : fromCone) {
    SCOPED_TRACE(Str(c.point));
    const std::size_t before = alg.appeals.size();
    EXPECT_EQ(alg.Appeal(c.point), c.value);
    ASSERT_EQ(alg.appeals.size(), before + 1);
    EXPECT_EQ(alg.appeals.back(), (AppealRecord{c.point, false, c.value}));
  }
  EXPECT_EQ(oracle.calls, 3);
  EXPECT_EQ(alg.TotalAppeals, 9);
  EXPECT_EQ(alg.TargetAppeals, 3);
  // Nothing changed in any matrix.
  EXPECT_EQ(Rows(*alg.CurCone), cone);
  EXPECT_EQ(Rows(*alg.CurOstow), ostow);
  EXPECT_EQ(Rows(*alg.CurBasis), basis);
  EXPECT_EQ(Rows(*alg.CurIncidence), incidence);
  EXPECT_EQ(Rows(*alg.QueriesList), queries);
  EXPECT_EQ(Rows(*alg.CurZeros), zeros);
  EXPECT_EQ(Rows(*alg.CurOnes), ones);
  EXPECT_EQ(queries, (std::vector<std::vector<std::int32_t>>{{2, 2, 0}, {5, 5, 1}, {0, 4, 0}}));
  EXPECT_EQ(zeros, (std::vector<std::vector<std::int32_t>>{{2, 2, 0}, {0, 4, 0}}));
  EXPECT_EQ(ones, (std::vector<std::vector<std::int32_t>>{{5, 5, 1}}));
  alg.OnEnd();
  alg.Done();
}

TEST(Framework, InitAgainAfterDone) {
  // The program keeps one object and initialises it once per task.
  TAlg3 alg;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    TABCOracle oracle(round + 1, 2, 7 + round);
    TThresholdFunction fn;
    alg.Init(8, 6, &oracle, &fn, nullptr);
    EXPECT_TRUE(alg.Run());
    alg.Done();
    EXPECT_TRUE(AgreesOnGrid(fn, 8, 6, [&](int x, int y) { return (round + 1) * x + 2 * y <= 7 + round; }));
  }
  // A task dropped before its end frees what it holds on the next Init.
  const long live = LiveAllocations();
  TABCOracle oracle(1, 1, 3);
  TThresholdFunction fn;
  alg.Init(5, 5, &oracle, &fn, nullptr);
  static_cast<void>(alg.Appeal(Pt(1, 1)));
  alg.Init(5, 5, &oracle, &fn, nullptr);
  alg.Done();
  EXPECT_EQ(LiveAllocations(), live);
}

TEST(FrameworkDeathTest, Failures) {
  struct Case {
    const char* name;
    std::function<void()> op;
    int code;
  };
  const Case cases[] = {
      {"appeal after OnEnd", [] {
         TABCOracle o(1, 1, 1);
         TThresholdFunction fn;
         TAlg3 a;
         a.Init(3, 3, &o, &fn, nullptr);
         static_cast<void>(a.Run());
         static_cast<void>(a.Appeal(Pt(0, 0)));
       }, 210},
      {"appeal before Init", [] {
         TAlg3 a;
         static_cast<void>(a.Appeal(Pt(0, 0)));
       }, 210},
      {"the 65536th appeal", [] {
         TABCOracle o(1, 1, 1);
         TThresholdFunction fn;
         TDecipheringAlg a(3, 3, &o, &fn, nullptr);
         for (long i = 0; i < 65536; ++i) static_cast<void>(a.Appeal(Pt(0, 0)));
       }, 201},
      {"a point whose row overflows", [] {
         TABCOracle o(0, 0, 0);
         TThresholdFunction fn;
         TDecipheringAlg a(3, 3, &o, &fn, nullptr);
         static_cast<void>(a.Appeal(Pt(INT32_MIN, 0)));
       }, 215},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(c.op(), testing::ExitedWithCode(c.code), "Runtime error");
  }
}

// Memory that runs out in the double description or while an answer is
// written down stops the program with 203, whichever allocation fails (one
// alone, the others succeed): the answer's own row, a row of the skeleton,
// the new column of the incidence, the dual skeleton at the end.
TEST(FrameworkDeathTest, ExhaustedMemoryStopsWith203) {
  struct Case {
    const char* name;
    bool append;
    int appeals;  // the failures start after these appeals (-1: before Init)
  } cases[] = {
      {"Init", true, -1},
      {"the first answer", true, 0},
      {"a later answer, appended", true, 6},
      {"a later answer, recomputed", false, 6},
      {"the end", true, 1000},
  };
  for (const auto& c : cases) {
    for (const long first : {1L, 2L, 3L, 5L}) {
      SCOPED_TRACE(testing::Message() << c.name << ", allocation " << first << " fails");
      EXPECT_EXIT(
          {
            TScopedSpeedTrick way(&TSpeedTricks::AppendAnswers, c.append);
            TABCOracle o(2, 3, 12);
            TThresholdFunction fn;
            TDecipheringAlg a;
            if (c.appeals < 0) FailAllocAt(first);
            a.Init(10, 10, &o, &fn, nullptr);
            int appeals = 0;
            for (std::int32_t x = 0; x < 10 && appeals < c.appeals; ++x)
              for (std::int32_t y = 0; y < 10 && appeals < c.appeals; ++y, ++appeals)
                static_cast<void>(a.Appeal(Pt(x, y)));
            FailAllocAt(first);
            if (c.appeals >= 1000) {
              a.OnEnd();
              std::_Exit(0);
            }
            for (std::int32_t x = 0; x < 10; ++x) static_cast<void>(a.Appeal(Pt(x, 9 - x)));
            std::_Exit(0);
          },
          testing::ExitedWithCode(203), "Runtime error 203");
    }
  }
}

TEST(FrameworkDeathTest, ReportSurvivesAStopInALaterTask) {
  // The report of a finished task is flushed when a later task stops the program.
  const std::string path = testing::TempDir() + "alg3_survive.txt";
  EXPECT_EXIT(
      {
        TText out;
        if (out.Rewrite(path) != 0) std::_Exit(3);
        TABCOracle good(2, 3, 12);
        TThresholdFunction fn;
        TAlg3 alg;
        alg.Init(10, 10, &good, &fn, &out);
        static_cast<void>(alg.Run());
        alg.Done();
        TABCOracle bad(INT32_MAX, 0, 0);
        alg.Init(10, 10, &bad, &fn, &out);
        static_cast<void>(alg.Run());
      },
      testing::ExitedWithCode(215), "Runtime error 215");
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const std::string head = kFunction + "2x +3y \xF3 12\r\n" + kQuestions + "14\r\n";
  EXPECT_EQ(bytes.substr(0, head.size()), head);
  EXPECT_NE(bytes.find("      2      3      1\r\n"), std::string::npos);
  std::remove(path.c_str());
}

// Memory that runs out in the containers while a function is deciphered, as
// the programs meet it (they stop on exhausted memory, platform/RunError.h):
// the run stops with 203 at whichever allocation finds none, where it used to
// go on with a matrix short of a row (a wrong function, or a misleading 215).
TEST(FrameworkDeathTest, ExhaustedMemoryInTheContainersStopsWith203) {
  for (const long n : {1L, 3L, 10L, 30L, 100L}) {
    SCOPED_TRACE(testing::Message() << "memory exhausted from allocation " << n << " on");
    EXPECT_EXIT(
        {
          StopOnExhaustedMemory();
          TABCOracle oracle(2, 3, 12);
          TThresholdFunction fn;
          TAlg3 alg;
          alg.Init(10, 10, &oracle, &fn, nullptr);
          FailAllocFrom(n);
          static_cast<void>(alg.Run());
          std::_Exit(0);
        },
        testing::ExitedWithCode(203), "^Runtime error 203: heap overflow error\n$");
  }
}

// InitByCone on hand-made matrices.
UMatrix Matrix(std::int16_t columns, std::vector<std::vector<std::int32_t>> rows) {
  UMatrix m = NewLongMatrix(columns);
  for (auto& r : rows) {
    EXPECT_EQ(m->InsTheRow(static_cast<std::int16_t>(m->GetM() + 1), r.data()), 1);
  }
  return m;
}

TEST(ThresholdFunction, CoefficientChoice) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::int32_t>> rays;
    bool known;
    std::int32_t a, b, c;
  };
  const Case cases[] = {
      {"equal |C|: the first ray wins", {{1, 2, 3, 1}, {4, 5, -3, 2}}, true, 1, 2, 3},
      {"equal |C| the other way round", {{4, 5, -3, 2}, {1, 2, 3, 1}}, true, 4, 5, -3},
      {"D = 0 is never chosen", {{9, 9, 0, 0}, {1, 1, 5, 1}}, true, 1, 1, 5},
      {"negative C competes by |C|", {{7, 7, 3, 1}, {1, 1, -2, 1}}, true, 1, 1, -2},
      {"negative D is never chosen", {{1, 1, 0, -1}, {2, 2, 9, 3}}, true, 2, 2, 9},
      {"no ray with D > 0", {{1, 0, 0, 0}, {0, 1, 0, 0}}, false, 11, 12, 13},
      {"no rays at all", {}, false, 11, 12, 13},
      {"the largest |C|", {{1, 0, INT32_MAX, 1}, {1, 1, INT32_MIN + 1, 1}}, true, 1, 0, INT32_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TThresholdFunction fn;
    fn.InitByABC(0, 0, 11, 12, 13);
    fn.InitByCone(4, 5, {Matrix(4, {}), Matrix(4, c.rays), Matrix(1, {}), Matrix(3, {}), Matrix(3, {})});
    EXPECT_EQ(fn.ABCAreKnown, c.known);
    EXPECT_EQ(std::tie(fn.A, fn.B, fn.C), std::tie(c.a, c.b, c.c));
    EXPECT_EQ(std::tie(fn.K1, fn.K2), std::make_tuple(4, 5));
  }
}

TEST(ThresholdFunction, ExtremeZerosAreTheHullVertices) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::int32_t>> zeros;
    std::set<std::vector<std::int32_t>> extreme;
  };
  const Case cases[] = {
      {"triangle with inner and edge points",
       {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 1, 0}, {0, 1, 0}},
       {{0, 0, 1}, {2, 0, 1}, {0, 2, 1}}},
      {"square", {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {3, 3, 0}, {1, 2, 0}},
       {{0, 0, 1}, {3, 0, 1}, {0, 3, 1}, {3, 3, 1}}},
      {"none", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TThresholdFunction fn;
    fn.InitByCone(4, 4, {Matrix(4, {}), Matrix(4, {}), Matrix(1, {}), Matrix(3, {{5, 5, 1}}),
                  Matrix(3, c.zeros)});
    const auto rows = Rows(*fn.ExtremeZeros);
    EXPECT_EQ(std::set<std::vector<std::int32_t>>(rows.begin(), rows.end()), c.extreme);
    EXPECT_EQ(Rows(*fn.ExtremeOnes), (std::vector<std::vector<std::int32_t>>{{5, 5, 1}}));
  }
}

// The hull of the true points is reduced when it is first read, wherever the
// bound shows that this cannot stop with 215: the same rows, order and
// storage as when it is reduced at once. Points within a 12 x 12 box that
// span the plane wait; a larger box, points on one line and two points are
// reduced at once; every read sees the reduced matrix.
TEST(ThresholdFunction, HullOnReadIsTheHullReducedAtOnce) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::int32_t>> zeros;
    bool waits;
  } cases[] = {
      {"a triangle", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 1, 0}}, true},
      {"the corners of 12 x 12", {{0, 0, 0}, {11, 0, 0}, {0, 11, 0}, {11, 11, 0}, {5, 6, 0}}, true},
      {"negative coordinates", {{-5, -5, 0}, {5, -5, 0}, {0, 5, 0}, {-1, 0, 0}}, true},
      {"the corners of 13 x 13", {{0, 0, 0}, {12, 0, 0}, {0, 12, 0}, {12, 12, 0}}, false},
      {"a long thin box", {{0, 0, 0}, {99, 0, 0}, {0, 1, 0}, {99, 1, 0}}, true},
      {"points on one line", {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}}, false},
      {"two points", {{0, 0, 0}, {1, 0, 0}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TThresholdFunction now, onRead;
    {
      TScopedSpeedTrick trick(&TSpeedTricks::HullOnRead, false);
      now.InitByCone(4, 4, {Matrix(4, {}), Matrix(4, {}), Matrix(1, {}), Matrix(3, {}), Matrix(3, c.zeros)});
    }
    onRead.InitByCone(4, 4, {Matrix(4, {}), Matrix(4, {}), Matrix(1, {}), Matrix(3, {}), Matrix(3, c.zeros)});
    EXPECT_FALSE(now.ExtremeZeros.Pending());
    EXPECT_EQ(onRead.ExtremeZeros.Pending(), c.waits);
    EXPECT_EQ(Rows(*onRead.ExtremeZeros), Rows(*now.ExtremeZeros));
    EXPECT_FALSE(onRead.ExtremeZeros.Pending());
    EXPECT_EQ(onRead.ExtremeZeros->GetMLimit(), now.ExtremeZeros->GetMLimit());
    EXPECT_EQ(onRead.ExtremeZeros->GetNLimit(), now.ExtremeZeros->GetNLimit());
  }
  // Random sets in boxes up to the largest the bound allows, both ways.
  std::mt19937 gen(1212);
  for (int k = 0; k < 400; ++k) {
    const std::int32_t w = 1 + static_cast<std::int32_t>(gen() % 12), h = 1 + static_cast<std::int32_t>(gen() % 12);
    std::vector<std::vector<std::int32_t>> zeros(3 + gen() % 20);
    for (auto& p : zeros) p = {static_cast<std::int32_t>(gen() % static_cast<unsigned>(w)) - w / 2,
                               static_cast<std::int32_t>(gen() % static_cast<unsigned>(h)), 0};
    TThresholdFunction now, onRead;
    {
      TScopedSpeedTrick trick(&TSpeedTricks::HullOnRead, false);
      now.InitByCone(4, 4, {Matrix(4, {}), Matrix(4, {}), Matrix(1, {}), Matrix(3, {}), Matrix(3, zeros)});
    }
    onRead.InitByCone(4, 4, {Matrix(4, {}), Matrix(4, {}), Matrix(1, {}), Matrix(3, {}), Matrix(3, zeros)});
    ASSERT_EQ(Rows(*onRead.ExtremeZeros), Rows(*now.ExtremeZeros)) << "set " << k;
  }
}

// Points whose hull overflows the 32-bit arithmetic stop the program at the
// end of the deciphering, as they always have: they are reduced at once.
TEST(ThresholdFunctionDeathTest, AHullThatOverflowsStopsAtOnce) {
  EXPECT_EXIT(
      {
        TThresholdFunction fn;
        fn.InitByCone(4, 4, {Matrix(4, {}), Matrix(4, {}), Matrix(1, {}), Matrix(3, {}),
                      Matrix(3, {{0, 0, 0}, {2000000000, 0, 0}, {0, 2000000000, 0}, {3, 1999999999, 0}})});
        std::_Exit(0);
      },
      testing::ExitedWithCode(215), "Runtime error 215");
}

TEST(ThresholdFunction, SecondInitByConeFreesTheFirstSet) {
  const long live = LiveAllocations();
  {
    TThresholdFunction fn;
    fn.InitByCone(4, 4, {Matrix(4, {{0, 0, 0, 1}}), Matrix(4, {{1, 1, 2, 1}}), Matrix(1, {{1}}),
                  Matrix(3, {{1, 1, 1}}), Matrix(3, {{0, 0, 0}})});
    const long afterFirst = LiveAllocations();
    fn.InitByCone(4, 4, {Matrix(4, {{0, 0, 0, 1}}), Matrix(4, {{1, 2, 2, 1}}), Matrix(1, {{1}}),
                  Matrix(3, {{1, 1, 1}}), Matrix(3, {{0, 0, 0}})});
    EXPECT_EQ(LiveAllocations(), afterFirst);
    EXPECT_EQ(std::tie(fn.A, fn.B, fn.C), std::make_tuple(1, 2, 2));
    // A function with coefficients only holds no matrices.
    fn.InitByABC(3, 3, 1, 1, 1);
    EXPECT_EQ(fn.Cone, nullptr);
    EXPECT_EQ(LiveAllocations(), live);
  }
  EXPECT_EQ(LiveAllocations(), live);
}

TEST(ThresholdFunctionDeathTest, MissingMatrixStops) {
  EXPECT_EXIT(
      {
        TThresholdFunction fn;
        fn.InitByCone(4, 4, {Matrix(4, {}), nullptr, Matrix(1, {}), Matrix(3, {}), Matrix(3, {})});
      },
      testing::ExitedWithCode(210), "Runtime error 210");
  const auto hugeGrid = [] {
    std::int32_t a, b, c;
    RandomCoefficients(65536, 65536, a, b, c);
  };
  EXPECT_EXIT(hugeGrid(), testing::ExitedWithCode(215), "Runtime error 215");
}

TEST(ThresholdFunction, RandomCoefficientsRanges) {
  std::mt19937 gen(12345);
  struct Case {
    std::int32_t k1, k2;
  };
  const Case cases[] = {{10, 10}, {2, 7}, {100, 3}, {1, 1}, {0, 5}, {5, 0}, {-3, -4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.k1) + "x" + std::to_string(c.k2));
    std::set<std::int32_t> as, bs;
    for (int i = 0; i < 2000; ++i) {
      std::int32_t a = -1, b = -1, cc = -1;
      RandomCoefficients(gen, c.k1, c.k2, a, b, cc);
      EXPECT_GE(a, 0);
      EXPECT_LT(a, std::max(c.k2, 1));
      EXPECT_GE(b, 0);
      EXPECT_LT(b, std::max(c.k1, 1));
      EXPECT_GE(cc, 0);
      EXPECT_LT(cc, (c.k1 > 0 && c.k2 > 0) ? c.k1 * c.k2 : 1);
      as.insert(a);
      bs.insert(b);
    }
    // Every value of a small range turns up.
    if (c.k2 > 0 && c.k2 <= 10) {
      EXPECT_EQ(as.size(), static_cast<std::size_t>(c.k2));
    }
    if (c.k1 > 0 && c.k1 <= 10) {
      EXPECT_EQ(bs.size(), static_cast<std::size_t>(c.k1));
    }
  }
  std::int32_t a, b, c;
  RandomCoefficients(4, 6, a, b, c);  // clock-seeded
  EXPECT_TRUE(a >= 0 && a < 6 && b >= 0 && b < 4 && c >= 0 && c < 24);
}

// The value pattern of A x + B y <= C on the grid, as GridFunctions keeps it.
std::vector<std::uint64_t> Pattern(std::int32_t K1, std::int32_t K2, std::int64_t A, std::int64_t B, std::int64_t C) {
  std::vector<std::uint64_t> zeros(static_cast<std::size_t>((K1 * K2 + 63) / 64), 0);
  for (std::int32_t y = 0; y < K2; ++y)
    for (std::int32_t x = 0; x < K1; ++x)
      if (A * x + B * y <= C) {
        const std::int64_t i = x + static_cast<std::int64_t>(K1) * y;
        zeros[static_cast<std::size_t>(i / 64)] |= std::uint64_t{1} << (i % 64);
      }
  return zeros;
}

// The ranges the game draws from reach every threshold function of the grid,
// checked against the enumeration that knows nothing of them.
TEST(ThresholdFunction, RandomThresholdCoefficientsRangesReachEveryFunction) {
  for (auto [k1, k2] : {std::pair{2, 2}, {3, 3}, {4, 3}, {2, 7}, {5, 5}, {6, 4}, {7, 7}}) {
    SCOPED_TRACE(testing::Message() << k1 << " x " << k2);
    std::set<std::vector<std::uint64_t>> reached;
    for (std::int64_t a = -(k2 - 1); a <= k2 - 1; ++a)
      for (std::int64_t b = -(k1 - 1); b <= k1 - 1; ++b) {
        const std::int64_t least = std::min<std::int64_t>(a * (k1 - 1), 0) + std::min<std::int64_t>(b * (k2 - 1), 0);
        const std::int64_t greatest = std::max<std::int64_t>(a * (k1 - 1), 0) + std::max<std::int64_t>(b * (k2 - 1), 0);
        for (std::int64_t c = least - 1; c <= greatest; ++c) reached.insert(Pattern(k1, k2, a, b, c));
      }
    std::set<std::vector<std::uint64_t>> all;
    for (const GridFunction& f : EnumerateGridFunctions(k1, k2)) all.insert(f.zeros);
    EXPECT_EQ(static_cast<std::int64_t>(all.size()), CountGridFunctions(k1, k2));
    EXPECT_TRUE(reached == all) << reached.size() << " reached of " << all.size();
  }
}

// Drawn with many seeds: coefficients of both signs, within the ranges, and
// on a small grid every threshold function turns up.
TEST(ThresholdFunction, RandomThresholdCoefficientsDrawsBothSignsAndEveryFunction) {
  struct Case {
    std::int32_t k1, k2;
    int draws;
  } cases[] = {{10, 10, 4000}, {100, 100, 4000}, {3, 3, 4000}, {4, 2, 4000}, {2, 2, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.k1 << " x " << c.k2);
    int negA = 0, posA = 0, negB = 0, posB = 0;
    std::set<std::vector<std::uint64_t>> drawn;
    for (int seed = 1; seed <= c.draws; ++seed) {
      std::mt19937 gen(static_cast<std::uint32_t>(seed));
      std::int32_t a = 0, b = 0, cc = 0;
      RandomThresholdCoefficients(gen, c.k1, c.k2, a, b, cc);
      ASSERT_LE(std::abs(a), c.k2 - 1);
      ASSERT_LE(std::abs(b), c.k1 - 1);
      const std::int64_t least = std::min(a * (c.k1 - 1), 0) + std::min(b * (c.k2 - 1), 0);
      const std::int64_t greatest = std::max(a * (c.k1 - 1), 0) + std::max(b * (c.k2 - 1), 0);
      ASSERT_GE(cc, least - 1);
      ASSERT_LE(cc, greatest);
      negA += a < 0;
      posA += a > 0;
      negB += b < 0;
      posB += b > 0;
      if (c.k1 * c.k2 <= 9) drawn.insert(Pattern(c.k1, c.k2, a, b, cc));
    }
    // Each sign of each coefficient about 45 % of the time.
    for (int n : {negA, posA, negB, posB}) EXPECT_GT(n, c.draws / 4);
    if (c.k1 * c.k2 <= 9) {
      EXPECT_EQ(static_cast<std::int64_t>(drawn.size()), CountGridFunctions(c.k1, c.k2));
    }
  }
  std::int32_t a = 0, b = 0, cc = 0;
  RandomThresholdCoefficients(4, 6, a, b, cc);  // clock-seeded
  EXPECT_TRUE(std::abs(a) <= 5 && std::abs(b) <= 3);
}

TEST(ThresholdFunctionDeathTest, RandomThresholdCoefficientsNeedsAGrid) {
  std::mt19937 gen(1);
  std::int32_t a, b, c;
  EXPECT_EXIT(RandomThresholdCoefficients(gen, 0, 5, a, b, c), testing::ExitedWithCode(201), "Runtime error 201");
  EXPECT_EXIT(RandomThresholdCoefficients(gen, 65536, 65536, a, b, c), testing::ExitedWithCode(215),
              "Runtime error 215");
}

}  // namespace
