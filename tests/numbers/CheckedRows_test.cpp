// The row-wise checked arithmetic: the combination of two rows and its stops,
// the exact division against integer division in every rounding mode.
#include "numbers/CheckedRows.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

namespace {

TEST(HoldsMinimum, FindsItAnywhere) {
  const std::vector<std::int32_t> rows[] = {{}, {1, 2, 3}, {INT32_MIN}, {0, INT32_MIN + 1, INT32_MAX}, {5, 6, INT32_MIN}};
  const bool want[] = {false, false, true, false, true};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(HoldsMinimum(rows[k].data(), static_cast<int>(rows[k].size())), want[k]) << k;
}

// Each out item is a1 times the r1 item plus a2 times the r2 item, over the first n items; for
// example the first item is 1*1 + 1*4 = 5.
TEST(CheckedCombineRows, ExactInRangeAndIntoEitherRow) {
  const std::vector<std::int32_t> r1 = {1, -2, 3, INT32_MAX, INT32_MIN, 0};
  const std::vector<std::int32_t> r2 = {4, 5, -6, -1, 1, 7};
  std::vector<std::int32_t> out(6);
  CheckedCombineRows(out.data(), 1, r1.data(), 1, r2.data(), 6);
  EXPECT_EQ(out, (std::vector<std::int32_t>{5, 3, -3, INT32_MAX - 1, INT32_MIN + 1, 7}));
  std::vector<std::int32_t> a = r2;
  // Only three items are written: 3*4 - 2*1 = 10, 3*5 - 2*(-2) = 19 and 3*(-6) - 2*3 = -24, so the
  // last three items of a keep their old values.
  CheckedCombineRows(a.data(), 3, a.data(), -2, r1.data(), 3);  // into the first row itself
  EXPECT_EQ(a, (std::vector<std::int32_t>{10, 19, -24, -1, 1, 7}));
  std::vector<std::int32_t> b = r1;
  // With n = 2 the first two items become 2*4 + 1 = 9 and 2*5 - 2 = 8; the rest of b stays as r1
  // was.
  CheckedCombineRows(b.data(), 2, r2.data(), 1, b.data(), 2);  // into the second
  EXPECT_EQ(b, (std::vector<std::int32_t>{9, 8, 3, INT32_MAX, INT32_MIN, 0}));
}

// Each case puts its values in item 1 of rows whose item 0 is 1, and expects the process to exit
// with code 215 and print "Runtime error 215".
TEST(CheckedCombineRowsDeath, AnOverflowAnywhereStops) {
  struct Case {
    const char* name;
    std::int32_t a1, x, a2, y;
  } cases[] = {
      {"first product", 2, INT32_MAX, 0, 0},
      {"second product", 1, 0, -65536, 65536},
      {"sum", 1, INT32_MAX, 1, 1},
      {"sum below the range", 1, INT32_MIN, -1, 1},
      {"both products out of range, their sum in it", 65536, 65536, -65536, 65536},
      {"-1 times -2147483648", -1, INT32_MIN, 0, 5},
      {"the square of -2147483648, twice (the sum leaves 64 bits too)", INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
      {"a sum of 2^31 from two products of 2^30", 1, 1 << 30, 1, 1 << 30},
  };
  // The case where 65536 * 65536 and -65536 * 65536 cancel to 0 expects a stop, so each product is
  // checked on its own and not only the final sum; the last case is exactly one past INT32_MAX,
  // 2^30 + 2^30 = 2^31.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t r1[] = {1, c.x}, r2[] = {1, c.y};
    std::int32_t out[2];
    EXPECT_EXIT(CheckedCombineRows(out, c.a1, r1, c.a2, r2, 2), testing::ExitedWithCode(215), "Runtime error 215");
  }
}

// The result tells whether some item is -2147483648, however it came about;
// the items agree with the item-by-item checked operations.
TEST(CheckedCombineRows, TellsWhetherAnItemIsTheMinimum) {
  // The rows are {1, x, 2} and {0, y, -1}, so item 0 is a1 and item 2 is 2*a1 - a2; these stay in
  // range for every case, and item 1 decides the result.
  struct Case {
    const char* name;
    std::int32_t a1, x, a2, y;
    bool minimum;
  } cases[] = {
      {"in range, no minimum", 3, -7, -5, 11, false},
      {"a product that is the minimum", 2, -(1 << 30), 7, 0, true},
      {"a sum that is the minimum", 1, -(1 << 30), -1, 1 << 30, true},
      {"the minimum taken as it is", 1, INT32_MIN, 0, 123, true},
      {"one above the minimum", 1, INT32_MIN, 1, 1, false},
      {"the largest value", 1, INT32_MAX - 1, 1, 1, false},
  };
  // For example 2 * -(2^30) + 7 * 0 = -2^31, so the product alone reaches the minimum; -(2^30) -
  // 2^30 reaches it only through the sum.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t r1[] = {1, c.x, 2}, r2[] = {0, c.y, -1};
    std::int32_t out[3];
    EXPECT_EQ(CheckedCombineRows(out, c.a1, r1, c.a2, r2, 3), c.minimum);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(out[j], CheckedAdd(CheckedMul(c.a1, r1[j]), CheckedMul(c.a2, r2[j]))) << j;
  }
}

