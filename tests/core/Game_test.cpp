// The teaching-set game: the teaching set of every function on small grids,
// and how TGame counts the player's picks.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "TestSupport.h"
#include "containers/Alloc.h"

namespace {

#ifdef PROBE_SANITIZED
constexpr std::int32_t kMaxSide = 4;
#else
constexpr std::int32_t kMaxSide = 7;
#endif

// A game whose player makes scripted picks and quits when the script ends.
class ScriptedGame : public TGame {
 public:
  std::vector<TPoint> picks;
  std::size_t next = 0;
  std::vector<AppealRecord> appeals;
  std::vector<int> leftAfterPick;
  int onEndCalls = 0;
  void DoAppeal() override {
    if (next >= picks.size()) {
      AlgTerminated = true;
      return;
    }
    static_cast<void>(Appeal(picks[next++]));
    leftAfterPick.push_back(TeachingSetLeft);
  }
  void OnAppeal(TPoint Point, bool TargetAppeal, bool Value) override {
    appeals.push_back({Point, TargetAppeal, Value});
    TGame::OnAppeal(Point, TargetAppeal, Value);
  }
  void OnEnd() override {
    ++onEndCalls;
    TGame::OnEnd();
  }
};

std::vector<TPoint> Points(TLongMatrix& m) {
  std::vector<TPoint> out;
  for (std::int16_t i = 1; i <= m.GetM(); ++i) out.push_back(Pt(m.Get(i, 1), m.Get(i, 2)));
  return out;
}

std::set<std::pair<int, int>> AsSet(TLongMatrix& m) {
  std::set<std::pair<int, int>> s;
  for (TPoint p : Points(m)) s.insert({p.X, p.Y});
  return s;
}

TEST(TeachingSet, EveryFunctionOnSmallGrids) {
  // Known for grids of at least 2 x 2: three or four essential points, and
  // their values alone fix the function on the whole grid.
  std::map<std::size_t, int> sizes;
  for (std::int32_t k1 = 2; k1 <= kMaxSide; ++k1) {
    for (std::int32_t k2 = 2; k2 <= kMaxSide; ++k2) {
      for (const GridFunction& f : EnumerateGridFunctions(k1, k2)) {
        SCOPED_TRACE(std::to_string(k1) + "x" + std::to_string(k2) + " " + std::to_string(f.A) + "x + " +
                     std::to_string(f.B) + "y <= " + std::to_string(f.C));
        TABCOracle target(f.A, f.B, f.C);
        TThresholdFunction fn;
        ScriptedGame game;
        game.Init(k1, k2, &target, &fn, nullptr);
        const std::vector<TPoint> zeros = Points(*game.TeachingSet0), ones = Points(*game.TeachingSet1);
        const std::size_t n = zeros.size() + ones.size();
        ++sizes[n];
        EXPECT_EQ(game.TeachingSetLeft, n);
        EXPECT_TRUE(n == 3 || n == 4) << n << " essential points";
        for (TPoint p : zeros) EXPECT_TRUE(f.ValueZero(k1, p.X, p.Y)) << Str(p);
        for (TPoint p : ones) EXPECT_FALSE(f.ValueZero(k1, p.X, p.Y)) << Str(p);
        game.Done();

        // The framework with only those answers: every teaching point needs the
        // oracle, and then every grid point follows from the cone.
        std::vector<TPoint> script = zeros;
        script.insert(script.end(), ones.begin(), ones.end());
        for (std::int32_t y = 0; y < k2; ++y) {
          for (std::int32_t x = 0; x < k1; ++x) script.push_back(Pt(x, y));
        }
        TABCOracle oracle(f.A, f.B, f.C);
        TThresholdFunction fn2;
        ScriptedAlg alg;
        alg.script = script;
        alg.Init(k1, k2, &oracle, &fn2, nullptr);
        static_cast<void>(alg.Run());
        alg.Done();
        EXPECT_EQ(alg.TargetAppeals, n);
        for (std::size_t i = 0; i < alg.appeals.size(); ++i) {
          const auto& a = alg.appeals[i];
          EXPECT_EQ(a.target, i < n) << Str(a.point);
          EXPECT_EQ(a.value, f.ValueZero(k1, a.point.X, a.point.Y)) << Str(a.point);
        }
      }
    }
  }
  for (auto [n, count] : sizes) std::printf("teaching sets of %zu points: %d\n", n, count);
}

TEST(Game, CountsExactPicksOfTeachingPoints) {
  // 2x + 3y <= 12 on 10 x 10: the teaching set is (6, 0), (0, 4) of value 0
  // and (2, 3), (5, 1) of value 1 (the worked example's final cone).
  TABCOracle target(2, 3, 12);
  TThresholdFunction fn;
  ReportFile report;
  ScriptedGame game;
  game.Init(10, 10, &target, &fn, &report.text);
  EXPECT_EQ(game.TeachingSetLeft, 4);
  using PairSet = std::set<std::pair<int, int>>;
  EXPECT_EQ(AsSet(*game.TeachingSet0), (PairSet{{6, 0}, {0, 4}}));
  EXPECT_EQ(AsSet(*game.TeachingSet1), (PairSet{{2, 3}, {5, 1}}));
  // The silent run left no trace in the game's own counters.
  EXPECT_EQ(game.TotalAppeals, 0);
  EXPECT_EQ(game.TargetAppeals, 0);

  game.picks = {Pt(0, 0),   // exact, not a teaching point: 4
                Pt(6, 0),   // exact teaching point: 3
                Pt(6, 0),   // again, from the cone: 3
                Pt(3, 3),   // exact, not a teaching point: 3
                Pt(0, 4),   // 2
                Pt(2, 3),   // 1
                Pt(5, 1),   // 0: the game is won here
                Pt(9, 9)};  // never picked
  EXPECT_TRUE(game.Run());
  EXPECT_EQ(game.leftAfterPick, (std::vector<int>{4, 3, 3, 3, 2, 1, 0}));
  EXPECT_EQ(game.next, 7u);
  EXPECT_EQ(game.appeals[2], (AppealRecord{Pt(6, 0), false, true}));
  EXPECT_EQ(game.onEndCalls, 1);
  EXPECT_EQ(game.TotalAppeals, 7);
  EXPECT_EQ(game.TargetAppeals, 6);
  game.Done();
  // The report records the picks.
  const std::string bytes = report.Bytes();
  EXPECT_NE(bytes.find(": 7\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("': 6\r\n"), std::string::npos);
  EXPECT_TRUE(AgreesOnGrid(fn, 10, 10, [](int x, int y) { return 2 * x + 3 * y <= 12; }));
}

TEST(Game, QuittingReturnsFalseAndStillEnds) {
  TABCOracle target(2, 3, 12);
  TThresholdFunction fn;
  ReportFile report;
  ScriptedGame game;
  game.Init(10, 10, &target, &fn, &report.text);
  game.picks = {Pt(6, 0), Pt(1, 1)};
  EXPECT_FALSE(game.Run());
  EXPECT_EQ(game.leftAfterPick, (std::vector<int>{3, 3}));
  EXPECT_EQ(game.onEndCalls, 1);
  game.Done();
  EXPECT_FALSE(report.Bytes().empty());
}

TEST(Game, QuittingBeforeAnyPick) {
  // OnEnd on the starting cone, which still has a lineality space.
  TABCOracle target(1, 1, 3);
  TThresholdFunction fn;
  ScriptedGame game;
  game.Init(5, 5, &target, &fn, nullptr);
  EXPECT_FALSE(game.Run());
  EXPECT_EQ(game.onEndCalls, 1);
  game.Done();
}

TEST(Game, ConstantFunctionHasOnlyTruePoints) {
  TABCOracle target(0, 0, 0);
  TThresholdFunction fn;
  ScriptedGame game;
  game.Init(5, 4, &target, &fn, nullptr);
  EXPECT_EQ(game.TeachingSet1->GetM(), 0);
  EXPECT_EQ(AsSet(*game.TeachingSet0), (std::set<std::pair<int, int>>{{0, 0}, {4, 0}, {0, 3}, {4, 3}}));
  game.Done();
}

TEST(Game, InitAgainAfterDoneLeaksNothing) {
  const long live = LiveAllocations();
  ScriptedGame game;
  for (int round = 0; round < 2; ++round) {
    TABCOracle target(1, 2, 5 + round);
    TThresholdFunction fn;
    game.Init(6, 6, &target, &fn, nullptr);
    game.picks = {};
    game.next = 0;
    static_cast<void>(game.Run());
    game.Done();
  }
  EXPECT_EQ(LiveAllocations(), live);
}

TEST(Game, PointInMatrix) {
  UMatrix three = NewLongMatrix(3);
  const std::int32_t rows[][3] = {{1, 2, 9}, {4, 5, 6}, {7, 8, 0}};
  for (const auto& r : rows) ASSERT_EQ(three->InsTheRow(static_cast<std::int16_t>(three->GetM() + 1), r), 1);
  UMatrix empty = NewLongMatrix(2);
  struct Case {
    TPoint p;
    TLongMatrix* m;
    bool in;
  };
  const Case cases[] = {
      {Pt(1, 2), three.get(), true},  {Pt(7, 8), three.get(), true},  {Pt(4, 5), three.get(), true},
      {Pt(2, 9), three.get(), false},  // columns 2 and 3 do not count
      {Pt(5, 4), three.get(), false},  {Pt(0, 0), empty.get(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Str(c.p));
    EXPECT_EQ(PointInMatrix(c.p, c.m), c.in);
  }
}

}  // namespace
