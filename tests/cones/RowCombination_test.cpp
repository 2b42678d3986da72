#include "cones/RowCombination.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "numbers/GCD.h"

namespace {

TEST(CombinationFactorsDeath, TwoZerosDivideByZero) {
  // No caller reaches this: the elimination's pivot and Ostow's negative value
  // are never zero. It is where a zero gcd would surface.
  auto run = [] {
    std::int32_t S = 0;
    std::int32_t T = 0;
    CombinationFactors(0, 0, S, T);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(200), "Runtime error 200");
}

TEST(CombinationFactors, Table) {
  struct {
    std::int32_t B, C, S, T;
  } cases[] = {{2, 1, 2, -1}, {4, -6, 2, 3}, {3, 0, 1, 0}, {5, -5, 1, 1}, {7, 14, 1, -2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.B << ", " << c.C);
    std::int32_t S = 0, T = 0;
    CombinationFactors(c.B, c.C, S, T);
    EXPECT_EQ(S, c.S);
    EXPECT_EQ(T, c.T);
  }
}

// RayGcd is LGcd(VGcd(F_i), VGcd(Q_i)) for a row Q_i = F_i * A^T, in value and
// in its stops.
TEST(RayGcd, AgreesWithTheThreeCalls) {
  std::mt19937 gen(7);
  std::uniform_int_distribution<std::int32_t> item(-6, 6), size(1, 5);
  for (int run = 0; run < 2000; ++run) {
    const int nf = size(gen), nq = size(gen);
    std::vector<std::int32_t> f(static_cast<std::size_t>(nf)), q(static_cast<std::size_t>(nq), 0);
    const std::int32_t scale = run % 3 == 0 ? 1 : item(gen);  // rows with a common factor too
    for (auto& x : f) x = scale * item(gen);
    for (auto& y : q)
      for (const std::int32_t x : f) y += x * item(gen);
    SCOPED_TRACE(run);
    EXPECT_EQ(RayGcd(f.data(), static_cast<std::int16_t>(nf), q.data(), static_cast<std::int16_t>(nq)),
              LGcd(VGcd(f.data(), static_cast<std::int16_t>(nf)), VGcd(q.data(), static_cast<std::int16_t>(nq))));
  }
}

TEST(RayGcdDeath, StopsWhereVGcdOfTheQRowStops) {
  const std::vector<std::int32_t> f = {2, 4};
  const std::vector<std::int32_t> q = {INT32_MIN, 6, 8};
  EXPECT_EXIT(RayGcd(f.data(), 2, q.data(), 3), testing::ExitedWithCode(215), "215");
  EXPECT_EXIT(RayGcd(f.data(), 2, q.data(), 0), testing::ExitedWithCode(201), "201");
  const std::vector<std::int32_t> zero = {0, 0};
  EXPECT_EXIT(RayGcd(zero.data(), 2, q.data(), 3), testing::ExitedWithCode(215), "215");
}

}  // namespace
