// Lattice points, the coefficient oracle and the lattice helpers of the third
// algorithm.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <functional>
#include <string>

#include "core/Alg3Module.h"
#include "platform/ProgramEnd.h"
#include "platform/RunError.h"

namespace {

TPoint P(std::int32_t x, std::int32_t y) {
  TPoint p;
  p.Assign(x, y);
  return p;
}

// Built by appending: GCC 12 at -O3 takes "(" + std::string for an overlapping
// copy (a -Wrestrict false positive, which -Werror would make a failed build).
std::string Str(TPoint p) {
  std::string s = "(";
  s += std::to_string(p.X);
  s += ", ";
  s += std::to_string(p.Y);
  s += ")";
  return s;
}

// Each case runs its operation in a lambda and compares the result with IsEqual. AssignVector(A,
// B) gives B - A, so (1, 2) to (-3, 7) is (-4, 5). Plus(A, B, K) gives A + K * B: (1, 2) + -2 *
// (3, -1) = (-5, 4). The aliasing cases pass the point itself as an operand.
TEST(Point, Operations) {
  struct Case {
    const char* name;
    std::function<TPoint()> op;
    TPoint expected;
  };
  // Division truncates toward zero: -7 / 2 is -3, and 7 / -2 and -9 / -2 give -3 and 4, not -4 and
  // 5.
  const Case cases[] = {
      {"vector P to P", [] { TPoint v; v.AssignVector(P(3, -4), P(3, -4)); return v; }, P(0, 0)},
      {"vector", [] { TPoint v; v.AssignVector(P(1, 2), P(-3, 7)); return v; }, P(-4, 5)},
      {"plus", [] { TPoint v; v.Plus(P(1, 2), P(3, -1), -2); return v; }, P(-5, 4)},
      {"plus onto itself", [] { TPoint p = P(2, 5); p.Plus(p, P(1, -1), 1); return p; }, P(3, 4)},
      {"plus with itself twice", [] { TPoint p = P(2, 5); p.Plus(p, p, 2); return p; }, P(6, 15)},
      {"mult", [] { TPoint p = P(-3, 4); p.Mult(-2); return p; }, P(6, -8)},
      {"division truncates", [] { TPoint p = P(-7, 7); p.Division(2); return p; }, P(-3, 3)},
      {"division by negative", [] { TPoint p = P(7, -9); p.Division(-2); return p; }, P(-3, 4)},
      {"division min by 1", [] { TPoint p = P(INT32_MIN, 1); p.Division(1); return p; }, P(INT32_MIN, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TPoint got = c.op();
    // Str prints the point actually produced; the trace names the case.
    EXPECT_TRUE(IsEqual(got, c.expected)) << Str(got);
  }
}

TEST(Point, FreeFunctions) {
  // Distance is the squared Euclidean distance: 3 * 3 + 4 * 4 = 25, with no square root taken.
  EXPECT_EQ(Distance(P(0, 0), P(3, 4)), 25);
  EXPECT_EQ(Distance(P(5, -2), P(5, -2)), 0);
  EXPECT_EQ(Distance(P(-1, -1), P(2, 3)), 25);
  // Product is the dot product, 2 * 4 + -3 * 5 = -7; Det is X1 * Y2 - Y1 * X2, so swapping its
  // arguments flips the sign.
  EXPECT_EQ(Product(P(2, -3), P(4, 5)), -7);
  EXPECT_EQ(Det(P(2, 3), P(5, 7)), -1);
  EXPECT_EQ(Det(P(5, 7), P(2, 3)), 1);
  EXPECT_EQ(Det(P(2, -4), P(-3, 6)), 0);  // parallel
  // 46341 * 46340 = 2147441940 still fits below INT32_MAX = 2147483647, while 46341 squared does
  // not; the death test below uses that.
  EXPECT_EQ(Det(P(46341, 0), P(0, 46340)), 46341 * 46340);
  EXPECT_TRUE(IsEqual(P(1, 2), P(1, 2)));
  EXPECT_FALSE(IsEqual(P(1, 2), P(2, 1)));
  TVector4 v{9, 9, 9, 9};
  VectorAssign(v, -1, 2, -3, 4);
  EXPECT_EQ(v, (TVector4{-1, 2, -3, 4}));
  // Det and Distance near the 32-bit limit without overflow.
  EXPECT_EQ(Det(P(INT32_MAX, 0), P(0, 1)), INT32_MAX);
  // 46340 squared is 2147395600, the largest square of a coordinate difference that fits in 32
  // bits.
  EXPECT_EQ(Distance(P(0, 0), P(46340, 0)), 46340 * 46340);
}

// Exit code 215 marks an arithmetic overflow and 200 a division by zero. In "distance sum" each
// square, 1.6e9, fits but their sum 3.2e9 does not. In "det product", 65536 * 32768 = 2^31. In
// "det difference", INT32_MAX - (-1) is one past the limit.
TEST(PointDeathTest, OverflowAndDivisionByZero) {
  struct Case {
    const char* name;
    std::function<void()> op;
    int code;
  };
  const Case cases[] = {
      {"distance beyond 32 bits", [] { (void)Distance(P(0, 0), P(46341, 0)); }, 215},
      {"distance sum", [] { (void)Distance(P(0, 0), P(40000, 40000)); }, 215},
      {"vector difference", [] { TPoint v; v.AssignVector(P(-1, 0), P(INT32_MAX, 0)); }, 215},
      {"det product", [] { (void)Det(P(65536, 0), P(0, 32768)); }, 215},
      {"det difference", [] { (void)Det(P(INT32_MAX, -1), P(1, 1)); }, 215},
      {"product sum", [] { (void)Product(P(INT32_MAX, 1), P(1, 1)); }, 215},
      {"mult", [] { TPoint p = P(1, 1 << 30); p.Mult(2); }, 215},
      {"division by zero", [] { TPoint p = P(1, 1); p.Division(0); }, 200},
      {"division min by -1", [] { TPoint p = P(INT32_MIN, 0); p.Division(-1); }, 215},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // EXPECT_EXIT runs each operation in a child process and matches its exit code and its stderr
    // against "Runtime error".
    EXPECT_EXIT(c.op(), testing::ExitedWithCode(c.code), "Runtime error");
  }
}

TEST(PointDeathTest, PlusKeepsTheNewXWhenYOverflows) {
  // X is stored before Y is computed: the run-time error leaves X changed. A
  // registered output file shows what the point held when the program stopped.
  EXPECT_EXIT(
      {
        static TPoint p;
        p = P(1, INT32_MAX);
        struct Report {
          // The hook captures nothing, so it reaches the point through a static. Plus writes X = 1
          // + 1 = 2 before Y = INT32_MAX + 1 overflows.
          static void Hook() { fprintf(stderr, "X=%d\n", static_cast<int>(p.X)); }
        };
        AtProgramEnd(&Report::Hook);
        p.Plus(p, P(1, 1), 1);
      },
      testing::ExitedWithCode(215), "X=2");
}

// The oracle answers true when A * x + B * y <= C. For (-2, 5, -1) at (3, 1): -6 + 5 = -1, which
// is true. At (2, 1): 1 > -1, which is false.
TEST(Oracle, ABCOracleAnswers) {
  struct Case {
    std::int32_t a, b, c;
    TPoint point;
    bool answer;
  };
  const Case cases[] = {
      {2, 3, 12, P(3, 2), true},    // on the line: value 0
      {2, 3, 12, P(4, 2), false},
      {2, 3, 12, P(0, 0), true},
      {0, 0, 0, P(7, 9), true},     // A = B = 0: the sign of C decides
      {0, 0, -1, P(0, 0), false},
      {1, 0, 3, P(3, 100), true},   // X <= 3
      {1, 0, 3, P(4, 0), false},
      {-2, 5, -1, P(3, 1), true},   // -6 + 5 = -1 <= -1
      {-2, 5, -1, P(2, 1), false},
      {INT32_MAX, 0, INT32_MAX, P(1, 5), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + "x+" + std::to_string(c.b) + "y<=" + std::to_string(c.c) +
                 " at " + Str(c.point));
    TABCOracle o(c.a, c.b, c.c);
    EXPECT_EQ(o.A, c.a);
    EXPECT_EQ(o.B, c.b);
    EXPECT_EQ(o.C, c.c);
    EXPECT_EQ(o.Answer(c.point), c.answer);
    // The repeated call and the call through POracle check that answers do not depend on earlier
    // calls, and that the virtual call gives the same value.
    EXPECT_EQ(o.Answer(c.point), c.answer);  // no state
    POracle base = &o;
    EXPECT_EQ(base->Answer(c.point), c.answer);
  }
}

TEST(OracleDeathTest, OverflowStops) {
  // The three ops overflow in turn: INT32_MAX * 2, then 65536 * 65536 = 2^32, then the sum
  // INT32_MAX + 1.
  const std::function<void()> ops[] = {
      [] { TABCOracle o(INT32_MAX, 0, 0); (void)o.Answer(P(2, 0)); },
      [] { TABCOracle o(0, 65536, 0); (void)o.Answer(P(0, 65536)); },
      [] { TABCOracle o(INT32_MAX, 1, 0); (void)o.Answer(P(1, 1)); },  // the sum
  };
  for (const auto& op : ops) EXPECT_EXIT(op(), testing::ExitedWithCode(215), "Runtime error 215");
}

// DivLow is the floor and DivUp the ceiling of A / B for either sign. INT32_MAX / -2 =
// -1073741823.5 rounds to -1073741824 and -1073741823.
TEST(Lattice, DivLowDivUp) {
  struct Case {
    std::int32_t a, b, low, up;
  };
  const Case cases[] = {
      {-7, 2, -4, -3}, {7, -2, -4, -3}, {-7, -2, 3, 4}, {7, 2, 3, 4},   {6, -3, -2, -2},
      {0, 5, 0, 0},    {0, -5, 0, 0},   {6, 3, 2, 2},   {-6, 3, -2, -2}, {1, 1000, 0, 1},
      {-1, 1000, -1, 0}, {INT32_MIN, 2, -1073741824, -1073741824}, {INT32_MAX, -2, -1073741824, -1073741823},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " / " + std::to_string(c.b));
    EXPECT_EQ(DivLow(c.a, c.b), c.low);
    EXPECT_EQ(DivUp(c.a, c.b), c.up);
  }
  // Independent check against exact 64-bit floor and ceil over a range.
  for (std::int32_t a = -30; a <= 30; ++a) {
    for (std::int32_t b = -7; b <= 7; ++b) {
      if (b == 0) continue;
      // On this small range a double quotient is exact enough to give floor and ceiling directly.
      const double q = static_cast<double>(a) / b;
      EXPECT_EQ(DivLow(a, b), static_cast<std::int32_t>(std::floor(q))) << a << "/" << b;
      EXPECT_EQ(DivUp(a, b), static_cast<std::int32_t>(std::ceil(q))) << a << "/" << b;
    }
  }
  EXPECT_EQ(Sign(-7), -1);
  EXPECT_EQ(Sign(0), 0);
  EXPECT_EQ(Sign(INT32_MAX), 1);
  EXPECT_EQ(Sign(INT32_MIN), -1);
}

TEST(LatticeDeathTest, DivisionByZero) {
  EXPECT_EXIT((void)DivLow(3, 0), testing::ExitedWithCode(200), "Runtime error 200");
  EXPECT_EXIT((void)DivUp(-3, 0), testing::ExitedWithCode(200), "Runtime error 200");
  // A walk parallel to its line never meets it.
  const auto parallelWalk = [] {
    TPoint i, e;
    Intersection(P(0, 5), P(10, 5), P(0, 0), P(1, 0), i, e);
  };
  EXPECT_EXIT(parallelWalk(), testing::ExitedWithCode(200), "Runtime error 200");
}

// Each expected V gives Det(U, V) = 1. For example, U = (3, 5) and V = (1, 2) give 3 * 2 - 5 * 1 =
// 1.
TEST(Lattice, FindSecondVectorInBasis) {
  struct Case {
    TPoint u, v;
  };
  const Case cases[] = {
      {P(1, 0), P(0, 1)},  {P(0, 1), P(-1, 0)}, {P(3, 5), P(1, 2)},   {P(-2, 1), P(-1, 0)},
      {P(2, -3), P(1, -1)}, {P(-1, -1), P(1, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Str(c.u));
    TPoint v;
    FindSecondVectorInBasis(c.u, v);
    EXPECT_TRUE(IsEqual(v, c.v)) << Str(v);
  }
  // Det(U, V) is the gcd of U's coordinates for every small U.
  for (std::int32_t x = -12; x <= 12; ++x) {
    for (std::int32_t y = -12; y <= 12; ++y) {
      if (x == 0 && y == 0) continue;
      TPoint v;
      FindSecondVectorInBasis(P(x, y), v);
      // std::gcd is never negative, so Det(U, V) must be positive as well.
      std::int32_t g = std::gcd(x, y);
      EXPECT_EQ(Det(P(x, y), v), g) << x << "," << y;
    }
  }
}

// Intersection walks from C along U toward the line through A and B. In is the point reached after
// the step count rounded down, and Ext is one step further. In every case here Ext = In + U. From
// (0, 0) along (1, 2), y = 5 is reached at 2.5 steps, which gives (2, 4) and (3, 6).
TEST(Lattice, Intersection) {
  struct Case {
    TPoint a, b, c, u, in, ext;
  };
  const Case cases[] = {
      {P(0, 5), P(10, 5), P(0, 0), P(1, 2), P(2, 4), P(3, 6)},
      // The walk starts on the line: T = 0.
      {P(0, 5), P(10, 5), P(4, 5), P(0, 1), P(4, 5), P(4, 6)},
      // A walk that starts beyond the line comes back: T is negative, rounded down.
      {P(0, 5), P(10, 5), P(3, 9), P(1, -2), P(5, 5), P(6, 3)},
      // A slanted line x + y = 6 from (0, 0) along (1, 1): t = 3 exactly.
      {P(6, 0), P(0, 6), P(0, 0), P(1, 1), P(3, 3), P(4, 4)},
      // x + y = 7: t = 3.5, rounded down.
      {P(7, 0), P(0, 7), P(0, 0), P(1, 1), P(3, 3), P(4, 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Str(c.c) + " along " + Str(c.u));
    TPoint in, ext;
    Intersection(c.a, c.b, c.c, c.u, in, ext);
    EXPECT_TRUE(IsEqual(in, c.in)) << Str(in);
    EXPECT_TRUE(IsEqual(ext, c.ext)) << Str(ext);
  }
}

}  // namespace
