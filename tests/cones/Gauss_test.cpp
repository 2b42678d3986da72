#include "cones/Gauss.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "ConeTestUtil.h"
#include "cones/GCD.h"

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
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// On random systems, including rank-deficient ones: the first R columns of Q
// form a positive diagonal, and the decomposition is consistent.
TEST(Gauss, RandomSystemsGiveADiagonalPivotBlock) {
  std::mt19937 rng(12345);
  for (int iter = 0; iter < 400; ++iter) {
    const int n = 1 + static_cast<int>(rng() % 6);
    const int m = static_cast<int>(rng() % 9);
    const int rank = 1 + static_cast<int>(rng() % n);
    TRows basis(rank, std::vector<long long>(n));
    for (auto& r : basis)
      for (auto& x : r) x = static_cast<long long>(rng() % 7) - 3;
    TRows A;
    for (int i = 0; i < m; ++i) {
      std::vector<long long> row(n, 0);
      for (const auto& b : basis) {
        const long long f = static_cast<long long>(rng() % 5) - 2;
        for (int j = 0; j < n; ++j) row[j] += f * b[j];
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

TEST(GaussDeath, CombinationFactorsOfTwoZerosDivideByZero) {
  // No caller reaches this: the elimination's pivot and Ostow's negative value
  // are never zero. It is where a zero gcd would surface.
  auto run = [] {
    std::int32_t S = 0;
    std::int32_t T = 0;
    CombinationFactors(0, 0, S, T);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(200), "Runtime error 200");
}

TEST(Gauss, CombinationFactors) {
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

}  // namespace

namespace {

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
