// The speed tricks that keep a second code path, each measured against its
// plain path in the same run: every threshold function of a k x k grid is
// deciphered by the third algorithm with the coefficient oracle, once with
// every trick on and once with one trick off, back to back, in rounds (the
// order turns from round to round, so a slow spell of the machine does not
// fall on one configuration). Prints the median time of a pass per
// configuration and the gain of each trick: the median over the rounds of
// time(off) / time(on).
// Every configuration must find the same functions with the same queries:
// a checksum over the results is compared, and a difference is reported.
//
//   tricks_bench [rounds (default 9)] [grid side (default 10)]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/Harness.h"
#include "tests/support/GridFunctions.h"
#include "numbers/SpeedTricks.h"
#include "containers/Alloc.h"
#include "containers/strcts.h"
#include "core/Alg3Module.h"

namespace {

struct Trick {
  const char* name;
  bool TSpeedTricks::*field;
};

// The tricks of the deciphering core (numbers/SpeedTricks.h); the drawing
// ones are measured by graph_bench and plot_bench.
const Trick kTricks[] = {
    {"row-buffer pool (TryAlloc)", &TSpeedTricks::AllocPool},
    {"elimination skips zeros", &TSpeedTricks::GaussSkipsZeros},
    {"answers appended", &TSpeedTricks::AppendAnswers},
    {"hull reduced on read", &TSpeedTricks::HullOnRead},
};
constexpr int kTrickCount = static_cast<int>(sizeof kTricks / sizeof kTricks[0]);

// Configuration -1: every trick on; c >= 0: trick c off, the others on.
void Configure(int c) {
  for (int t = 0; t < kTrickCount; ++t) SpeedTricks().*kTricks[t].field = t != c;
}

// One pass over the functions; returns a checksum of everything found.
std::uint64_t Pass(const std::vector<GridFunction>& funcs, std::int32_t k) {
  std::uint64_t sum = 0;
  for (const GridFunction& g : funcs) {
    TABCOracle oracle(g.A, g.B, g.C);
    TThresholdFunction fn;
    TAlg3 alg;
    alg.Init(k, k, &oracle, &fn, nullptr);
    static_cast<void>(alg.Run());
    alg.Done();
    for (const std::int64_t v : {std::int64_t{fn.A}, std::int64_t{fn.B}, std::int64_t{fn.C},
                                 std::int64_t{alg.TargetAppeals}, std::int64_t{alg.TotalAppeals}})
      sum = sum * 1000003u + static_cast<std::uint64_t>(v);
  }
  return sum;
}

using bench::Median;

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const std::int32_t k = argc > 2 ? std::atoi(argv[2]) : 10;
  const std::vector<GridFunction> funcs = EnumerateGridFunctions(k, k);
  std::printf("Speed tricks on and off: every function of the %dx%d grid (%zu functions), %d rounds.\n", k, k,
              funcs.size(), rounds);

  // Per round and trick, a pass with every trick on and one with the trick
  // off, back to back (which goes first alternates); the gain of a round is
  // the ratio of the two, and the figure is the median over the rounds.
  std::vector<double> onSeconds;
  std::vector<std::vector<double>> offSeconds(kTrickCount), gains(kTrickCount);
  std::uint64_t reference = 0;
  bool differs = false;
  const std::vector<GridFunction> warmup(funcs.begin(), funcs.begin() + static_cast<long>(funcs.size() / 20));
  auto timed = [&](int c) {
    Configure(c);
    static_cast<void>(Pass(warmup, k));
    const auto t0 = std::chrono::steady_clock::now();
    const std::uint64_t sum = Pass(funcs, k);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (reference == 0) reference = sum;
    differs |= sum != reference;
    return s;
  };
  for (int r = 0; r < rounds; ++r) {
    for (int i = 0; i < kTrickCount; ++i) {
      const int t = (i + r) % kTrickCount;
      double on = 0, off = 0;
      if (r % 2 == 0) {
        on = timed(-1);
        off = timed(t);
      } else {
        off = timed(t);
        on = timed(-1);
      }
      onSeconds.push_back(on);
      offSeconds[static_cast<std::size_t>(t)].push_back(off);
      gains[static_cast<std::size_t>(t)].push_back(off / on);
    }
  }
  Configure(-1);

  const double on = Median(onSeconds);
  std::printf("%-30s %8.1f ms a pass  %8.0f decipherings/s\n", "every trick on", on * 1e3,
              static_cast<double>(funcs.size()) / on);
  for (int t = 0; t < kTrickCount; ++t) {
    const auto& g = gains[static_cast<std::size_t>(t)];
    const double off = Median(offSeconds[static_cast<std::size_t>(t)]);
    std::printf("%-30s off: %8.1f ms a pass  %8.0f decipherings/s   gain %.3fx (rounds: %.3f to %.3f)\n",
                kTricks[t].name, off * 1e3, static_cast<double>(funcs.size()) / off, Median(g),
                *std::min_element(g.begin(), g.end()), *std::max_element(g.begin(), g.end()));
  }
  if (!AllocPoolCompiledIn()) std::printf("(the pool is not compiled in: its figure means nothing here)\n");
  if (differs) {
    std::printf("RESULTS DIFFER between the configurations\n");
    return 1;
  }
  std::printf("every configuration found the same functions with the same queries\n");
  return 0;
}
