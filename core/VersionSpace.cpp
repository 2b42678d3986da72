/*
 * Keeps, per grid point p, one arc of the sorted directions and how many grid directions it holds,
 * so answers narrow arcs instead of filtering a list. Answer intersects each live arc with a
 * half-turn, Recount recounts through the shared table and drops emptied points, and Enumerate and
 * Sample map a point and a rank in its arc to a line through PairFunction.
 */
#include "core/VersionSpace.h"

#include <algorithm>
#include <cstdlib>

// The boundary
// of row y is floor((C - B y) / |A|) (x <= it for A > 0, -x <= it for A < 0);
// it moves by a fixed quotient and remainder from row to row.
void AddValueZeroRows(const TLine& F, std::int64_t W, std::int32_t K1, std::int32_t K2, std::vector<std::int64_t>& Diff) {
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
  // Division truncates toward zero; one step down when there is a remainder and the signs differ
  // gives the floor: floorDiv(-7, 3) is -3, not -2.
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
    // Each row adds -B = qs a + rs to C - B y, and both remainders are below a, so there is one
    // carry at most. Example, A = 2, B = -3, C = 1: (q, r) = (0, 1), (qs, rs) = (1, 1), and row 1
    // gives (2, 0), which is floor(4 / 2).
    q += qs;
    r += rs;
    if (r >= a) {
      r -= a;
      ++q;
    }
  }
}

std::uint64_t TSplitMix::Next() {
  std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t TSplitMix::Below(std::uint64_t N) {
  // limit is the largest multiple of N not above 2^64 - 1, so every residue has equally many
  // values below it; for N = 3 only 2^64 - 1 itself is redrawn.
  const std::uint64_t limit = ~std::uint64_t{0} - (~std::uint64_t{0} % N);
  for (;;) {
    const std::uint64_t v = Next();
    if (v < limit) return v % N;
  }
}

TVersionSpace::TVersionSpace(std::int32_t K1, std::int32_t K2)
    : k1_(K1), k2_(K2), dirs_(TGridDirections::ForGrid(K1, K2)) {
  live_.reserve(static_cast<std::size_t>(K1) * static_cast<std::size_t>(K2));
  for (std::int32_t y = 0; y < K2; ++y) {
    for (std::int32_t x = 0; x < K1; ++x) live_.push_back({x + K1 * y, 0, dirs_->Size(), 0});
  }
  Recount();
}

void TVersionSpace::Recount() {
  total_ = (allZero_ ? 1 : 0) + (allOne_ ? 1 : 0);
  std::size_t kept = 0;
  for (TLive& l : live_) {
    // Compacts in place, keeping order; answers only shrink arcs, so a point with no grid
    // direction left never returns.
    if (l.Len > 0) l.Count = dirs_->Count(l.P % k1_, l.P / k1_, l.Start, l.Len);
    if (l.Len > 0 && l.Count > 0) {
      live_[kept++] = l;
      total_ += l.Count;
    }
  }
  live_.resize(kept);
}

void TVersionSpace::Answer(std::int32_t X, std::int32_t Y, bool Value) {
  if (Value) {
    allOne_ = false;
  } else {
    allZero_ = false;
  }
  const std::int32_t n = dirs_->Size();
  const std::int32_t half = n / 2;
  for (TLive& l : live_) {
    const std::int32_t ux = X - l.P % k1_;
    const std::int32_t uy = Y - l.P / k1_;
    // At t = p both cross and dot are 0, so every pair of p has the value 0 there.
    if (ux == 0 && uy == 0) {
      if (!Value) l.Len = 0;
      continue;
    }
    const std::int32_t iu = dirs_->IndexOf(ux, uy);
    const std::int32_t im = iu >= half ? iu - half : iu + half;  // the direction of -u
    const std::int32_t hs = Value ? im : iu;                      // the half-turn [hs, hs + n/2)
    // The full circle has no start: the general step would set Start = hs and a length of n - o,
    // which falls short of a half-turn when o > half.
    if (l.Len == n) {
      l.Start = hs;
      l.Len = half;
      continue;
    }
    // Example, n = 8 with arc [2, 6): hs = 4 gives o = 2 and [4, 6); hs = 0 gives o2 = 2 and [2,
    // 4); hs = 6 gives o2 = 4 and nothing.
    const std::int32_t o = (hs - l.Start + n) % n;
    if (o < l.Len) {
      l.Start = hs;
      l.Len = std::min(half, l.Len - o);
    } else {
      const std::int32_t o2 = n - o;  // (Start - hs) mod n, o > 0 here
      l.Len = o2 < half ? std::min(l.Len, half - o2) : 0;
    }
  }
  Recount();
}

TLine TVersionSpace::PairFunction(std::int32_t PX, std::int32_t PY, TGridDirections::TDir D) const {
  // g(t) = M cross(d, t - p) - dot(d, t - p) with M above every |dot| on the
  // grid: g >= 0 exactly where the pair's function has the value 0.
  const std::int64_t m = std::int64_t{k1_} * k1_ + std::int64_t{k2_} * k2_;
  const std::int64_t dx = D.X;
  const std::int64_t dy = D.Y;
  TLine f;
  f.A = m * dy + dx;
  f.B = dy - m * dx;
  f.C = m * (dy * PX - dx * PY) + dx * PX + dy * PY;
  return f;
}

namespace {
const TLine kAllZero{0, 0, 0};
const TLine kAllOne{0, 0, -1};
}  // namespace

void TVersionSpace::Enumerate(std::vector<TLine>& Out) const {
  Out.clear();
  for (const TLive& l : live_) {
    for (std::int32_t r = 0; r < l.Count; ++r) {
      const std::int32_t px = l.P % k1_;
      const std::int32_t py = l.P / k1_;
      Out.push_back(PairFunction(px, py, dirs_->At(dirs_->Select(px, py, l.Start, l.Len, r))));
    }
  }
  if (allZero_) Out.push_back(kAllZero);
  if (allOne_) Out.push_back(kAllOne);
}

void TVersionSpace::Sample(TSplitMix& Random, std::int32_t N, std::vector<TLine>& Out) const {
  Out.clear();
  std::vector<std::int64_t> upTo(live_.size());
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < live_.size(); ++i) upTo[i] = sum += live_[i].Count;
  for (std::int32_t k = 0; k < N; ++k) {
    const auto r = static_cast<std::int64_t>(Random.Below(static_cast<std::uint64_t>(total_)));
    if (r >= sum) {
      // Ranks from sum up are the constants, all-zero first when present: with both, r = sum gives
      // all-zero and r = sum + 1 gives all-one.
      Out.push_back(allZero_ && r == sum ? kAllZero : kAllOne);
      continue;
    }
    const std::size_t i = static_cast<std::size_t>(std::upper_bound(upTo.begin(), upTo.end(), r) - upTo.begin());
    const TLive& l = live_[i];
    const std::int64_t before = i == 0 ? 0 : upTo[i - 1];
    const std::int32_t px = l.P % k1_;
    const std::int32_t py = l.P / k1_;
    Out.push_back(
        PairFunction(px, py, dirs_->At(dirs_->Select(px, py, l.Start, l.Len, static_cast<std::int32_t>(r - before)))));
  }
}
