#include "platform/RunError.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/TextFile.h"
#include "tests/support/FileBytes.h"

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
      {"128-bit add", [] { (void)CheckedAdd(kInt128Max, TInt128{1}); }, 215},
      {"128-bit sub", [] { (void)CheckedSub(kInt128Min, TInt128{1}); }, 215},
      {"128-bit mul", [] { (void)CheckedMul(TInt128{1} << 64, TInt128{1} << 63); }, 215},
      {"128-bit neg of min", [] { (void)CheckedNeg(kInt128Min); }, 215},
      {"128-bit abs of min", [] { (void)CheckedAbs(kInt128Min); }, 215},
      {"128-bit min / -1", [] { (void)CheckedDiv(kInt128Min, TInt128{-1}); }, 215},
      {"128-bit div by zero", [] { (void)CheckedDiv(TInt128{7}, TInt128{0}); }, 200},
      {"128-bit mod by zero", [] { (void)CheckedMod(TInt128{7}, TInt128{0}); }, 200},
      {"16-bit range", [] { (void)CheckRangeU16(65536); }, 201},
      {"8-bit range", [] { (void)CheckRangeU8(-1); }, 201},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(c.op(), testing::ExitedWithCode(c.code),
                "Runtime error " + std::to_string(c.code));
  }
}

// Once exhausted memory is a run-time error, an ordinary allocation that finds
// none (here under a cap on the address space) stops with 203 and its
// message instead of throwing std::bad_alloc, and the output files are
// flushed. Not under AddressSanitizer: its shadow memory needs the whole
// address space.
#if !defined(__SANITIZE_ADDRESS__)
TEST(ExhaustedMemoryDeathTest, AnOrdinaryAllocationStopsWith203) {
  const std::string path = testing::TempDir() + "run_error_exhausted.txt";
  EXPECT_EXIT(
      {
        StopOnExhaustedMemory();
        TText out;
        if (out.Rewrite(path) != 0) std::_Exit(3);
        out.Write("kept");
        long pages = 0;
        if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
          if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
          std::fclose(f);
        }
        rlimit lim{};
        lim.rlim_cur = lim.rlim_max = static_cast<rlim_t>(pages) * 4096 + (32 << 20);
        if (setrlimit(RLIMIT_AS, &lim) != 0) std::_Exit(4);
        std::vector<std::unique_ptr<char[]>> blocks;
        for (int i = 0; i < 100000; ++i) blocks.push_back(std::make_unique<char[]>(1 << 20));
        std::_Exit(0);
      },
      testing::ExitedWithCode(203), "^Runtime error 203: heap overflow error\n$");
  EXPECT_EQ(FileBytes(path), "kept");
}
#endif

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

// The 128-bit overloads run the same checks at their own limits, and a value
// that overflows 32 bits is exact in them.
TEST(CheckedArithmetic, ExactAtThe128BitLimits) {
  const TInt128 two64 = TInt128{1} << 64;
  EXPECT_TRUE(CheckedAdd(kInt128Max - 1, TInt128{1}) == kInt128Max);
  EXPECT_TRUE(CheckedSub(kInt128Min + 1, TInt128{1}) == kInt128Min);
  EXPECT_TRUE(CheckedMul(-two64, TInt128{1} << 63) == kInt128Min);
  EXPECT_TRUE(CheckedMul(TInt128{INT32_MAX}, TInt128{INT32_MAX}) == TInt128{4611686014132420609});
  EXPECT_TRUE(CheckedNeg(kInt128Max) == -kInt128Max);
  EXPECT_TRUE(CheckedAbs(-two64) == two64);
  EXPECT_TRUE(CheckedDiv(kInt128Min, TInt128{1}) == kInt128Min);
  EXPECT_TRUE(CheckedDiv(TInt128{-7}, TInt128{2}) == -3);
  EXPECT_TRUE(CheckedMod(TInt128{-7}, TInt128{2}) == -1);
  EXPECT_TRUE(CheckedMod(kInt128Min, TInt128{-1}) == 0);
}

// Inside a trap an overflow of either width, and RunError(215) itself, throw;
// the trap ends with its scope, nested traps with the outermost.
TEST(OverflowTrap, ThrowsOnlyWhileATrapLives) {
  EXPECT_FALSE(TOverflowTrap::Active());
  {
    TOverflowTrap trap;
    EXPECT_TRUE(TOverflowTrap::Active());
    EXPECT_THROW((void)CheckedMul(65536, 32768), TArithmeticOverflow);
    EXPECT_THROW((void)CheckedNeg(kInt128Min), TArithmeticOverflow);
    EXPECT_THROW(RunError(rt::kOverflow, "detail"), TArithmeticOverflow);
    {
      TOverflowTrap inner;
      EXPECT_THROW((void)CheckedAdd(INT32_MAX, 1), TArithmeticOverflow);
    }
    EXPECT_TRUE(TOverflowTrap::Active());
    EXPECT_EQ(CheckedAdd(1, 2), 3);
  }
  EXPECT_FALSE(TOverflowTrap::Active());
}

TEST(OverflowTrapDeathTest, OtherErrorsStillStopAndTheTrapEnds) {
  EXPECT_EXIT(
      {
        TOverflowTrap trap;
        (void)CheckedDiv(7, 0);
      },
      testing::ExitedWithCode(200), "Runtime error 200");
  EXPECT_EXIT(
      {
        TOverflowTrap trap;
        RunError(rt::kRangeCheck);
      },
      testing::ExitedWithCode(201), "Runtime error 201");
  EXPECT_EXIT(
      {
        { TOverflowTrap trap; }
        (void)CheckedAdd(INT32_MAX, 1);
      },
      testing::ExitedWithCode(215), "Runtime error 215");
}

// A 215 stop names what was being deciphered when the stop itself names
// nothing: the innermost context, only for 215, and only while it lives.
TEST(RunErrorDeathTest, AnOverflowNamesItsContext) {
  struct Case {
    const char* name;
    std::function<void()> op;
    int code;
    const char* line;  // the whole of standard error
  } cases[] = {
      {"inside a context",
       [] {
         const TOverflowContext record("b2d.dat, record 2");
         (void)CheckedMul(65536, 32768);
       },
       215, "^Runtime error 215: arithmetic overflow: b2d\\.dat, record 2\n$"},
      {"the innermost context counts",
       [] {
         const TOverflowContext outer("outer");
         const TOverflowContext inner("inner");
         (void)CheckedNeg(INT32_MIN);
       },
       215, "^Runtime error 215: arithmetic overflow: inner\n$"},
      {"the outer context again after the inner one",
       [] {
         const TOverflowContext outer("outer");
         { const TOverflowContext inner("inner"); }
         (void)CheckedAdd(INT32_MAX, 1);
       },
       215, "^Runtime error 215: arithmetic overflow: outer\n$"},
      {"none after the context",
       [] {
         { const TOverflowContext gone("gone"); }
         (void)CheckedAdd(INT32_MAX, 1);
       },
       215, "^Runtime error 215: arithmetic overflow\n$"},
      {"a detail of the stop's own wins",
       [] {
         const TOverflowContext record("record");
         RunError(rt::kOverflow, "own");
       },
       215, "^Runtime error 215: arithmetic overflow: own\n$"},
      {"other codes name no context",
       [] {
         const TOverflowContext record("record");
         (void)CheckedDiv(1, 0);
       },
       200, "^Runtime error 200: division by zero\n$"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(c.op(), testing::ExitedWithCode(c.code), c.line);
  }
}

}  // namespace
