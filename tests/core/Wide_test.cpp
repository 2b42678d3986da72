// The wide arithmetic of probebatch --wide: the third algorithm compiled with
// 128-bit values (containers/Number.h) is the 32-bit one on wider numbers.
// Where 32 bits suffice both make the same run, appeal for appeal, and write
// the same reports. Where 32 bits overflow, the wide run is checked by
// certificates that know nothing of its code: its final cone against cddlib's
// exact (GMP) double description of the same answers, and every answer
// against the oracle and against the function found.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "numbers/NumText.h"
#include "platform/RunError.h"
#include "tests/support/CddReference.h"
#include "tests/support/GridFunctions.h"
#include "tests/support/Outcome.h"

namespace {

// The instrumented build is many times slower: it covers the smaller grids.
#ifdef PROBE_SANITIZED
constexpr std::int32_t kMaxSide = 7;
constexpr int kRecordsPerSize = 4;
#else
constexpr std::int32_t kMaxSide = 12;
constexpr int kRecordsPerSize = 25;
#endif

std::string Text(TInt128 v) { return Long2Str(v, 0); }

std::string Describe(const TDecipherOutcome& o) {
  return (o.Known ? "" : "(unknown) ") + Text(o.A) + "x + " + Text(o.B) + "y <= " + Text(o.C) + ", " +
         std::to_string(o.TotalAppeals) + " appeals, " + std::to_string(o.TargetAppeals) + " exact";
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string TempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/wide_test_" + std::to_string(::getpid()) +
         "_" + name;
}

// Every function of every grid with K1 = the parameter and K2 up to kMaxSide:
// the same outcome (appeals, counts, coefficients, final cone) in both
// arithmetics, and the same report bytes.
class WideEqualsDefault : public testing::TestWithParam<std::int32_t> {};

TEST_P(WideEqualsDefault, OnEveryFunctionOfTheGrid) {
  const std::int32_t k1 = GetParam();
  const std::string narrowPath = TempPath("narrow_" + std::to_string(k1));
  const std::string widePath = TempPath("wide_" + std::to_string(k1));
  int failures = 0;
  std::size_t functions = 0;
  {
    TText narrowReports, wideReports;
    ASSERT_EQ(narrowReports.Rewrite(narrowPath), 0);
    ASSERT_EQ(wideReports.Rewrite(widePath), 0);
    for (std::int32_t k2 = 2; k2 <= kMaxSide; ++k2) {
      for (const GridFunction& f : EnumerateGridFunctions(k1, k2)) {
        ++functions;
        const TDecipherOutcome narrow = DecipherOutcome(k1, k2, f.A, f.B, f.C, &narrowReports);
        const TDecipherOutcome wide = wide::DecipherOutcome(k1, k2, f.A, f.B, f.C, &wideReports);
        if (!(narrow == wide) && ++failures <= 5) {
          ADD_FAILURE() << k1 << "x" << k2 << " target " << f.A << "x + " << f.B << "y <= " << f.C << ": 32-bit "
                        << Describe(narrow) << "; 128-bit " << Describe(wide);
        }
      }
    }
    narrowReports.Close();
    wideReports.Close();
  }
  EXPECT_EQ(failures, 0) << "of " << functions << " functions";
  const std::string narrowBytes = ReadAll(narrowPath), wideBytes = ReadAll(widePath);
  EXPECT_GT(narrowBytes.size(), functions * 100);  // every report was written
  EXPECT_TRUE(narrowBytes == wideBytes) << "the reports differ";
  std::remove(narrowPath.c_str());
  std::remove(widePath.c_str());
}

INSTANTIATE_TEST_SUITE_P(Grids, WideEqualsDefault, testing::Range(2, kMaxSide + 1),
                         [](const testing::TestParamInfo<std::int32_t>& i) {
                           return "K1_" + std::to_string(i.param);
                         });

// A record of b2d.dat: five 32-bit numbers.
struct TRecord {
  std::int32_t K1, K2, A, B, C;
  std::string Str() const {
    return std::to_string(K1) + " " + std::to_string(K2) + " " + std::to_string(A) + " " + std::to_string(B) +
           " " + std::to_string(C);
  }
};

// A random function on a random grid with sides in [Lo, Hi]: coefficients of
// random magnitude (a random number of bits, so that slopes of every
// steepness come up) and sign, and a threshold between the least and the
// greatest value of A*x + B*y on the grid, as far as 32 bits reach.
TRecord RandomRecord(std::mt19937_64& gen, std::int32_t Lo, std::int32_t Hi) {
  auto uniform = [&gen](TInt128 lo, TInt128 hi) {
    const auto span = static_cast<std::uint64_t>(hi - lo);
    return lo + static_cast<TInt128>(span == UINT64_MAX ? gen() : gen() % (span + 1));
  };
  auto coefficient = [&] {
    const auto bits = static_cast<int>(uniform(0, 31));
    const TInt128 magnitude = uniform(0, (TInt128{1} << bits) - 1);
    return static_cast<std::int32_t>(gen() & 1 ? -magnitude : magnitude);
  };
  TRecord r{};
  r.K1 = static_cast<std::int32_t>(uniform(Lo, Hi));
  r.K2 = static_cast<std::int32_t>(uniform(Lo, Hi));
  r.A = coefficient();
  r.B = coefficient();
  const TInt128 ax = TInt128{r.A} * (r.K1 - 1), by = TInt128{r.B} * (r.K2 - 1);
  const TInt128 least = std::max<TInt128>(std::min<TInt128>(ax, 0) + std::min<TInt128>(by, 0) - 1, INT32_MIN);
  const TInt128 greatest = std::min<TInt128>(std::max<TInt128>(ax, 0) + std::max<TInt128>(by, 0), INT32_MAX);
  r.C = static_cast<std::int32_t>(uniform(least, greatest));
  return r;
}

std::vector<cddref::TWideVec> Sorted(std::vector<cddref::TWideVec> rows) {
  std::sort(rows.begin(), rows.end());
  return rows;
}

template <std::size_t N>
std::vector<cddref::TWideVec> AsRows(const std::vector<std::array<TInt128, N>>& rows) {
  std::vector<cddref::TWideVec> out;
  for (const auto& r : rows) out.emplace_back(r.begin(), r.end());
  return out;
}

std::string RowsText(const std::vector<cddref::TWideVec>& rows) {
  std::string s;
  for (const auto& r : rows) {
    s += "(";
    for (std::size_t j = 0; j < r.size(); ++j) s += (j ? ", " : "") + Text(r[j]);
    s += ") ";
  }
  return s;
}

// a * x + b * y <= c, false in <exact> when a product or the sum leaves 128 bits.
bool AtMost(TInt128 a, TInt128 x, TInt128 b, TInt128 y, TInt128 c, bool& exact) {
  TInt128 p1, p2, sum;
  exact = !__builtin_mul_overflow(a, x, &p1) && !__builtin_mul_overflow(b, y, &p2) &&
          !__builtin_add_overflow(p1, p2, &sum);
  return exact && sum <= c;
}

// The wide run of R against certificates: the inequalities of its answers
// ((0, 0, 0, 1), then (-x, -y, 1, 0) for a value 0 and (x, y, -1, -1) for a
// value 1) give cddlib's exact cone, whose extreme rays must be the run's
// final skeleton and whose irredundant inequalities the function's cone; every
// appeal must give the oracle's value, and so must the function found.
void CheckWideRun(const TRecord& R, const TDecipherOutcome& wide) {
  std::vector<cddref::TVec> answers = {{0, 0, 0, 1}};
  for (const auto& a : wide.Appeals) {
    const std::string at = "(" + Text(a.X) + ", " + Text(a.Y) + ")";
    bool exact = false;
    EXPECT_EQ(a.Value, AtMost(R.A, a.X, R.B, a.Y, R.C, exact)) << "the appeal of " << at;
    EXPECT_EQ(a.Value, AtMost(wide.A, a.X, wide.B, a.Y, wide.C, exact)) << "the function found at " << at;
    EXPECT_TRUE(exact) << "the function found at " << at << " leaves 128 bits";
    if (!a.Target) continue;
    const auto x = static_cast<long long>(a.X), y = static_cast<long long>(a.Y);
    answers.push_back(a.Value ? cddref::TVec{-x, -y, 1, 0} : cddref::TVec{x, y, -1, -1});
  }
  EXPECT_TRUE(wide.Known);
  EXPECT_EQ(answers.size(), static_cast<std::size_t>(wide.TargetAppeals) + 1);
  const cddref::TWideCone cone = cddref::WideGenerators(answers, 4);
  ASSERT_TRUE(cone.ok);
  EXPECT_TRUE(cone.lineality.empty());
  const auto rays = Sorted(cone.rays), runRays = Sorted(AsRows(wide.Rays));
  EXPECT_TRUE(rays == runRays) << "cddlib " << RowsText(rays) << "\nrun " << RowsText(runRays);
  const cddref::TWideFacets facets = cddref::WideFacets(answers, 4);
  ASSERT_TRUE(facets.ok);
  const auto rows = Sorted(facets.rows), runRows = Sorted(AsRows(wide.Cone));
  EXPECT_TRUE(rows == runRows) << "cddlib " << RowsText(rows) << "\nrun " << RowsText(runRows);
}

// Random records on big grids, from 300 points a side to the largest the
// input can name: whatever the 32-bit run does, the wide run passes the
// certificates; where the 32-bit run completes, both runs are the same; and
// the records that overflow in 32 bits are many.
TEST(WideOnBigGrids, AgreesWithCddlibAndTheOracle) {
  struct TSizes {
    std::int32_t Lo, Hi;
  } sizes[] = {{300, 999}, {1000, 9999}, {10000, 999999}, {1000000, INT32_MAX}, {INT32_MAX, INT32_MAX}};
  std::mt19937_64 gen(20240618);
  int overflowed = 0, total = 0;
  for (const TSizes& size : sizes) {
    for (int i = 0; i < kRecordsPerSize; ++i) {
      const TRecord R = RandomRecord(gen, size.Lo, size.Hi);
      SCOPED_TRACE(R.Str());
      ++total;
      bool narrowOverflowed = false;
      TDecipherOutcome narrow;
      try {
        const TOverflowTrap trap;
        narrow = DecipherOutcome(R.K1, R.K2, R.A, R.B, R.C);
      } catch (const TArithmeticOverflow&) {
        narrowOverflowed = true;
      }
      const TDecipherOutcome wide = wide::DecipherOutcome(R.K1, R.K2, R.A, R.B, R.C);
      if (narrowOverflowed) {
        ++overflowed;
      } else {
        EXPECT_TRUE(narrow == wide) << "32-bit " << Describe(narrow) << "; 128-bit " << Describe(wide);
      }
      CheckWideRun(R, wide);
    }
  }
  // Most of these records are beyond 32 bits: the test is about them.
  EXPECT_GT(overflowed, total / 2) << overflowed << " of " << total;
}

// Records whose 32-bit run stops: a coefficient's product with a far
// coordinate, a cone of a big grid, the largest grid the input can name.
TEST(WideOnBigGrids, CompletesWhere32BitsStop) {
  const TRecord records[] = {
      {100000, 100000, 30000, 1, 5},     // the oracle: 30000 * 99999 leaves 32 bits
      {2000, 2000, 1234, -1999, 77777},  // the cones of a 2000 x 2000 grid
      {INT32_MAX, INT32_MAX, 1, 1, INT32_MAX},
      {INT32_MAX, INT32_MAX, -2147483647, 2147483647, -5},
      {INT32_MAX, 3, 1, 1, 12345},
  };
  for (const TRecord& R : records) {
    SCOPED_TRACE(R.Str());
    EXPECT_THROW(
        {
          const TOverflowTrap trap;
          DecipherOutcome(R.K1, R.K2, R.A, R.B, R.C);
        },
        TArithmeticOverflow);
    CheckWideRun(R, wide::DecipherOutcome(R.K1, R.K2, R.A, R.B, R.C));
  }
}

}  // namespace
