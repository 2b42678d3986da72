#include "cones/motzkin.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <climits>

#include "ConeTestUtil.h"
#include "containers/Alloc.h"

using conetest::MakeMatrix;
using conetest::Rows;
using conetest::TRows;

namespace {

struct TOstowCase {
  const char* name;
  int n;
  TRows A;
  int result;
  TRows finalA;
  TRows F;
  TRows Q;
  TRows E;
};

const TOstowCase kOstowCases[] = {
    {"one step, A unchanged", 2, {{1, 0}, {0, 1}, {-1, 1}}, 1, {{1, 0}, {0, 1}, {-1, 1}},
     {{0, 1}, {1, 1}}, {{0, 1, 1}, {1, 1, 0}}, {}},
    {"a redundant row is deleted", 2, {{1, 0}, {0, 1}, {1, 1}}, 1, {{1, 0}, {0, 1}},
     {{1, 0}, {0, 1}}, {{1, 0}, {0, 1}}, {}},
    {"every ray on the wrong side", 2, {{1, 0}, {0, 1}, {-1, -1}}, -3, {{1, 0}, {0, 1}, {-1, -1}},
     {{1, 0}, {0, 1}}, {{1, 0, -1}, {0, 1, -1}}, {}},
    {"the starting cone of the deciphering", 4, {{0, 0, 0, 1}}, 2, {{0, 0, 0, 1}},
     {{0, 0, 0, 1}}, {{1}}, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}},
    {"N independent rows: no step runs", 3, {{1, 1, 0}, {0, 1, 1}, {1, 0, 1}}, 1,
     {{1, 1, 0}, {0, 1, 1}, {1, 0, 1}},
     {{1, 1, -1}, {-1, 1, 1}, {1, -1, 1}}, {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}, {}},
    {"all-zero rows: no rays at the first step", 3, {{0, 0, 0}, {0, 0, 0}}, -3,
     {{0, 0, 0}, {0, 0, 0}}, {}, {}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {"no rows: the whole space is the lineality space", 2, {}, 2, {}, {}, {}, {{1, 0}, {0, 1}}},
    {"a half-plane: one ray and a line", 2, {{1, 1}, {2, 2}}, 2, {{1, 1}},
     {{1, 0}}, {{1}}, {{-1, 1}}},
    {"a line: the rays meet in the lineality space", 2, {{1, 1}, {-1, -1}}, -3, {{1, 1}, {-1, -1}},
     {{1, 0}}, {{1, -1}}, {{-1, 1}}},
    {"a square cone in three dimensions", 3,
     {{1, 0, 1}, {-1, 0, 1}, {0, 1, 1}, {0, -1, 1}}, 1,
     {{1, 0, 1}, {0, 1, 1}, {-1, 0, 1}, {0, -1, 1}},
     {{1, -1, 1}, {-1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
     {{2, 0, 0, 2}, {0, 0, 2, 2}, {2, 2, 0, 0}, {0, 2, 2, 0}}, {}},
};

void PrintTo(const TOstowCase& c, std::ostream* os) { *os << c.name; }

class OstowCases : public ::testing::TestWithParam<TOstowCase> {};

TEST_P(OstowCases, Mode0GivesTheExpectedSkeleton) {
  const TOstowCase& c = GetParam();
  auto A = MakeMatrix(c.A, c.n);
  auto F = conetest::EmptyMatrix();
  auto Q = conetest::EmptyMatrix();
  auto E = conetest::EmptyMatrix();
  EXPECT_EQ(Ostow(A.get(), F.get(), Q.get(), E.get(), 0), c.result);
  EXPECT_EQ(Rows(A.get()), c.finalA);
  EXPECT_EQ(Rows(F.get()), c.F);
  EXPECT_EQ(Rows(Q.get()), c.Q);
  EXPECT_EQ(Rows(E.get()), c.E);
  if (c.result > 0) {
    EXPECT_TRUE(conetest::OstowResultValid(c.A, Rows(A.get()), Rows(F.get()), Rows(Q.get()),
                                           Rows(E.get()), c.n));
  }
}

TEST_P(OstowCases, Mode1GivesTheSameRays) {
  const TOstowCase& c = GetParam();
  auto A = MakeMatrix(c.A, c.n);
  auto F = conetest::EmptyMatrix();
  auto Q = conetest::EmptyMatrix();
  auto E = conetest::EmptyMatrix();
  const int result = Ostow(A.get(), F.get(), Q.get(), E.get(), 1);
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(Rows(E.get()), c.E);
  if (c.result > 0) {
    EXPECT_TRUE(conetest::OstowResultValid(c.A, Rows(A.get()), Rows(F.get()), Rows(Q.get()),
                                           Rows(E.get()), c.n));
    EXPECT_EQ(conetest::RayClasses(c.A, Rows(F.get())), conetest::RayClasses(c.A, c.F));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, OstowCases, ::testing::ValuesIn(kOstowCases),
                         [](const auto& param) { return "case" + std::to_string(param.index); });

// Mode 1 picks the row that leaves the fewest pairs: here the last row (one ray
// on each side of it after the first two rows... none on the negative side)
// comes before the row that would create new rays.
TEST(Ostow, Mode1TakesTheCheapestRowFirst) {
  // After the pivots (1,0,0), (0,1,0), (0,0,1) the rays are the unit vectors.
  // Row 4 (-1,-1,1) has one positive and two negative rays (2 pairs), row 5
  // (1,1,1) none negative (0 pairs): mode 1 swaps row 5 forward and deletes it.
  const TRows a = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, -1, 1}, {1, 1, 1}};
  auto A = MakeMatrix(a, 3);
  auto F = conetest::EmptyMatrix();
  auto Q = conetest::EmptyMatrix();
  auto E = conetest::EmptyMatrix();
  EXPECT_EQ(Ostow(A.get(), F.get(), Q.get(), E.get(), 1), 1);
  EXPECT_EQ(Rows(A.get()), (TRows{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, -1, 1}}));
  EXPECT_TRUE(conetest::OstowResultValid(a, Rows(A.get()), Rows(F.get()), Rows(Q.get()),
                                         Rows(E.get()), 3));
  EXPECT_EQ(conetest::RayClasses(a, Rows(F.get())),
            conetest::RayClasses(a, TRows{{1, 0, 1}, {0, 1, 1}, {0, 0, 1}}));
}

// Only adjacent rays are combined: in the cone over a square the diagonal
// pair (1,1,1), (-1,-1,1) shares no facet, and cutting with x + y >= 0 must
// not create their midpoint (0,0,1), which would not be extreme.
TEST(Ostow, NonAdjacentRaysAreNotCombined) {
  const TRows a = {{1, 0, 1}, {-1, 0, 1}, {0, 1, 1}, {0, -1, 1}, {1, 1, 0}};
  auto A = MakeMatrix(a, 3);
  auto F = conetest::EmptyMatrix();
  auto Q = conetest::EmptyMatrix();
  auto E = conetest::EmptyMatrix();
  EXPECT_EQ(Ostow(A.get(), F.get(), Q.get(), E.get(), 0), 1);
  EXPECT_TRUE(conetest::OstowResultValid(a, Rows(A.get()), Rows(F.get()), Rows(Q.get()),
                                         Rows(E.get()), 3));
  EXPECT_EQ(conetest::RayClasses(a, Rows(F.get())),
            conetest::RayClasses(a, TRows{{1, 1, 1}, {-1, 1, 1}, {1, -1, 1}}));
}

TEST(Ostow, AModeOutsideZeroAndOneWorksAsModeZero) {
  const TRows a = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, -1, 1}, {1, 1, 1}};
  auto A0 = MakeMatrix(a, 3);
  auto A7 = MakeMatrix(a, 3);
  auto F0 = conetest::EmptyMatrix(), Q0 = conetest::EmptyMatrix(), E0 = conetest::EmptyMatrix();
  auto F7 = conetest::EmptyMatrix(), Q7 = conetest::EmptyMatrix(), E7 = conetest::EmptyMatrix();
  EXPECT_EQ(Ostow(A0.get(), F0.get(), Q0.get(), E0.get(), 0), 1);
  EXPECT_EQ(Ostow(A7.get(), F7.get(), Q7.get(), E7.get(), 7), 1);
  EXPECT_EQ(Rows(A0.get()), Rows(A7.get()));
  EXPECT_EQ(Rows(F0.get()), Rows(F7.get()));
  EXPECT_EQ(Rows(Q0.get()), Rows(Q7.get()));
}

