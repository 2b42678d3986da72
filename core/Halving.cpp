#include "core/Halving.h"

#include <cstdlib>

#include "platform/RunError.h"
#include "platform/Signals.h"

namespace {
std::uint64_t Mix(std::uint64_t H, std::uint64_t V) {
  TSplitMix m(H ^ (V * 0x9E3779B97F4A7C15ull));
  return m.Next();
}

// Adds W over the points with the value 0 of F in every row: the row's
// interval goes into a difference array Diff (K1 + 1 per row). The boundary
// of row y is floor((C - B y) / |A|) (x <= it for A > 0, -x <= it for A < 0);
// it moves by a fixed quotient and remainder from row to row.
void AddRows(const TLine& F, std::int64_t W, std::int32_t K1, std::int32_t K2, std::vector<std::int64_t>& Diff) {
  const auto w1 = static_cast<std::size_t>(K1) + 1;
  if (F.A == 0) {
    for (std::int32_t y = 0; y < K2; ++y) {
      if (F.B * y <= F.C) {
        Diff[static_cast<std::size_t>(y) * w1] += W;
        Diff[static_cast<std::size_t>(y) * w1 + static_cast<std::size_t>(K1)] -= W;
      }
    }
    return;
  }
  const std::int64_t a = std::llabs(F.A);
  auto floorDiv = [](std::int64_t n, std::int64_t d) {
    std::int64_t q = n / d;
    if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
    return q;
  };
  std::int64_t q = floorDiv(F.C, a);
  std::int64_t r = F.C - q * a;
  const std::int64_t qs = floorDiv(-F.B, a);
  const std::int64_t rs = -F.B - qs * a;
  for (std::int32_t y = 0; y < K2; ++y) {
    std::int64_t lo = 0, hi = 0;
    if (F.A > 0) {
      lo = 0;
      hi = q;  // x <= q
    } else {
      lo = -q;  // x >= -q
      hi = K1 - 1;
    }
    lo = std::max<std::int64_t>(lo, 0);
    hi = std::min<std::int64_t>(hi, K1 - 1);
    if (lo <= hi) {
      Diff[static_cast<std::size_t>(y) * w1 + static_cast<std::size_t>(lo)] += W;
      Diff[static_cast<std::size_t>(y) * w1 + static_cast<std::size_t>(hi) + 1] -= W;
    }
    q += qs;
    r += rs;
    if (r >= a) {
      r -= a;
      ++q;
    }
  }
}
}  // namespace

THalvingChooser::THalvingChooser(std::int32_t K1, std::int32_t K2)
    : space_(K1, K2), simple_(K1, K2), seed_(Mix(Mix(0x70726F6265ull, static_cast<std::uint64_t>(K1)),
                                                 static_cast<std::uint64_t>(K2))) {}

void THalvingChooser::Answer(std::int32_t X, std::int32_t Y, bool Value) {
  space_.Answer(X, Y, Value);
  simple_.Answer(X, Y, Value);
  seed_ = Mix(seed_, (static_cast<std::uint64_t>(static_cast<std::uint32_t>(X)) << 33) ^
                         (static_cast<std::uint64_t>(static_cast<std::uint32_t>(Y)) << 1) ^ (Value ? 1u : 0u));
}

bool THalvingChooser::Next(std::int32_t& X, std::int32_t& Y) const {
  if (space_.Count() <= 1) return false;
  const std::int32_t k1 = space_.K1();
  const std::int32_t k2 = space_.K2();
  std::vector<TLine> funcs;
  if (space_.Count() <= kExactLimit) {
    space_.Enumerate(funcs);
  } else {
    TSplitMix random(seed_);
    space_.Sample(random, kSamples, funcs);
  }
  const auto nu = static_cast<std::int64_t>(funcs.size());
  const std::int64_t ns = shareNum_ > 0 ? simple_.Count() : 0;
  // Each function of the list weighs (Den - Num) ns, each simple one Num nu:
  // the simple ones share Num / Den of the whole.
  const std::int64_t wu = ns > 0 ? (shareDen_ - shareNum_) * ns : 1;
  const std::int64_t ws = ns > 0 ? shareNum_ * nu : 0;
  const std::int64_t total = wu * nu + ws * ns;
  const auto cells = static_cast<std::size_t>(k1) * static_cast<std::size_t>(k2);
  std::vector<std::int64_t> diff(static_cast<std::size_t>(k1 + 1) * static_cast<std::size_t>(k2), 0);
  for (const TLine& f : funcs) AddRows(f, wu, k1, k2, diff);
  std::vector<std::int64_t> zeros(cells, 0);
  if (ws > 0) simple_.AddValueZeroCounts(zeros);
  std::int64_t best = -1;
  for (std::int32_t y = 0; y < k2; ++y) {
    std::int64_t run = 0;
    for (std::int32_t x = 0; x < k1; ++x) {
      run += diff[static_cast<std::size_t>(y) * static_cast<std::size_t>(k1 + 1) + static_cast<std::size_t>(x)];
      const std::int64_t w = run + ws * zeros[static_cast<std::size_t>(y) * static_cast<std::size_t>(k1) + static_cast<std::size_t>(x)];
      if (w <= 0 || w >= total) continue;  // decided: every function left agrees there
      const std::int64_t gap = std::llabs(2 * w - total);
      if (best < 0 || gap < best) {
        best = gap;
        X = x;
        Y = y;
      }
    }
  }
  return best >= 0;
}

PROBE_NUM_BEGIN

void THalving::Init(std::int32_t X, std::int32_t Y, POracle AnOracle, PThresholdFunction AF, PText F) {
  TDecipheringAlg::Init(X, Y, AnOracle, AF, F);
  chooser_.clear();
  chooser_.emplace_back(X, Y);
}

void THalving::OnAppeal(TPoint Point, bool TargetAppeal, bool Value) {
  if (TargetAppeal && !chooser_.empty()) {
    chooser_.front().Answer(static_cast<std::int32_t>(Point.X), static_cast<std::int32_t>(Point.Y), Value);
  }
}

bool THalving::Run() {
  if (chooser_.empty()) RunError(rt::kNullObject);
  std::int32_t x = 0, y = 0;
  while (!AlgTerminated && chooser_.front().Next(x, y)) {
    CheckInterrupt();
    TPoint p;
    p.Assign(x, y);
    (void)Appeal(p);
  }
  const bool result = !AlgTerminated;
  OnEnd();
  return result;
}

PROBE_NUM_END
