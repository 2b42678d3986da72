#include "core/Halving.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/RunError.h"
#include "platform/Signals.h"

namespace {
std::uint64_t Mix(std::uint64_t H, std::uint64_t V) {
  TSplitMix m(H ^ (V * 0x9E3779B97F4A7C15ull));
  return m.Next();
}

}  // namespace

THalvingChooser::THalvingChooser(std::int32_t K1, std::int32_t K2)
    : space_(K1, K2), simple_(K1, K2), all0_(space_.Count()), simple0_(simple_.Count()),
      budget_(static_cast<int>(std::ceil(std::log2(static_cast<double>(all0_))))), seed_(Mix(Mix(0x70726F6265ull, static_cast<std::uint64_t>(K1)),
                                                 static_cast<std::uint64_t>(K2))) {}

void THalvingChooser::Answer(std::int32_t X, std::int32_t Y, bool Value) {
  ++answers_;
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
  const auto cells = static_cast<std::size_t>(k1) * static_cast<std::size_t>(k2);
  // u: functions of the list with the value 0 at each point; s: simple ones.
  std::vector<std::int64_t> u(cells, 0), s(cells, 0);
  {
    std::vector<std::int64_t> diff(static_cast<std::size_t>(k1 + 1) * static_cast<std::size_t>(k2), 0);
    std::vector<std::int64_t> diffS(diff.size(), 0);
    for (const TLine& f : funcs) AddValueZeroRows(f, 1, k1, k2, diff);
    if (ns > 0) simple_.AddValueZeroCounts(1, diffS, s);
    for (std::int32_t y = 0; y < k2; ++y) {
      std::int64_t run = 0, runS = 0;
      for (std::int32_t x = 0; x < k1; ++x) {
        const std::size_t d = static_cast<std::size_t>(y) * static_cast<std::size_t>(k1 + 1) + static_cast<std::size_t>(x);
        const std::size_t c = static_cast<std::size_t>(y) * static_cast<std::size_t>(k1) + static_cast<std::size_t>(x);
        run += diff[d];
        runS += diffS[d];
        u[c] = run;
        s[c] += runS;
      }
    }
  }
  // Open points: two functions left disagree there.
  auto open = [&](std::size_t c) { return (u[c] > 0 && u[c] < nu) || (s[c] > 0 && s[c] < ns); };
  // The guard of the worst case: with q questions left of the budget
  // ceil(log2 N0) - answers so far, a point is eligible when either answer
  // leaves at most 2^(q - 1) functions (the list stands for Count / nu each).
  // Where no point is, the points that split the list best are eligible.
  // Of the eligible points the one that splits the weight best is asked.
  std::int64_t bestU = -1;
  for (std::size_t c = 0; c < cells; ++c) {
    if (open(c)) {
      const std::int64_t g = std::max(u[c], nu - u[c]);
      if (bestU < 0 || g < bestU) bestU = g;
    }
  }
  if (bestU < 0) return false;
  const double scale = static_cast<double>(space_.Count()) / static_cast<double>(nu);
  const int left = budget_ + (space_.Count() > kExactLimit && answers_ < slackAnswers_ ? sampleSlack_ : 0) - answers_ - 1;
  const bool sampled = space_.Count() > kExactLimit;
  const double limit = (left >= 62 ? 1e300 : left < 0 ? -1.0 : static_cast<double>(std::int64_t{1} << left)) *
                       (sampled ? sampleMargin_ : 1.0);
  const bool guarded = static_cast<double>(bestU) * scale <= limit;
  auto eligible = [&](std::int64_t larger) {
    return guarded ? static_cast<double>(larger) * scale <= limit : larger == bestU;
  };
  // The weight of a function is its prior: (1 - share) / N0 + share / S0
  // when it is simple, N0 and S0 the numbers of all and of the simple
  // functions of the grid; a function of the list stands for Count / nu of
  // those left.
  const double share = static_cast<double>(shareNum_) / static_cast<double>(shareDen_);
  const double wu = (1.0 - share) / static_cast<double>(all0_) * static_cast<double>(space_.Count()) / static_cast<double>(nu);
  const double ws = ns > 0 ? share / static_cast<double>(simple0_) : 0.0;
  const double total = wu * static_cast<double>(nu) + ws * static_cast<double>(ns);
  double best = -1;
  for (std::size_t c = 0; c < cells; ++c) {
    if (!open(c)) continue;
    if (!eligible(std::max(u[c], nu - u[c]))) continue;
    const double gap = std::fabs(2 * (wu * static_cast<double>(u[c]) + ws * static_cast<double>(s[c])) - total);
    if (best < 0 || gap < best) {
      best = gap;
      X = static_cast<std::int32_t>(c % static_cast<std::size_t>(k1));
      Y = static_cast<std::int32_t>(c / static_cast<std::size_t>(k1));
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

void THalving::OnEnd() {
  if (!CurZeros) RunError(rt::kNullObject);
  const std::int16_t m = CurZeros->GetM();
  struct TP {
    std::int64_t x, y;
    std::int16_t row;
  };
  std::vector<char> extreme;  // by row: a vertex of the hull
  std::vector<TP> pts;
  for (std::int16_t i = 1; i <= m; ++i) pts.push_back({static_cast<std::int64_t>(CurZeros->Get(i, 1)), static_cast<std::int64_t>(CurZeros->Get(i, 2)), i});
  if (pts.size() >= 3) {
    // Andrew's monotone chain, strict vertices only.
    std::vector<TP> s = pts;
    std::sort(s.begin(), s.end(), [](const TP& a, const TP& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    auto cross = [](const TP& o, const TP& a, const TP& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<TP> hull(2 * s.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      while (k >= 2 && cross(hull[k - 2], hull[k - 1], s[i]) <= 0) --k;
      hull[k++] = s[i];
    }
    for (std::size_t i = s.size() - 1, t = k + 1; i > 0; --i) {
      while (k >= t && cross(hull[k - 2], hull[k - 1], s[i - 1]) <= 0) --k;
      hull[k++] = s[i - 1];
    }
    hull.resize(k > 1 ? k - 1 : k);
    std::vector<char> keep(static_cast<std::size_t>(m) + 1, 0);
    for (const TP& p : hull) keep[static_cast<std::size_t>(p.row)] = 1;
    extreme = std::move(keep);
  } else {
    extreme.assign(static_cast<std::size_t>(m) + 1, 1);
  }
  UMatrix hull = NewLongMatrix(3);
  for (std::int16_t i = 1; i <= m; ++i) {
    if (!extreme[static_cast<std::size_t>(i)]) continue;
    TVector4 row;
    VectorAssign(row, CurZeros->Get(i, 1), CurZeros->Get(i, 2), 1, 0);
    if (hull->AppendTheRow(row.data()) != 1) RunError(rt::kHeapExhausted);
  }
  // The framework reduces no true points (none given); the hull takes their place.
  if (CurZeros->Resize(0, 3) != 1) RunError(rt::kHeapExhausted);
  TDecipheringAlg::OnEnd();
  Func->ExtremeZeros = std::move(hull);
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