// The previous contents of F, Q and E are discarded.
TEST(Ostow, OverwritesItsOutputs) {
  auto A = MakeMatrix({{1, 0}, {0, 1}, {-1, 1}}, 2);
  auto F = MakeMatrix({{9, 9, 9}, {8, 8, 8}}, 3);
  auto Q = MakeMatrix({{5}}, 1);
  auto E = MakeMatrix({{4, 4}}, 2);
  EXPECT_EQ(Ostow(A.get(), F.get(), Q.get(), E.get(), 0), 1);
  EXPECT_EQ(Rows(F.get()), (TRows{{0, 1}, {1, 1}}));
  EXPECT_EQ(Rows(Q.get()), (TRows{{0, 1, 1}, {1, 1, 0}}));
  EXPECT_EQ(E->GetM(), 0);
  EXPECT_EQ(E->GetN(), 2);
}

TEST(Ostow, ShowStateReportsEveryStep) {
  struct {
    TShowState hook;
    const char* expected;
  } cases[] = {{NoState, ""},
               {State, "currentColumn = 3\r\ncurrentColumn = 3\r\ncurrentColumn = 3\r\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    // Rows 3 and 4 are redundant and row 5 cuts: column 3 is visited three times.
    auto A = MakeMatrix({{1, 0}, {0, 1}, {1, 1}, {2, 1}, {-1, 2}}, 2);
    auto F = conetest::EmptyMatrix(), Q = conetest::EmptyMatrix(), E = conetest::EmptyMatrix();
    ShowState = c.hook;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Ostow(A.get(), F.get(), Q.get(), E.get(), 0), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    ShowState = NoState;
    EXPECT_EQ(out, c.expected);
  }
}

TEST(VectorInCone, DecidesFromRaysAndBasis) {
  struct {
    const char* name;
    TRows cone;
    TRows basis;
    std::vector<std::int32_t> v;
    bool expected;
  } cases[] = {
      {"empty skeleton and basis", {}, {}, {5, -3}, true},
      {"zero on every ray and basis vector", {{1, 1}}, {{1, 1}}, {1, -1}, true},
      {"positive on every ray", {{1, 0}, {1, 1}}, {}, {1, 0}, true},
      {"negative on one ray", {{1, 0}, {-1, 1}}, {}, {1, 0}, false},
      {"non-zero on a basis vector", {{1, 0}}, {{0, 1}}, {1, 1}, false},
      {"a basis vector taken with the columns of the skeleton", {{0, 0}}, {{1, 0}}, {0, 1}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto cone = MakeMatrix(c.cone, 2);
    auto basis = MakeMatrix(c.basis, 2);
    EXPECT_EQ(VectorInCone(c.v.data(), cone.get(), basis.get()), c.expected);
  }
}

TEST(OstowDeath, OverflowInACombinationStops) {
  // The elimination passes, but the combination of the rays (1,0) and (0,1)
  // against the row (-65537, 65536) multiplies 65537 by 65536.
  auto run = [] {
    auto A = MakeMatrix({{1, 0}, {0, 1}, {-65537, 65536}}, 2);
    auto F = conetest::EmptyMatrix(), Q = conetest::EmptyMatrix(), E = conetest::EmptyMatrix();
    (void)Ostow(A.get(), F.get(), Q.get(), E.get(), 0);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(215), "Runtime error 215");
}

// The membership sums stop as CheckedAdd(S, CheckedMul(v, r)) does item by
// item: on a product or a partial sum outside the 32-bit range, also when the
// full sum would come back inside it, and not on a sum that is exactly
// INT32_MIN; a row after the first one that rejects the vector is not read.
TEST(OstowDeath, MembershipSumsStopAsTheCheckedSteps) {
  struct {
    const char* name;
    TRows cone;
    std::vector<std::int32_t> v;
    int stop;  // 0: no stop
  } cases[] = {
      {"a partial sum above the range", {{1, 1}}, {INT32_MAX, 1}, 215},
      {"a product outside the range", {{65536, 0}}, {65536, 0}, 215},
      {"a partial sum outside, the sum back inside", {{1, 1, -1}}, {INT32_MAX, 1, 1}, 215},
      {"a negative partial sum below the range", {{1, 1}}, {INT32_MIN, -1}, 215},
      {"a product of the most negative value and -1", {{-1, 0}}, {INT32_MIN, 0}, 215},
      {"products of magnitude 2^62 in a row", {{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN}},
       {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN}, 215},
      {"a sum that is the most negative value", {{1, 1}}, {INT32_MIN + 1, -1}, 0},
      {"four items: the third partial sum above the range, the sum back inside", {{1, 1, 1, -1}},
       {INT32_MAX - 1, 1, 1, 1}, 215},
      {"four items: a product outside the range in the last place", {{0, 0, 0, 65536}}, {0, 0, 0, 65536}, 215},
      {"four items: a sum that is the most negative value", {{1, 1, 1, 1}}, {INT32_MIN + 3, -1, -1, -1}, 0},
      {"an overflow in a row after a rejecting one", {{-1, 0}, {1, 1}}, {1, INT32_MAX}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = [&] {
      auto cone = MakeMatrix(c.cone, static_cast<std::int16_t>(c.v.size()));
      auto basis = MakeMatrix({}, static_cast<std::int16_t>(c.v.size()));
      (void)VectorInCone(c.v.data(), cone.get(), basis.get());
      std::exit(0);
    };
    if (c.stop != 0) {
      EXPECT_EXIT(run(), ::testing::ExitedWithCode(c.stop), "Runtime error 215");
    } else {
      EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
    }
  }
}

}  // namespace

// The cone over the polygon with the vertices (x, x^2) for x = -6..6 and
// (0, 50), followed by the cut y <= z, which removes eleven of its fourteen
// rays at once (the working sets must grow past their first ten places).
TRows ParabolaConeWithCut() {
  std::vector<std::vector<long long>> v;
  for (long long x = -6; x <= 6; ++x) v.push_back({x, x * x, 1});
  v.push_back({0, 50, 1});
  TRows rows;
  for (std::size_t k = 0; k < v.size(); ++k) {
    const auto& a = v[k];
    const auto& b = v[(k + 1) % v.size()];
    std::vector<long long> c = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                a[0] * b[1] - a[1] * b[0]};
    const auto& o = v[(k + 2) % v.size()];
    if (c[0] * o[0] + c[1] * o[1] + c[2] * o[2] < 0)
      for (auto& x : c) x = -x;
    rows.push_back(conetest::PrimitiveOf(c));
  }
  rows.push_back({0, -1, 1});
  return rows;
}

TEST(Ostow, ParabolaConeWithCut) {
  const TRows a = ParabolaConeWithCut();
  auto A = MakeMatrix(a, 3);
  auto F = conetest::EmptyMatrix(), Q = conetest::EmptyMatrix(), E = conetest::EmptyMatrix();
  EXPECT_EQ(Ostow(A.get(), F.get(), Q.get(), E.get(), 0), 1);
  EXPECT_TRUE(conetest::OstowResultValid(a, Rows(A.get()), Rows(F.get()), Rows(Q.get()),
                                         Rows(E.get()), 3));
  // Only the vertices with x^2 <= 1 are left; the cut meets the polygon's
  // edges in them.
  EXPECT_EQ(Rows(F.get()), (TRows{{-1, 1, 1}, {0, 0, 1}, {1, 1, 1}}));
}

// Running out of memory at any single allocation of a call: Ostow (and the
// elimination inside it) returns -2, or, when the failing allocation was not
// one of the call's, the same result as without a failure; nothing leaks.
TEST(Ostow, ExhaustedMemoryAtEveryAllocationGivesMinusTwo) {
  struct {
    const char* name;
    int n;
    TRows A;
    std::uint8_t mode;
  } cases[] = {
      {"cuts, a redundant row, mode 0", 3,
       {{1, 0, 1}, {-1, 0, 1}, {0, 1, 1}, {0, -1, 1}, {1, 1, 0}, {2, 0, 2}}, 0},
      {"the same in mode 1", 3, {{1, 0, 1}, {-1, 0, 1}, {0, 1, 1}, {0, -1, 1}, {1, 1, 0}, {2, 0, 2}}, 1},
      {"a lineality space and a negative pivot", 4, {{0, -1, 0, 1}, {0, 0, 0, 1}, {0, 1, 0, 1}}, 0},
      {"a collapse", 2, {{1, 0}, {0, 1}, {-1, -1}}, 0},
      {"many rays: the working sets grow", 4,
       {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {1, 1, -1, 1}, {-1, 1, 1, 1},
        {1, -1, 1, 1}, {1, 1, 1, -1}, {2, -1, -1, 3}, {-1, 2, 3, -1}, {3, 3, -2, -1}}, 1},
      {"pivots other than 1", 3, {{2, 1, 0}, {1, 3, 1}, {0, 1, 2}, {-1, 1, 1}}, 0},
      {"eleven rays cut at once", 3, ParabolaConeWithCut(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto A0 = MakeMatrix(c.A, c.n);
    auto F0 = conetest::EmptyMatrix(), Q0 = conetest::EmptyMatrix(), E0 = conetest::EmptyMatrix();
    const int expected = Ostow(A0.get(), F0.get(), Q0.get(), E0.get(), c.mode);
    ASSERT_NE(expected, -2);
    bool reachedTheEnd = false;
    for (long n = 1; n < 20000 && !reachedTheEnd; ++n) {
      SCOPED_TRACE(testing::Message() << "allocation " << n << " fails");
      const long before = LiveAllocations();
      {
        auto A = MakeMatrix(c.A, c.n);
        auto F = conetest::EmptyMatrix(), Q = conetest::EmptyMatrix(), E = conetest::EmptyMatrix();
        FailAllocAt(n);
        const int result = Ostow(A.get(), F.get(), Q.get(), E.get(), c.mode);
        FailAllocAt(0);
        if (result != -2) {
          ASSERT_EQ(result, expected);
          EXPECT_EQ(Rows(A.get()), Rows(A0.get()));
          EXPECT_EQ(Rows(F.get()), Rows(F0.get()));
          EXPECT_EQ(Rows(Q.get()), Rows(Q0.get()));
          EXPECT_EQ(Rows(E.get()), Rows(E0.get()));
          reachedTheEnd = true;
        }
      }
      ASSERT_EQ(LiveAllocations(), before);
    }
    EXPECT_TRUE(reachedTheEnd);
  }
}

namespace {

// Many inequalities: x0 + t x1 + t^2 x2 >= 0 for t = 0..69. The extreme rays
// are the normals of the planes through neighbouring points of the parabola,
// (t(t+1), -(2t+1), 1) for t = 0..68, and the closing one (0, 69, -1). More than
// 64 inequalities are processed, so the adjacency test also runs on rows too
// long for a single word of zero flags.
TEST(Ostow, ManyInequalitiesAroundAParabola) {
  constexpr int kLast = 69;
  TRows a;
  for (long long t = 0; t <= kLast; ++t) a.push_back({1, t, t * t});
  TRows expected;
  for (long long t = 0; t < kLast; ++t) expected.push_back({t * (t + 1), -(2 * t + 1), 1});
  expected.push_back({0, kLast, -1});
  for (const std::uint8_t mode : std::initializer_list<std::uint8_t>{0, 1}) {
    SCOPED_TRACE(static_cast<int>(mode));
    auto A = MakeMatrix(a, 3);
    auto F = conetest::EmptyMatrix(), Q = conetest::EmptyMatrix(), E = conetest::EmptyMatrix();
    ASSERT_EQ(Ostow(A.get(), F.get(), Q.get(), E.get(), mode), 1);
    EXPECT_EQ(conetest::SortedPrimitive(Rows(F.get())), conetest::SortedPrimitive(expected));
    EXPECT_TRUE(conetest::OstowResultValid(a, Rows(A.get()), Rows(F.get()), Rows(Q.get()),
                                           Rows(E.get()), 3));
  }
}

}  // namespace
