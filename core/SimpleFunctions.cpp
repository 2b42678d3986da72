/*
 * Counts the threshold functions with coefficients up to kMaxCoefficient that still agree with the
 * answers, without listing them. The constructor builds, for each coprime pair (A, B), a prefix
 * count of the values A x + B y takes on the grid. Each answer only narrows that pair's range [Lo,
 * Hi) of thresholds, and Recount sums the ranges through those prefix counts. AddValueZeroCounts
 * reads the same ranges to spread weighted value-0 counts over the grid.
 */
#include "core/SimpleFunctions.h"

#include <algorithm>
#include <numeric>

#include "core/VersionSpace.h"

TSimpleFunctions::TSimpleFunctions(std::int32_t K1, std::int32_t K2) : k1_(K1), k2_(K2) {
  for (std::int32_t a = -kMaxCoefficient; a <= kMaxCoefficient; ++a) {
    for (std::int32_t b = -kMaxCoefficient; b <= kMaxCoefficient; ++b) {
      // std::gcd(0, 0) is 0, so (0, 0) is skipped along with every multiple of a smaller pair,
      // while (0, 1) and (1, 0) stay.
      if (std::gcd(a, b) != 1) continue;
      TPair p;
      p.A = a;
      p.B = b;
      // Extremes of a x + b y over the box, and which values occur.
      p.Min = (a < 0 ? a * (K1 - 1) : 0) + (b < 0 ? b * (K2 - 1) : 0);
      const std::int32_t max = (a > 0 ? a * (K1 - 1) : 0) + (b > 0 ? b * (K2 - 1) : 0);
      std::vector<char> occurs(static_cast<std::size_t>(max - p.Min + 1), 0);
      for (std::int32_t y = 0; y < K2; ++y) {
        for (std::int32_t x = 0; x < K1; ++x) occurs[static_cast<std::size_t>(a * x + b * y - p.Min)] = 1;
      }
      occurs[occurs.size() - 1] = 0;  // C = the largest value: the constant function
      auto below = std::make_shared<std::vector<std::int32_t>>(occurs.size() + 1, 0);
      // Below[v] counts the occurring values under Min + v. Example, K1 = 3, K2 = 2, (A, B) = (1,
      // -1): the values -1..2 all occur and 2 is cleared, so Below is 0, 1, 2, 3, 3 and the pair
      // starts with three thresholds.
      for (std::size_t v = 0; v < occurs.size(); ++v) (*below)[v + 1] = (*below)[v] + occurs[v];
      p.Below = std::move(below);
      p.Lo = p.Min;
      p.Hi = max + 1;
      pairs_.push_back(std::move(p));
    }
  }
  Recount();
}

std::int32_t TSimpleFunctions::Thresholds(const TPair& P, std::int32_t Lo, std::int32_t Hi) const {
  const std::vector<std::int32_t>& below = *P.Below;
  const auto top = static_cast<std::int32_t>(below.size()) - 1;
  const std::int32_t lo = std::clamp(Lo - P.Min, 0, top);
  const std::int32_t hi = std::clamp(Hi - P.Min, 0, top);
  return hi > lo ? below[static_cast<std::size_t>(hi)] - below[static_cast<std::size_t>(lo)] : 0;
}

void TSimpleFunctions::Recount() {
  count_ = (allZero_ ? 1 : 0) + (allOne_ ? 1 : 0);
  for (const TPair& p : pairs_) count_ += Thresholds(p, p.Lo, p.Hi);
}

void TSimpleFunctions::Answer(std::int32_t X, std::int32_t Y, bool Value) {
  for (TPair& p : pairs_) {
    // Value true (value 0 at the point) needs C >= v and raises Lo; false needs C < v and lowers
    // Hi. Example, (1, -1) with value 0 at (2, 0): Lo becomes 2, the largest value, so the pair
    // keeps nothing, and that function is the constant 0 of allZero_.
    const std::int32_t v = p.A * X + p.B * Y;
    if (Value) {
      p.Lo = std::max(p.Lo, v);
    } else {
      p.Hi = std::min(p.Hi, v);
    }
  }
  (Value ? allOne_ : allZero_) = false;
  Recount();
}

void TSimpleFunctions::AddValueZeroCounts(std::int64_t W, std::vector<std::int64_t>& Diff,
                                          std::vector<std::int64_t>& Zeros) const {
  if (allZero_) AddValueZeroRows(TLine{0, 0, 0}, W, k1_, k2_, Diff);
  for (const TPair& p : pairs_) {
    const std::int32_t m = Thresholds(p, p.Lo, p.Hi);
    if (m == 0) continue;
    // Each function costs one pass over K2 rows, so m <= K1 functions cost at most K1 K2 row
    // steps, no more than the per-point pass below.
    if (m <= k1_) {
      const std::vector<std::int32_t>& below = *p.Below;
      const auto top = static_cast<std::int32_t>(below.size()) - 1;
      for (std::int32_t v = std::max(p.Lo - p.Min, 0); v < std::min(p.Hi - p.Min, top); ++v) {
        if (below[static_cast<std::size_t>(v) + 1] != below[static_cast<std::size_t>(v)]) {
          AddValueZeroRows(TLine{p.A, p.B, p.Min + v}, W, k1_, k2_, Diff);
        }
      }
      continue;
    }
    // W times the thresholds C >= v left, for every value v of the pair.
    const auto top = static_cast<std::int32_t>(p.Below->size()) - 1;
    std::vector<std::int64_t> from(static_cast<std::size_t>(top) + 1);
    // A point whose value is Min + v has the value 0 under exactly the thresholds C >= Min + v
    // still in range, so each point is one lookup.
    for (std::int32_t v = 0; v <= top; ++v) from[static_cast<std::size_t>(v)] = W * Thresholds(p, std::max(p.Lo, p.Min + v), p.Hi);
    for (std::int32_t y = 0; y < k2_; ++y) {
      std::int64_t* row = &Zeros[static_cast<std::size_t>(y) * static_cast<std::size_t>(k1_)];
      std::int32_t v = p.B * y - p.Min;  // the value at (0, y), from Min
      for (std::int32_t x = 0; x < k1_; ++x, v += p.A) row[x] += from[static_cast<std::size_t>(v)];
    }
  }
}
