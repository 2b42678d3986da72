// The threshold functions with small coefficients (|A|, |B| <= 3), those a
// person most often thinks of, kept as one range of thresholds per pair
// (A, B): the answers bound C from below (value 0 at t: C >= A x + B y) and
// from above (value 1: C < A x + B y), so each pair's functions left are the
// thresholds of one range and no list is needed.
//
// Each pair (A, B) with gcd(|A|, |B|) = 1 gives one function per value C of
// A x + B y on the grid but the largest (that one is constant); the two
// constant functions come once. A function that two pairs give (only the
// extreme ones, such as the corner point alone) counts once per pair.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TSimpleFunctions {
 public:
  static constexpr std::int32_t kMaxCoefficient = 3;

  TSimpleFunctions(std::int32_t K1, std::int32_t K2);
  void Answer(std::int32_t X, std::int32_t Y, bool Value);
  // The functions left.
  std::int64_t Count() const { return count_; }
  // Adds W times the number of the functions left with the value 0 at each
  // grid point (x, y): a pair with few thresholds left adds its functions'
  // rows to the difference array Diff (K1 + 1 per row, AddValueZeroRows of
  // core/VersionSpace.h), one with many adds its counts to Zeros[x + K1 y].
  void AddValueZeroCounts(std::int64_t W, std::vector<std::int64_t>& Diff, std::vector<std::int64_t>& Zeros) const;

 private:
  struct TPair {
    std::int32_t A, B;
    std::int32_t Min;               // the smallest value of A x + B y on the grid
    // Below[v - Min]: thresholds C < v (C a value, not the largest); shared by the copies
    std::shared_ptr<const std::vector<std::int32_t>> Below;
    std::int32_t Lo, Hi;            // thresholds left: Lo <= C < Hi (values)
  };
  std::int32_t Thresholds(const TPair& P, std::int32_t Lo, std::int32_t Hi) const;
  void Recount();

  std::int32_t k1_, k2_;
  std::vector<TPair> pairs_;
  bool allZero_ = true, allOne_ = true;
  std::int64_t count_ = 0;
};
