#include "numbers/GCD.h"

#include <gtest/gtest.h>

#include <climits>
#include <numeric>
#include <random>
#include <vector>

namespace {

struct GcdCase {
  std::int32_t u, v, want;
};

TEST(LGcd, Table) {
  const GcdCase cases[] = {
      {-12, 18, 6},        {0, -7, 7},          {0, 0, 0},           {7, 0, 7},
      {1, 1, 1},           {-1, -1, 1},         {17, 5, 1},          {48, -180, 12},
      {INT32_MAX, INT32_MAX, INT32_MAX},        {INT32_MAX, 0, INT32_MAX},
      {INT32_MIN + 1, -1, 1},                   {1 << 30, 1 << 20, 1 << 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.u << ", " << c.v);
    EXPECT_EQ(LGcd(c.u, c.v), c.want);
    EXPECT_EQ(LGcd(c.v, c.u), c.want);
  }
}

// Every pair from a grid of small values and of large ones with shared powers
// of two and odd factors agrees with the library's gcd.
TEST(LGcd, AgreesWithStdGcd) {
  std::vector<std::int32_t> values;
  for (std::int32_t v = -40; v <= 40; ++v) values.push_back(v);
  for (const std::int32_t v : {INT32_MAX, INT32_MIN + 1, 3 << 28, -(5 << 27), 1 << 30, 999999937, 2 * 3 * 5 * 7 * 11 * 13 * 17 * 19 * 23})
    values.push_back(v);
  for (const std::int32_t u : values) {
    for (const std::int32_t v : values) {
      ASSERT_EQ(LGcd(u, v), std::gcd(u, v)) << u << ", " << v;
    }
  }
}

TEST(LGcdDeath, MostNegativeOverflows) {
  EXPECT_EXIT(LGcd(INT32_MIN, 0), testing::ExitedWithCode(215), "215");
  EXPECT_EXIT(LGcd(6, INT32_MIN), testing::ExitedWithCode(215), "215");
}

// The 128-bit overloads: the same results where 32 bits suffice, exact beyond.
TEST(LGcd, Table128) {
  const TInt128 two100 = TInt128{1} << 100;
  struct Case {
    TInt128 u, v, want;
  };
  const Case cases[] = {
      {-12, 18, 6},
      {0, 0, 0},
      {TInt128{INT32_MIN}, 0, TInt128{1} << 31},  // no overflow at 128 bits
      {two100 * 3, two100 * 5, two100},
      {kInt128Max, 0, kInt128Max},
      {kInt128Max, kInt128Max - 1, 1},
      {-(two100 * 7 * 11), two100 * 11 * 13, two100 * 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<double>(c.u) << ", " << static_cast<double>(c.v));
    EXPECT_TRUE(LGcd(c.u, c.v) == c.want);
    EXPECT_TRUE(LGcd(c.v, c.u) == c.want);
  }
  for (std::int32_t u = -30; u <= 30; ++u) {
    for (std::int32_t v = -30; v <= 30; ++v) ASSERT_TRUE(LGcd(TInt128{u}, TInt128{v}) == LGcd(u, v)) << u << ", " << v;
  }
  const std::vector<TInt128> row = {two100 * 6, -two100 * 10, two100 * 4};
  EXPECT_TRUE(VGcd(row.data(), 3) == two100 * 2);
}

TEST(LGcdDeath, MostNegative128Overflows) {
  EXPECT_EXIT(LGcd(kInt128Min, TInt128{0}), testing::ExitedWithCode(215), "215");
  const std::vector<TInt128> row = {kInt128Min, 4, 8};
  EXPECT_EXIT(VGcd(row.data(), 3), testing::ExitedWithCode(215), "215");
}

struct VGcdCase {
  std::vector<std::int32_t> items;
  std::int32_t want;
};

TEST(VGcd, Table) {
  const VGcdCase cases[] = {
      {{4, 6, 9}, 1}, {{0, 0}, 0}, {{0, -5}, 5}, {{-5}, 5}, {{0}, 0},
      {{12, 18, 6}, 6}, {{-8, 0, 12}, 4}, {{7, 14, -21, 28}, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.items.size() << " first " << c.items[0]);
    // Indexed from 1, as a matrix row is.
    EXPECT_EQ(VGcd(c.items.data(), static_cast<std::int16_t>(c.items.size())), c.want);
  }
}

// The scan starts at the last entry and stops at 1: entries before the point
// where the running value reaches 1 are never looked at, so even INT32_MIN
// there does not overflow.
TEST(VGcd, StopsAtOneFromTheEnd) {
  std::vector<std::int32_t> p = {INT32_MIN, 4, 6, 9};
  EXPECT_EQ(VGcd(p.data(), 4), 1);
}

// Arrays without -2147483648 against the gcd of all their magnitudes, the
// running value reaching 1 early or never.
TEST(VGcd, AgreesWithTheGcdOfAllItems) {
  std::mt19937 gen(5);
  const std::int32_t scales[] = {1, 2, 6, 1 << 20, 999999937};
  for (int k = 0; k < 2000; ++k) {
    const std::int32_t scale = scales[k % 5];
    std::uniform_int_distribution<std::int32_t> item(-(INT32_MAX / scale), INT32_MAX / scale);
    std::vector<std::int32_t> p(1 + static_cast<std::size_t>(gen() % 7));
    std::int32_t want = 0;
    for (auto& v : p) {
      v = (gen() % 4 == 0 ? 0 : item(gen) % 50) * scale;
      want = std::gcd(want, v);
    }
    ASSERT_EQ(VGcd(p.data(), static_cast<std::int16_t>(p.size())), want);
  }
}

TEST(VGcdDeath, OverflowAndEmpty) {
  std::vector<std::int32_t> p = {INT32_MIN, 4, 8};
  EXPECT_EXIT(VGcd(p.data(), 3), testing::ExitedWithCode(215), "215");
  std::vector<std::int32_t> q = {INT32_MIN};
  EXPECT_EXIT(VGcd(q.data(), 1), testing::ExitedWithCode(215), "215");
  EXPECT_EXIT(VGcd(q.data(), 0), testing::ExitedWithCode(201), "201");
}

}  // namespace
