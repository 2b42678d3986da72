// The benchmarks' shared harness: a clock, the sides of a comparison run in
// turn, and the figures of a series of runs (min / median / max) printed one
// way. A benchmark times warm code in one process: every side gets its own
// repetitions, and the sides alternate so that a slow spell of the machine
// falls on all of them alike.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// Seconds from t0 until now.
double Seconds(Clock::time_point t0);

// The seconds that one call of fn takes.
template <class Fn>
double Time(Fn&& fn) {
  const Clock::time_point t0 = Clock::now();
  fn();
  return Seconds(t0);
}

// The median of a series (the mean of the two middle values of an even
// count; 0 for none).
double Median(std::vector<double> v);

// The figures of a series of runs.
struct TFigures {
  double Min = 0, Median = 0, Max = 0;
  std::size_t Runs = 0;
};
TFigures Figures(const std::vector<double>& seconds);

// Runs every side once untimed (warm-up), then <rounds> rounds in which each
// side runs once, in turn (the side that goes first alternates from round to
// round). The seconds of every run, per side.
std::vector<std::vector<double>> Interleave(int rounds, const std::vector<std::function<void()>>& sides);

// One line: "  <name>  min A  median B  max C <unit> (N runs)", the seconds
// multiplied by <scale> (1e3 for milliseconds, 1e6 for microseconds).
void PrintFigures(const char* name, const TFigures& f, double scale, const char* unit);

}  // namespace bench
