#include "platform/RunError.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

namespace {

struct OverflowCase {
  const char* name;
  std::function<void()> op;
  int code;
};

TEST(CheckedArithmeticDeathTest, StopsWithTheRightCode) {
  const OverflowCase cases[] = {
      {"add", [] { (void)CheckedAdd(INT32_MAX, 1); }, 215},
      {"sub", [] { (void)CheckedSub(INT32_MIN, 1); }, 215},
      {"mul", [] { (void)CheckedMul(65536, 32768); }, 215},
      {"neg of min", [] { (void)CheckedNeg(INT32_MIN); }, 215},
      {"abs of min", [] { (void)CheckedAbs(INT32_MIN); }, 215},
      {"min / -1", [] { (void)CheckedDiv(INT32_MIN, -1); }, 215},
      {"div by zero", [] { (void)CheckedDiv(7, 0); }, 200},
      {"mod by zero", [] { (void)CheckedMod(7, 0); }, 200},
      {"16-bit range", [] { (void)CheckRangeU16(65536); }, 201},
      {"8-bit range", [] { (void)CheckRangeU8(-1); }, 201},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(c.op(), testing::ExitedWithCode(c.code),
                "Runtime error " + std::to_string(c.code));
  }
}

TEST(CheckedArithmetic, ExactAtTheLimits) {
  EXPECT_EQ(CheckedAdd(INT32_MAX - 1, 1), INT32_MAX);
  EXPECT_EQ(CheckedSub(INT32_MIN + 1, 1), INT32_MIN);
  EXPECT_EQ(CheckedMul(-65536, 32768), INT32_MIN);
  EXPECT_EQ(CheckedNeg(INT32_MAX), -INT32_MAX);
  EXPECT_EQ(CheckedDiv(INT32_MIN, 1), INT32_MIN);
  EXPECT_EQ(CheckedDiv(-7, 2), -3);
  EXPECT_EQ(CheckedMod(-7, 2), -1);
  EXPECT_EQ(CheckedMod(INT32_MIN, -1), 0);
  EXPECT_EQ(CheckRangeU16(65535), 65535);
}

}  // namespace
