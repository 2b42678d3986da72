#include "cones/OstowTrace.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "containers/Alloc.h"

PROBE_NUM_BEGIN

namespace {

double Magnitude(TNum v) { return std::fabs(static_cast<double>(v)); }

}  // namespace

TOstowTrace::~TOstowTrace() { TryFree(Products_); }

void TOstowTrace::StartFullRun(std::int16_t N) {
  ProductRows_ = 0;
  ProductsLost_ = false;
  N_ = N;
  // The elimination starts from the unit rows of F.
  std::fill(ColumnMax_, ColumnMax_ + kMaxColumns, 1.0);
  SumMax_ = 1;
  SawMinimum_ = false;
  Extendable_ = false;
  Path_ = TAppendPath::kNone;
}

void TOstowTrace::RecordCombination(TNum Factor1, const TNum* Row1, TNum Factor2, const TNum* Row2) {
  if (N_ > kMaxColumns) return;
  if constexpr (sizeof(TNum) == 4) {
    // The products, exact in 64 bits, go to the list and bound the columns:
    // |Factor1 * Row1_j| + |Factor2 * Row2_j| (at most 2^63) bounds both and
    // the combined item before and after its division.
    std::int64_t* at = ProductRoom();
    std::int64_t scratch[2 * kMaxColumns];
    std::int64_t* products = at != nullptr ? at : scratch;
    double sum = 0;
    for (std::int16_t j = 0; j < N_; ++j) {
      const std::int64_t p1 = static_cast<std::int64_t>(Factor1) * Row1[j];
      const std::int64_t p2 = static_cast<std::int64_t>(Factor2) * Row2[j];
      products[j] = p1;
      products[N_ + j] = p2;
      const auto magnitude1 = static_cast<std::uint64_t>(p1 < 0 ? -p1 : p1);
      const auto magnitude2 = static_cast<std::uint64_t>(p2 < 0 ? -p2 : p2);
      const auto u = static_cast<double>(magnitude1 + magnitude2);
      ColumnMax_[j] = std::max(ColumnMax_[j], u);
      sum += u;
    }
    SumMax_ = std::max(SumMax_, sum);
    if (at != nullptr) ProductRows_ += 2;
  } else {
    // |Factor1 * Row1_j| and |Factor2 * Row2_j| are at most their sum, and so
    // is the combined item before and after its division. With 128-bit items
    // the exact check has no wider type to work in: no products are kept.
    const double f1 = Magnitude(Factor1);
    const double f2 = Magnitude(Factor2);
    double sum = 0;
    for (std::int16_t j = 0; j < N_; ++j) {
      const double u = f1 * Magnitude(Row1[j]) + f2 * Magnitude(Row2[j]);
      ColumnMax_[j] = std::max(ColumnMax_[j], u);
      sum += u;
    }
    SumMax_ = std::max(SumMax_, sum);
    ProductsLost_ = true;
  }
}

std::int64_t* TOstowTrace::ProductRoom() {
  if (ProductsLost_) return nullptr;
  // Counted in items: a run on wider rows than the last one's finds less room.
  const std::int64_t needed = (static_cast<std::int64_t>(ProductRows_) + 2) * N_;
  if (needed > Capacity_) {
    // Twice the room, at least for 64 rows; the list is a record, so memory
    // that runs out only costs the exact check (the full run is made then).
    const std::int64_t capacity = std::max<std::int64_t>({64 * std::int64_t{N_}, 2 * std::int64_t{Capacity_}, needed});
    if (capacity > INT32_MAX) {
      ProductsLost_ = true;
      return nullptr;
    }
    auto* grown = static_cast<std::int64_t*>(TryAlloc(sizeof(std::int64_t) * static_cast<std::size_t>(capacity)));
    if (grown == nullptr) {
      ProductsLost_ = true;
      return nullptr;
    }
    if (ProductRows_ > 0) std::memcpy(grown, Products_, sizeof(std::int64_t) * static_cast<std::size_t>(ProductRows_) * static_cast<std::size_t>(N_));
    TryFree(Products_);
    Products_ = grown;
    Capacity_ = static_cast<std::int32_t>(capacity);
  }
  return Products_ + static_cast<std::ptrdiff_t>(ProductRows_) * N_;
}

