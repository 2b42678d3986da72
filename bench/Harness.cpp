#include "bench/Harness.h"

#include <algorithm>
#include <cstdio>

namespace bench {

double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t h = v.size() / 2;
  return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

TFigures Figures(const std::vector<double>& seconds) {
  TFigures f;
  f.Runs = seconds.size();
  if (seconds.empty()) return f;
  const auto [lo, hi] = std::minmax_element(seconds.begin(), seconds.end());
  f.Min = *lo;
  f.Max = *hi;
  f.Median = Median(seconds);
  return f;
}

std::vector<std::vector<double>> Interleave(int rounds, const std::vector<std::function<void()>>& sides) {
  const std::size_t n = sides.size();
  std::vector<std::vector<double>> seconds(n);
  for (const auto& side : sides) side();
  for (int round = 0; round < rounds; ++round)
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t side = (k + static_cast<std::size_t>(round)) % n;
      seconds[side].push_back(Time(sides[side]));
    }
  return seconds;
}

void PrintFigures(const char* name, const TFigures& f, double scale, const char* unit) {
  std::printf("  %-40s min %10.3f  median %10.3f  max %10.3f %s (%zu runs)\n", name, f.Min * scale, f.Median * scale,
              f.Max * scale, unit, f.Runs);
}

}  // namespace bench
