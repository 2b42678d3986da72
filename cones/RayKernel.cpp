// The rays-only kernel (see RayKernel.h for why its bound is enough).
#include "cones/RayKernel.h"

#include <algorithm>
#include <bit>

#include "platform/GCD.h"
#include "platform/Signals.h"

PROBE_NUM_BEGIN

namespace {

constexpr std::int64_t kLimit = INT32_MAX;

std::int64_t Magnitude(std::int64_t V) { return V < 0 ? -V : V; }

}  // namespace

void TRayKernel::Clear(std::int16_t N) {
  N_ = N;
  Peak_ = 0;
  Rays_.clear();
}

void TRayKernel::Add(const TNum* F, const TNum* Q, std::int16_t Columns) {
  TRay r;
  std::copy(F, F + N_, r.F);
  for (std::int16_t k = 0; k < Columns; ++k) {
    r.Zero |= static_cast<std::uint64_t>(Q[k] == 0) << k;
    r.QMax = std::max(r.QMax, Magnitude(static_cast<std::int64_t>(Q[k])));
  }
  Rays_.push_back(r);
}

// Two rays of opposite sides are adjacent when they share at least R - 2
// zeros on the processed inequalities and no third ray of the step is zero
// on all of them.
bool TRayKernel::Adjacent(std::size_t Plus, std::size_t Minus) const {
  const std::uint64_t common = Old_[Plus].Zero & Old_[Minus].Zero;
  if (std::popcount(common) < NeedZeros_) return false;
  for (std::size_t i = 0; i < Old_.size(); ++i) {
    if ((Old_[i].Zero & common) == common && i != Plus && i != Minus) return false;
  }
  return true;
}

// The ray aP f_p + aM f_m divided by its gcd, appended to New_; false when
// the bound does not show that the checked step makes it without a stop.
bool TRayKernel::Combine(std::size_t Plus, std::size_t Minus, std::int16_t Row) {
  const TRay& p = Old_[Plus];
  const TRay& m = Old_[Minus];
  const std::int64_t vp = static_cast<std::int64_t>(Value_[Plus]);
  const std::int64_t vm = static_cast<std::int64_t>(Value_[Minus]);
  const auto G = static_cast<std::int64_t>(
      MagnitudeGcd(static_cast<std::uint32_t>(vp), static_cast<std::uint32_t>(-vm)));
  const std::int64_t aP = -vm / G, aM = vp / G;
  // The rays' bounds with their values on the new inequality.
  const std::int64_t qBound = aP * std::max(p.QMax, vp) + aM * std::max(m.QMax, -vm);
  if (qBound > kLimit) return false;
  TRay w;
  std::int64_t items[kMaxColumns] = {};
  for (std::int16_t j = 0; j < N_; ++j) {
    const std::int64_t x = aP * static_cast<std::int64_t>(p.F[j]), y = aM * static_cast<std::int64_t>(m.F[j]);
    if (Magnitude(x) + Magnitude(y) > kLimit) return false;
    items[j] = x + y;
    w.F[j] = static_cast<TNum>(items[j]);
  }
  const auto g = static_cast<std::int64_t>(MagnitudesGcd(w.F, N_));
  if (g == 0) return false;
  for (std::int16_t j = 0; j < N_; ++j) w.F[j] = static_cast<TNum>(items[j] / g);
  w.Zero = (p.Zero & m.Zero) | (std::uint64_t{1} << (Row - 1));
  w.QMax = qBound / g;
  New_.push_back(w);
  Combinations_.push_back(TCombination{static_cast<TNum>(aP), static_cast<TNum>(aM), static_cast<std::int16_t>(Plus),
                                       static_cast<std::int16_t>(Minus)});
  return true;
}

TRayKernel::TStepEnd TRayKernel::Step(const TNum* H, std::int16_t Row, std::int16_t Rank) {
  if (Row < 1 || Row > kMaxRows) return TStepEnd::kLeft;
  Old_.swap(Rays_);
  const std::size_t count = Old_.size();
  Value_.resize(count);
  Minus_.clear();
  Plus_.clear();
  for (std::size_t i = 0; i < count; ++i) {
    // Inside the 32-bit range: the engine's record has bounded it.
    std::int64_t v = 0;
    for (std::int16_t j = 0; j < N_; ++j) v += static_cast<std::int64_t>(Old_[i].F[j]) * H[j];
    Value_[i] = static_cast<TNum>(v);
    if (v < 0) Minus_.push_back(static_cast<std::int16_t>(i));
    if (v > 0) Plus_.push_back(static_cast<std::int16_t>(i));
  }
  // A cone that collapses is the checked step's to report.
  if (Minus_.size() == count || Minus_.empty()) {
    Old_.swap(Rays_);
    return Minus_.size() == count ? TStepEnd::kLeft : TStepEnd::kRedundant;
  }
  NeedZeros_ = static_cast<std::int16_t>(Rank - 2);
  New_.clear();
  Combinations_.clear();
  for (const std::int16_t m : Minus_) {
    CheckInterrupt();
    for (const std::int16_t p : Plus_) {
      if (Adjacent(static_cast<std::size_t>(p), static_cast<std::size_t>(m)) &&
          !Combine(static_cast<std::size_t>(p), static_cast<std::size_t>(m), Row)) {
        Old_.swap(Rays_);
        return TStepEnd::kLeft;
      }
    }
  }
  // The rays of the minus side go; the others keep their order and gain the
  // new inequality's zero and value, the new rays follow.
  Rays_.clear();
  const std::uint64_t bit = std::uint64_t{1} << (Row - 1);
  for (std::size_t i = 0; i < count; ++i) {
    if (Value_[i] < 0) continue;
    TRay r = Old_[i];
    if (Value_[i] == 0) r.Zero |= bit;
    r.QMax = std::max(r.QMax, static_cast<std::int64_t>(Value_[i]));
    Rays_.push_back(r);
  }
  Rays_.insert(Rays_.end(), New_.begin(), New_.end());
  Peak_ = std::max(Peak_, static_cast<std::int16_t>(count + New_.size()));
  return TStepEnd::kDone;
}

bool TRayKernel::OK(std::int16_t Rows) const {
  if (N_ < 0 || N_ > kMaxColumns || Rows < 0 || Rows > kMaxRows) return false;
  const std::uint64_t rowMask = Rows == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << Rows) - 1;
  for (const TRay& r : Rays_) {
    if ((r.Zero & ~rowMask) != 0 || r.QMax < 0 || r.QMax > kLimit) return false;
    bool zero = true;
    for (std::int16_t j = 0; j < N_; ++j) {
      if (static_cast<std::int64_t>(r.F[j]) == INT32_MIN) return false;
      zero = zero && r.F[j] == 0;
    }
    if (zero) return false;
  }
  return true;
}

PROBE_NUM_END