// Every divisor against every item of a mixed set, in each rounding mode.
TEST(TExactDivisor, AgreesWithIntegerDivisionInEveryRoundingMode) {
  // Puts the rounding mode back to nearest even even when an ASSERT leaves the test early.
  struct Restore {
    ~Restore() { std::fesetround(FE_TONEAREST); }
  } restore;
  std::vector<std::int32_t> values = {0, 1, -1, 2, 3, 6, -6, 7, 65536, 46341, 2147418112, INT32_MAX, INT32_MIN + 1,
                                      INT32_MIN, 1 << 30, -(1 << 30), 999999000, 3 * 5 * 7 * 11 * 13 * 17 * 19 * 23};
  std::mt19937 gen(17);
  // Sixty random values across the whole 32-bit range, then forty small ones in [-1000, 1000], so
  // both exact and inexact quotients come up often.
  for (int k = 0; k < 60; ++k) values.push_back(static_cast<std::int32_t>(gen()));
  for (int k = 0; k < 40; ++k) values.push_back(static_cast<std::int32_t>(gen() % 2001) - 1000);
  // The quotients and the divides answer must not change with the floating-point rounding mode.
  for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    for (const std::int32_t d : values) {
      if (d == 0) continue;
      const TExactDivisor divisor(d);
      for (const std::int32_t v : values) {
        // INT32_MIN / -1 does not fit in 32 bits; the death test below expects it to stop.
        if (v == INT32_MIN && d == -1) continue;  // stops, see below
        SCOPED_TRACE(testing::Message() << "mode " << mode << ": " << v << " / " << d);
        const bool divides = static_cast<std::int64_t>(v) % d == 0;
        // q is only compared when the division is exact, so what Divide leaves in it otherwise is
        // not checked.
        std::int32_t q = 12345;
        ASSERT_EQ(divisor.Divide(&v, &q, 1), divides);
        if (divides) {
          ASSERT_EQ(q, static_cast<std::int64_t>(v) / d);
        }
      }
    }
  }
}

// -18 is not a multiple of 4 and 12 is not a multiple of 9, so both of those rows report false.
TEST(TExactDivisor, ARowDividesOnlyWhenEveryItemDoes) {
  const std::int32_t row[] = {12, -18, 0, 30};
  std::int32_t out[4];
  EXPECT_TRUE(TExactDivisor(-6).Divide(row, out, 4));
  EXPECT_EQ(std::vector<std::int32_t>(out, out + 4), (std::vector<std::int32_t>{-2, 3, 0, -5}));
  EXPECT_FALSE(TExactDivisor(4).Divide(row, out, 4));
  EXPECT_FALSE(TExactDivisor(9).Divide(row, out, 4));
  // The same array as source and destination is divided in place.
  std::int32_t inPlace[] = {14, 21, -7};
  EXPECT_TRUE(TExactDivisor(7).Divide(inPlace, inPlace, 3));
  EXPECT_EQ(std::vector<std::int32_t>(inPlace, inPlace + 3), (std::vector<std::int32_t>{2, 3, -1}));
}

TEST(TExactDivisorDeath, StopsWhereCheckedDivisionStops) {
  const std::int32_t row[] = {4, INT32_MIN};
  std::int32_t out[2];
  // Dividing a row that holds INT32_MIN by -1 exits with code 215; building a divisor of 0 exits
  // with code 200.
  EXPECT_EXIT(static_cast<void>(TExactDivisor(-1).Divide(row, out, 2)), testing::ExitedWithCode(215), "215");
  EXPECT_EXIT(TExactDivisor{0}, testing::ExitedWithCode(200), "200");
}