bool TOstowTrace::ValuesStayInRange(const TNum* H) const {
  constexpr double kLimit = static_cast<double>(kNumMax);
  if (ValueBound(H) < kLimit) return true;
  if (ProductsLost_ || N_ > kMaxColumns) return false;
  // Kept for 32-bit items only (KeepProducts): the exact sums fit 128 bits.
  using TWide = TInt128;
  const TWide hi = kNumMax - 1, lo = kNumMin + 1;
  // The unit rows the elimination starts from, then each combination: both
  // products and their sum (the combined row before its division; after it,
  // and as a row that stays, its values are smaller).
  for (std::int16_t j = 0; j < N_; ++j) {
    if (H[j] > hi || H[j] < lo) return false;
  }
  for (std::int32_t k = 0; k < ProductRows_; k += 2) {
    const std::int64_t* u1 = Products_ + static_cast<std::ptrdiff_t>(k) * N_;
    const std::int64_t* u2 = u1 + N_;
    TWide v1 = 0, v2 = 0;
    for (std::int16_t j = 0; j < N_; ++j) {
      v1 += static_cast<TWide>(u1[j]) * H[j];
      v2 += static_cast<TWide>(u2[j]) * H[j];
    }
    const TWide sum = v1 + v2;
    if (v1 > hi || v1 < lo || v2 > hi || v2 < lo || sum > hi || sum < lo) return false;
  }
  return true;
}

void TOstowTrace::RecordEnd(std::int8_t Result, std::uint8_t Mode, const TLongMatrix& A, const TLongMatrix& F,
                            const TLongMatrix& Q, const TLongMatrix& E) {
  Extendable_ = (Result == 1 || Result == 2) && Mode != 1 && !SawMinimum_ && N_ <= kMaxColumns &&
                A.GetN() == N_;
  RecordVersions(A, F, Q, E);
}

void TOstowTrace::RecordAppendEnd(std::int8_t Result, const TLongMatrix& A, const TLongMatrix& F,
                                  const TLongMatrix& Q, const TLongMatrix& E) {
  Extendable_ = (Result == 1 || Result == 2) && !SawMinimum_;
  RecordVersions(A, F, Q, E);
}

void TOstowTrace::RecordOutputsMade(const TLongMatrix& F, const TLongMatrix& Q) {
  VersionF_ = F.Version();
  VersionQ_ = Q.Version();
}

bool TOstowTrace::Unchanged(const TLongMatrix& A, const TLongMatrix& F, const TLongMatrix& Q,
                            const TLongMatrix& E) const {
  return A.Version() == VersionA_ && F.Version() == VersionF_ && Q.Version() == VersionQ_ &&
         E.Version() == VersionE_;
}

void TOstowTrace::RecordVersions(const TLongMatrix& A, const TLongMatrix& F, const TLongMatrix& Q,
                                 const TLongMatrix& E) {
  Rows_ = A.GetM();
  VersionA_ = A.Version();
  LastRowA_ = Rows_ > 0 ? A.Row(Rows_).data() : nullptr;
  VersionF_ = F.Version();
  VersionQ_ = Q.Version();
  VersionE_ = E.Version();
}

bool TOstowTrace::Extends(const TLongMatrix& A, const TLongMatrix& F, const TLongMatrix& Q,
                          const TLongMatrix& E) const {
  if (!Extendable_ || A.GetN() != N_ || A.GetM() != Rows_ + 1) return false;
  if (F.Version() != VersionF_ || Q.Version() != VersionQ_ || E.Version() != VersionE_) return false;
  // One operation on A since, which added a row: an insertion (InsThisRow,
  // which InsRow and InsTheRow go through), at the end, since the row that
  // was last is still in its slot.
  return A.Version() == VersionA_ + 1 && (Rows_ == 0 || A.Row(Rows_).data() == LastRowA_);
}

double TOstowTrace::ValueBound(const TNum* H) const {
  double byColumn = 0;
  double largest = 0;
  for (std::int16_t j = 0; j < N_ && j < kMaxColumns; ++j) {
    byColumn += ColumnMax_[j] * Magnitude(H[j]);
    largest = std::max(largest, Magnitude(H[j]));
  }
  // Each product and sum of doubles is off by at most one unit in the last
  // place (2^-52 relative) in any rounding mode; the margin covers them all.
  return std::min(byColumn, SumMax_ * largest) * (1 + 1e-12);
}

bool TOstowTrace::OK() const {
  if (N_ < 0) return false;
  for (std::int16_t j = 0; j < kMaxColumns; ++j) {
    if (!(ColumnMax_[j] >= 1)) return false;
  }
  if (!(SumMax_ >= 1)) return false;
  if (Extendable_ && (N_ > kMaxColumns || Rows_ < 0 || SawMinimum_)) return false;
  return true;
}

PROBE_NUM_END
