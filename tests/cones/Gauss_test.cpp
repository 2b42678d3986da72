#include "cones/Gauss.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ConeTestUtil.h"
#include "numbers/SpeedTricks.h"

using conetest::MakeMatrix;
using conetest::Rows;
using conetest::TRows;

namespace {

struct TGaussCase {
  const char* name;
  int n;
  TRows A;
  int result;
  TRows finalA;  // the rows of A after the elimination
  TRows F;
  TRows Q;
  TRows E;
};

const TGaussCase kGaussCases[] = {
    {"full rank 2x2, A unchanged", 2, {{2, 1}, {1, 1}}, 1, {{2, 1}, {1, 1}},
     {{1, -1}, {-1, 2}}, {{1, 0}, {0, 1}}, {}},
    {"one row in four columns: three null vectors in order", 4, {{0, 0, 0, 1}}, 2, {{0, 0, 0, 1}},
     {{0, 0, 0, 1}}, {{1}}, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}},
    {"no rows: every identity row moves to E", 3, {}, 2, {}, {}, {},
     {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {"zero first entry: the pivot column is swapped in", 2, {{0, 1}, {1, 0}}, 1, {{1, 0}, {0, 1}},
     {{1, 0}, {0, 1}}, {{1, 0}, {0, 1}}, {}},
    {"negative pivot: the pivot row changes sign", 2, {{-1, 0}, {0, 1}}, 1, {{-1, 0}, {0, 1}},
     {{-1, 0}, {0, 1}}, {{1, 0}, {0, 1}}, {}},
    {"dependent row stays behind the independent ones", 2, {{1, 1}, {2, 2}, {0, 1}}, 1,
     {{1, 1}, {0, 1}, {2, 2}}, {{1, 0}, {-1, 1}}, {{1, 0, 2}, {0, 1, 0}}, {}},
    {"zero matrix", 2, {{0, 0}, {0, 0}}, 2, {{0, 0}, {0, 0}}, {}, {},
     {{1, 0}, {0, 1}}},
};

void PrintTo(const TGaussCase& c, std::ostream* os) { *os << c.name; }

class GaussCases : public ::testing::TestWithParam<TGaussCase> {};

TEST_P(GaussCases, GivesTheExpectedDecomposition) {
  const TGaussCase& c = GetParam();
  auto A = MakeMatrix(c.A, c.n);
  auto F = conetest::EmptyMatrix();
  auto Q = conetest::EmptyMatrix();
  auto E = conetest::EmptyMatrix();
  std::int32_t Det = 7;
  EXPECT_EQ(LongMatrixGauss(A.get(), F.get(), Q.get(), E.get(), Det), c.result);
  EXPECT_EQ(Rows(A.get()), c.finalA);
  EXPECT_EQ(Rows(F.get()), c.F);
  EXPECT_EQ(Rows(Q.get()), c.Q);
  EXPECT_EQ(Rows(E.get()), c.E);
  EXPECT_EQ(E->GetN(), c.n);
  EXPECT_EQ(F->GetN(), c.n);
  if (c.result == 2) {
    EXPECT_EQ(Det, 0);
  }
  EXPECT_TRUE(conetest::DoubleDescriptionConsistent(Rows(A.get()), Rows(F.get()), Rows(Q.get()),
                                                    Rows(E.get()), c.n));
}

INSTANTIATE_TEST_SUITE_P(Table, GaussCases, ::testing::ValuesIn(kGaussCases),
                         [](const auto& param) { return "case" + std::to_string(param.index); });

// On random systems, including rank-deficient ones: the first R columns of Q
// form a positive diagonal, and the decomposition is consistent.
TEST(Gauss, RandomSystemsGiveADiagonalPivotBlock) {
  std::mt19937 rng(12345);
  for (int iter = 0; iter < 400; ++iter) {
    const int n = 1 + static_cast<int>(rng() % 6);
    const int m = static_cast<int>(rng() % 9);
    const int rank = 1 + static_cast<int>(rng() % static_cast<unsigned>(n));
    const auto cols = static_cast<std::size_t>(n);
    TRows basis(static_cast<std::size_t>(rank), std::vector<long long>(cols));
    for (auto& r : basis)
      for (auto& x : r) x = static_cast<long long>(rng() % 7) - 3;
    TRows A;
    for (int i = 0; i < m; ++i) {
      std::vector<long long> row(cols, 0);
      for (const auto& b : basis) {
        const long long f = static_cast<long long>(rng() % 5) - 2;
        for (std::size_t j = 0; j < cols; ++j) row[j] += f * b[j];
      }
      A.push_back(row);
    }
    SCOPED_TRACE(testing::Message() << "case " << iter);
    auto a = MakeMatrix(A, n);
    auto F = conetest::EmptyMatrix();
    auto Q = conetest::EmptyMatrix();
    auto E = conetest::EmptyMatrix();
    std::int32_t Det = 0;
    const int result = LongMatrixGauss(a.get(), F.get(), Q.get(), E.get(), Det);
    const int R = conetest::Rank(A, n);
    EXPECT_EQ(result, R == n ? 1 : 2);
    EXPECT_EQ(F->GetM(), R);
    EXPECT_EQ(E->GetM(), n - R);
    // A keeps its rows, only in another order.
    TRows sortedIn = A, sortedOut = Rows(a.get());
    std::sort(sortedIn.begin(), sortedIn.end());
    std::sort(sortedOut.begin(), sortedOut.end());
    EXPECT_EQ(sortedIn, sortedOut);
    for (int i = 1; i <= R; ++i)
      for (int j = 1; j <= R; ++j) {
        const std::int32_t q = Q->Get(static_cast<std::int16_t>(i), static_cast<std::int16_t>(j));
        if (i == j) {
          EXPECT_GT(q, 0);
        } else {
          EXPECT_EQ(q, 0);
        }
      }
    ASSERT_TRUE(conetest::DoubleDescriptionConsistent(Rows(a.get()), Rows(F.get()), Rows(Q.get()),
                                                      Rows(E.get()), n));
  }
}

TEST(GaussDeath, OverflowInARowCombinationStops) {
  // Pivot 65536 against the entry 1: the row is multiplied by 65536, and
  // 65536 * 65536 leaves the 32-bit range.
  auto run = [] {
    auto A = MakeMatrix({{65536, 1}, {1, 65536}}, 2);
    auto F = conetest::EmptyMatrix();
    auto Q = conetest::EmptyMatrix();
    auto E = conetest::EmptyMatrix();
    std::int32_t Det = 0;
    (void)LongMatrixGauss(A.get(), F.get(), Q.get(), E.get(), Det);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(215), "Runtime error 215");
}

// Leaving a row alone when its pivot-column entry is 0 changes nothing: the
// same A order, F, Q, E and result as combining it with 1 and 0, on sparse
// random matrices (many zero entries) of every small shape.
TEST(LongMatrixGauss, SkippingZeroEntriesChangesNothing) {
  std::mt19937 gen(555);
  for (int c = 0; c < 3000; ++c) {
    const int n = 1 + static_cast<int>(gen() % 6), m = static_cast<int>(gen() % 8);
    TRows A(static_cast<std::size_t>(m), std::vector<long long>(static_cast<std::size_t>(n)));
    for (auto& r : A)
      for (auto& x : r) x = gen() % 3 == 0 ? static_cast<long long>(gen() % 11) - 5 : 0;
    SCOPED_TRACE("case " + std::to_string(c));
    TRows out[2][4];
    int results[2];
    for (int skip = 0; skip < 2; ++skip) {
      TScopedSpeedTrick trick(&TSpeedTricks::GaussSkipsZeros, skip == 1);
      auto a = MakeMatrix(A, n);
      auto F = conetest::EmptyMatrix(), Q = conetest::EmptyMatrix(), E = conetest::EmptyMatrix();
      std::int32_t det = 0;
      results[skip] = LongMatrixGauss(a.get(), F.get(), Q.get(), E.get(), det);
      out[skip][0] = Rows(a.get());
      out[skip][1] = Rows(F.get());
      out[skip][2] = Rows(Q.get());
      out[skip][3] = Rows(E.get());
    }
    EXPECT_EQ(results[1], results[0]);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(out[1][k], out[0][k]) << k;
  }
}

}  // namespace