// The 128-bit rows (probebatch --wide): the same operations at their own
// limits, exact where 32 bits overflow.
TEST(CheckedRows128, CombineAndMinimum) {
  const TInt128 big = TInt128{1} << 100;
  const TInt128 r1[] = {big, -3, kInt128Max / 2, 0};
  const TInt128 r2[] = {5, big, -1, kInt128Min};
  TInt128 out[4];
  // Only three items are written: 2*2^100 + 5, 2*(-3) + 2^100, and 2*(max/2) - 1 = max - 2,
  // because max is odd.
  CheckedCombineRows(out, 2, r1, 1, r2, 3);
  EXPECT_TRUE(out[0] == 2 * big + 5 && out[1] == big - 6 && out[2] == kInt128Max - 2);
  EXPECT_FALSE(HoldsMinimum(r1, 4));
  EXPECT_TRUE(HoldsMinimum(r2, 4));
  // kInt128Min is the fourth item of r2, so looking at only three items finds no minimum.
  EXPECT_FALSE(HoldsMinimum(r2, 3));
  const TInt128 x[] = {INT32_MAX}, y[] = {INT32_MAX};
  CheckedCombineRows(out, INT32_MAX, x, INT32_MAX, y, 1);  // 2 (2^31 - 1)^2: beyond 32 bits, inside 128
  EXPECT_TRUE(out[0] == 2 * TInt128{INT32_MAX} * INT32_MAX);
}

// These are the same stops as in the 32-bit death test, at 128-bit limits; the last check expects
// the minimum divided by -1 to exit with code 215.
TEST(CheckedRows128Death, AnOverflowAnywhereStops) {
  const TInt128 big = TInt128{1} << 100;
  struct Case {
    const char* name;
    TInt128 a1, x, a2, y;
  } cases[] = {
      {"first product", big, big, 0, 0},
      {"second product", 1, 0, -big, big},
      {"sum", 1, kInt128Max, 1, 1},
      {"-1 times the minimum", -1, kInt128Min, 0, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TInt128 r1[] = {1, c.x}, r2[] = {1, c.y};
    TInt128 out[2];
    EXPECT_EXIT(CheckedCombineRows(out, c.a1, r1, c.a2, r2, 2), testing::ExitedWithCode(215), "Runtime error 215");
  }
  const TInt128 row[] = {4, kInt128Min};
  TInt128 out[2];
  EXPECT_EXIT(static_cast<void>(TExactDivisor<TInt128>(-1).Divide(row, out, 2)), testing::ExitedWithCode(215), "215");
}

// Every divisor against every item of a mixed set of 128-bit values, the
// quotients against the compiler's own division.
TEST(TExactDivisor128, AgreesWithIntegerDivision) {
  std::vector<TInt128> values = {0, 1, -1, 2, 3, 6, -6, 7, INT32_MIN, INT32_MAX, TInt128{1} << 64, -(TInt128{1} << 100),
                                 kInt128Max, kInt128Min + 1, kInt128Min, TInt128{3 * 5 * 7 * 11 * 13} << 90};
  std::mt19937_64 gen(17);
  // Full 128-bit values made from two 64-bit draws, the first shifted into the high half.
  for (int k = 0; k < 40; ++k) values.push_back(static_cast<TInt128>((static_cast<TUInt128>(gen()) << 64) | gen()));
  for (int k = 0; k < 40; ++k) values.push_back(static_cast<TInt128>(gen() % 2001) - 1000);
  // Small signed numbers times powers of two up to 2^99, so that many divisors go into each other
  // exactly.
  for (int k = 0; k < 20; ++k) values.push_back(static_cast<TInt128>(gen() % 2001 - 1000) * (TInt128{1} << (gen() % 100)));
  for (const TInt128 d : values) {
    if (d == 0) continue;
    const TExactDivisor<TInt128> divisor(d);
    for (const TInt128 v : values) {
      // kInt128Min / -1 overflows, so this pair is left to the death test above.
      if (v == kInt128Min && d == -1) continue;  // stops, see above
      const bool divides = v % d == 0;
      TInt128 q = 12345;
      ASSERT_EQ(divisor.Divide(&v, &q, 1), divides) << static_cast<double>(v) << " / " << static_cast<double>(d);
      if (divides) {
        ASSERT_TRUE(q == v / d) << static_cast<double>(v) << " / " << static_cast<double>(d);
      }
    }
  }
}

}  // namespace
