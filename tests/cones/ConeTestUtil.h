// Helpers of the cone tests: matrices from tables, exact ranks, and the
// invariants every result of LongMatrixGauss and Ostow must satisfy, checked
// independently of the code under test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "containers/strcts.h"

namespace conetest {

using TRows = std::vector<std::vector<long long>>;

// A matrix as the system makes one: Init(2, 2), Resize(0, n), one row at a time.
std::unique_ptr<TLongMatrix> MakeMatrix(const TRows& rows, int n);
std::unique_ptr<TLongMatrix> EmptyMatrix();
TRows Rows(PLongMatrix m);

// Exact rank over the rationals.
int Rank(const TRows& rows, int n);
// Largest absolute entry of a set of rows.
long long MaxAbs(const TRows& rows);
// The slack vector A.r, made primitive: the class of r modulo the null space of A.
std::vector<long long> Slack(const TRows& A, const std::vector<long long>& r);
std::vector<long long> PrimitiveOf(std::vector<long long> v);
// The sorted set of primitive slack vectors of the rays (duplicates kept).
TRows RayClasses(const TRows& A, const TRows& rays);
// Sorted rows made primitive.
TRows SortedPrimitive(TRows rows);

// Q = F * A^T; every row of F with its row of Q has gcd 1; E is orthogonal to
// every row of A and its rows are independent; R = N - rows of E is the rank of
// A and the first R rows of A are independent.
::testing::AssertionResult DoubleDescriptionConsistent(const TRows& A, const TRows& F,
                                                       const TRows& Q, const TRows& E, int n);
// The invariants after Ostow returned 1 or 2, on the final A (which must still
// describe the same cone as Original): the above, Q >= 0, the rays pairwise
// non-proportional and extreme (their zero sets have rank R - 1), and every
// row deleted from Original is implied (>= 0 on every ray, 0 on E).
::testing::AssertionResult OstowResultValid(const TRows& Original, const TRows& A, const TRows& F,
                                            const TRows& Q, const TRows& E, int n);

}  // namespace conetest
