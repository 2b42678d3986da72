// The rays-only kernel (see RayKernel.h for why its bound is enough).
#include "cones/RayKernel.h"

#include <algorithm>

#include "numbers/GCD.h"
#include "platform/Signals.h"

PROBE_NUM_BEGIN

namespace {

constexpr std::int64_t kLimit = INT32_MAX;

std::int64_t Magnitude(std::int64_t V) { return V < 0 ? -V : V; }

}  // namespace

void TRayKernel::Clear(std::int16_t N) {
  N_ = N;
  Peak_ = 0;
  Count_ = 0;
}

bool TRayKernel::Add(const TNum* F, const TNum* Q, std::int16_t Processed, std::int16_t Columns) {
  if (Count_ == kMaxRays || Processed > kMaxRows) return false;
  TRay& r = Rays_[Count_];
  r = TRay{};
  for (std::int16_t j = 0; j < N_; ++j) {
    if (static_cast<std::int64_t>(F[j]) < -kLimit || static_cast<std::int64_t>(F[j]) > kLimit) return false;
    r.F[j] = F[j];
  }
  for (std::int16_t k = 0; k < Processed; ++k) r.Zero |= static_cast<std::uint64_t>(Q[k] == 0) << k;
  for (std::int16_t k = 0; k < Columns; ++k) {
    const std::int64_t v = static_cast<std::int64_t>(Q[k]);
    if (v < -kLimit || v > kLimit) return false;
    r.QMax = std::max(r.QMax, Magnitude(v));
  }
  ++Count_;
  return true;
}

// Two rays of opposite sides are adjacent when they share at least R - 2
// zeros on the processed inequalities and no third ray of the step is zero
// on all of them.
bool TRayKernel::Adjacent(std::int16_t Plus, std::int16_t Minus) const {
  const std::uint64_t common = Old_[Plus].Zero & Old_[Minus].Zero;
  // The bits counted only as far as needed (a popcount instruction is not
  // every target's).
  std::uint64_t bits = common;
  for (std::int16_t need = NeedZeros_; need > 0; --need) {
    if (bits == 0) return false;
    bits &= bits - 1;
  }
  for (std::int16_t i = 0; i < OldCount_; ++i) {
    if ((Old_[i].Zero & common) == common && i != Plus && i != Minus) return false;
  }
  return true;
}

// The ray aP f_p + aM f_m divided by its gcd, added to the new rays; false
// when the bound does not show that the checked step makes it without a stop.
bool TRayKernel::Combine(std::int16_t Plus, std::int16_t Minus, std::int16_t Row) {
  if (NewCount_ == kMaxRays || OldCount_ + NewCount_ >= kMaxRays) return false;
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
  TRay& w = New_[NewCount_];
  for (std::int16_t j = 0; j < N_; ++j) {
    const std::int64_t x = aP * static_cast<std::int64_t>(p.F[j]), y = aM * static_cast<std::int64_t>(m.F[j]);
    if (Magnitude(x) + Magnitude(y) > kLimit) return false;
    w.F[j] = static_cast<TNum>(x + y);
  }
  for (std::int16_t j = N_; j < kMaxColumns; ++j) w.F[j] = 0;
  const TNum g = MagnitudesGcd(w.F, N_);
  if (g == 0) return false;
  w.QMax = qBound;
  if (g != 1) {
    // In 32 bits: the items are inside the range.
    for (std::int16_t j = 0; j < N_; ++j) w.F[j] = static_cast<TNum>(w.F[j] / g);
    w.QMax = static_cast<std::int64_t>(static_cast<TNum>(qBound) / g);
  }
  w.Zero = (p.Zero & m.Zero) | (std::uint64_t{1} << (Row - 1));
  Combinations_[NewCount_++] = TCombination{static_cast<TNum>(aP), static_cast<TNum>(aM), Plus, Minus};
  return true;
}

TRayKernel::TStepEnd TRayKernel::Step(const TNum* H, std::int16_t Row, std::int16_t Rank) {
  if (Row < 1 || Row > kMaxRows) return TStepEnd::kLeft;
  std::copy(Rays_, Rays_ + Count_, Old_);
  OldCount_ = Count_;
  MinusCount_ = PlusCount_ = 0;
  for (std::int16_t i = 0; i < OldCount_; ++i) {
    // Inside the 32-bit range: the engine's record has bounded it.
    std::int64_t v = 0;
    for (std::int16_t j = 0; j < N_; ++j) v += static_cast<std::int64_t>(Old_[i].F[j]) * static_cast<std::int64_t>(H[j]);
    Value_[i] = static_cast<TNum>(v);
    if (v < 0) Minus_[MinusCount_++] = i;
    if (v > 0) Plus_[PlusCount_++] = i;
  }
  // A cone that collapses is the checked step's to report.
  if (MinusCount_ == OldCount_) return TStepEnd::kLeft;
  if (MinusCount_ == 0) return TStepEnd::kRedundant;
  NeedZeros_ = static_cast<std::int16_t>(Rank - 2);
  NewCount_ = 0;
  for (std::int16_t a = 0; a < MinusCount_; ++a) {
    CheckInterrupt();
    for (std::int16_t b = 0; b < PlusCount_; ++b) {
      if (Adjacent(Plus_[b], Minus_[a]) && !Combine(Plus_[b], Minus_[a], Row)) return TStepEnd::kLeft;
    }
  }
  // The rays of the minus side go; the others keep their order and gain the
  // new inequality's zero and value, the new rays follow.
  Count_ = 0;
  const std::uint64_t bit = std::uint64_t{1} << (Row - 1);
  for (std::int16_t i = 0; i < OldCount_; ++i) {
    if (Value_[i] < 0) continue;
    TRay& r = Rays_[Count_++];
    r = Old_[i];
    if (Value_[i] == 0) r.Zero |= bit;
    r.QMax = std::max(r.QMax, static_cast<std::int64_t>(Value_[i]));
  }
  std::copy(New_, New_ + NewCount_, Rays_ + Count_);
  Count_ = static_cast<std::int16_t>(Count_ + NewCount_);
  Peak_ = std::max(Peak_, static_cast<std::int16_t>(OldCount_ + NewCount_));
  return TStepEnd::kDone;
}

bool TRayKernel::OK(std::int16_t Rows) const {
  if (N_ < 0 || N_ > kMaxColumns || Rows < 0 || Rows > kMaxRows || Count_ < 0 || Count_ > kMaxRays) return false;
  const std::uint64_t rowMask = Rows == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << Rows) - 1;
  for (std::int16_t i = 0; i < Count_; ++i) {
    const TRay& r = Rays_[i];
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
