#include "numbers/NumText.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(NumText, Long2Str) {
  struct Case {
    std::int32_t a;
    std::uint8_t width;
    const char* text;
  };
  const Case cases[] = {
      {-7, 4, "  -7"},          {12345, 2, "12345"}, {0, 0, "0"},
      {-3, 0, "-3"},            {42, 7, "     42"},  {INT32_MIN, 0, "-2147483648"},
      {INT32_MAX, 11, " 2147483647"}, {5, 255, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " width " + std::to_string(c.width));
    std::string s = Long2Str(c.a, c.width);
    if (c.text) {
      EXPECT_EQ(s, c.text);
    } else {
      EXPECT_EQ(s, std::string(254, ' ') + "5");
    }
  }
}

// 128-bit values: the same texts where 32 bits suffice, every digit beyond.
TEST(NumText, Long2Str128) {
  struct Case {
    TInt128 a;
    std::uint8_t width;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, "0"},
      {-7, 4, "  -7"},
      {INT32_MIN, 0, "-2147483648"},
      {TInt128{INT32_MAX} * INT32_MAX, 7, "4611686014132420609"},
      {-(TInt128{1} << 100), 0, "-1267650600228229401496703205376"},
      {kInt128Max, 0, "170141183460469231731687303715884105727"},
      {kInt128Min, 42, "  -170141183460469231731687303715884105728"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Long2Str(c.a, c.width), c.text);
  }
  for (const std::int32_t v : {0, 1, -1, 42, -99999, INT32_MAX, INT32_MIN}) {
    EXPECT_EQ(Long2Str(TInt128{v}, 9), Long2Str(v, 9));
  }
}

TEST(NumText, Real2Str) {
  struct Case {
    double a;
    std::uint8_t width, decimals;
    const char* text;
  };
  const Case cases[] = {
      {2.5, 0, 1, "2.5"},   {-10.0, 6, 0, "   -10"}, {5.0, 0, 0, "5"},
      {0.0, 0, 0, "0"},     {1.25, 8, 3, "   1.250"}, {-0.76, 0, 1, "-0.8"},
      {123456.0, 3, 0, "123456"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Real2Str(c.a, c.width, c.decimals), c.text);
  }
}

TEST(NumText, TextsStayWithin255Characters) {
  EXPECT_EQ(Real2Str(1e300, 0, 0).size(), 255u);
  EXPECT_EQ(Real2Str(1.0, 255, 2).size(), 255u);
}

TEST(NumText, Boolean2Str) {
  EXPECT_EQ(Boolean2Str(true), "True");
  EXPECT_EQ(Boolean2Str(false), "False");
}

}  // namespace
