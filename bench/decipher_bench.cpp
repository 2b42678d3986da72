// Deciphering speed and query counts of the third algorithm with the
// coefficient oracle. Prints, per family: decipherings per second on one core,
// beside the same with the double description recomputed in full after every
// answer (SpeedTricks().AppendAnswers off), the mean and worst number of exact queries, and the information-theoretic
// lower bound ceil(log2 N) for N threshold functions on the grid.
//
// Every function of the k x k grid for k = 8, 10, 16; random functions on the
// 100 x 100 and 1000 x 1000 grids. Random runs go one by one through a child
// process first, untimed: on the large grid the 32-bit arithmetic may stop a
// run with 215, and such runs are counted apart. The others are then timed in
// this process, warm, like every function of a small grid: the whole family
// once untimed, then in rounds, each way with its own rounds, the fastest
// round of each counting (a run timed right after a fork also pays the
// copy-on-write faults of every page it touches, as much as the work itself
// or more).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/Harness.h"
#include "tests/support/GridFunctions.h"
#include "cones/motzkin.h"
#include "core/Alg3Module.h"
#include "numbers/SpeedTricks.h"

namespace {

struct Figures {
  long runs = 0, wrong = 0, stopped = 0;
  double seconds = 0;      // adding each answer to the skeleton (the default)
  double secondsFull = 0;  // recomputing it in full after every answer
  long queries = 0;
  int worst = 0;
};

// Deciphers one function; returns the number of exact queries and whether the
// result agrees with the target on every grid point.
int Decipher(std::int32_t k1, std::int32_t k2, std::int32_t a, std::int32_t b, std::int32_t c, bool check,
             bool& ok, bool append = true) {
  TABCOracle oracle(a, b, c);
  TThresholdFunction fn;
  TAlg3 alg;
  TScopedSpeedTrick way(&TSpeedTricks::AppendAnswers, append);
  alg.Init(k1, k2, &oracle, &fn, nullptr);
  static_cast<void>(alg.Run());
  alg.Done();
  ok = true;
  if (check) {
    for (std::int64_t y = 0; y < k2 && ok; ++y) {
      for (std::int64_t x = 0; x < k1 && ok; ++x) {
        ok = (fn.A * x + fn.B * y <= fn.C) == (a * x + b * y <= c);
      }
    }
  }
  return alg.TargetAppeals;
}

void Print(const char* name, std::int32_t k, std::int64_t n, const Figures& f) {
  const double bound = std::ceil(std::log2(static_cast<double>(n)));
  std::printf("%-22s N(k)=%-13lld runs=%-5ld %8.0f decipherings/s (full recomputation %8.0f/s, ratio %4.2fx)"
              "   exact queries mean %6.2f worst %3d   lower bound %3.0f",
              name, static_cast<long long>(n), f.runs, static_cast<double>(f.runs) / f.seconds,
              static_cast<double>(f.runs) / f.secondsFull, f.secondsFull / f.seconds,
              static_cast<double>(f.queries) / static_cast<double>(f.runs), f.worst, bound);
  if (f.wrong) std::printf("   WRONG %ld", f.wrong);
  if (f.stopped) std::printf("   stopped by a run-time error: %ld", f.stopped);
  std::printf("\n");
  static_cast<void>(k);
}

using bench::Seconds;

// Which ways EveryFunction times (both by default; one alone for a profiler).
bool g_timeAppend = true;
bool g_timeFull = true;

// The decipherings of Funcs, each way that is timed a side of the harness's
// interleaving (one untimed pass each, then Rounds rounds in turn); the
// fastest pass of each way counts.
template <class TFuncs>
void TimeBothWays(std::int32_t k, const TFuncs& Funcs, int Rounds, Figures& f) {
  std::vector<bool> ways;
  std::vector<std::function<void()>> sides;
  for (bool append : {true, false}) {
    if (!(append ? g_timeAppend : g_timeFull)) continue;
    ways.push_back(append);
    sides.emplace_back([&Funcs, k, append] {
      for (const auto& g : Funcs) {
        bool ok;
        static_cast<void>(Decipher(k, k, g.A, g.B, g.C, false, ok, append));
      }
    });
  }
  f.seconds = f.secondsFull = 1e300;
  const std::vector<std::vector<double>> seconds = bench::Interleave(Rounds, sides);
  for (std::size_t i = 0; i < ways.size(); ++i) (ways[i] ? f.seconds : f.secondsFull) = bench::Figures(seconds[i]).Min;
}

void EveryFunction(std::int32_t k) {
  const std::vector<GridFunction> funcs = EnumerateGridFunctions(k, k);
  Figures f;
  // Correctness first, untimed; then the timed pass.
  for (const auto& g : funcs) {
    bool ok;
    const int q = Decipher(k, k, g.A, g.B, g.C, true, ok);
    f.queries += q;
    f.worst = std::max(f.worst, q);
    f.wrong += !ok;
  }
  // Both ways in turn, five rounds; the fastest round of each counts (this
  // machine has slow spells: the best of five is steadier than of three).
  TimeBothWays(k, funcs, 5, f);
  f.runs = static_cast<long>(funcs.size());
  char name[64];
  std::snprintf(name, sizeof name, "every function %dx%d", k, k);
  Print(name, k, static_cast<std::int64_t>(funcs.size()), f);
}

// Times the decipherings of Funcs in this process, each way in turn: one
// untimed pass, then the fastest of Rounds passes of each way.
template <class TFuncs>
void TimeWarm(std::int32_t k, const TFuncs& Funcs, int Rounds, Figures& f) {
  TimeBothWays(k, Funcs, Rounds, f);
}

// A random line through the grid: a random normal and a threshold at a random grid point.
void RandomFunctions(std::int32_t k, int count, std::uint32_t seed, int Rounds) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<std::int32_t> coef(-k, k), coord(0, k - 1);
  Figures f;
  struct TLine {
    std::int32_t A, B, C;
  };
  std::vector<TLine> usable;
  for (int i = 0; i < count; ++i) {
    std::int32_t a = coef(gen), b = coef(gen);
    const std::int64_t c64 = static_cast<std::int64_t>(a) * coord(gen) + static_cast<std::int64_t>(b) * coord(gen);
    const std::int32_t c = static_cast<std::int32_t>(c64);
    int fds[2];
    if (pipe(fds) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      // The run-time error line of a stopped run is counted, not shown.
      const int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) dup2(devnull, 2);
      // Checking the whole 1000 x 1000 grid is cheap next to the run itself.
      bool ok;
      const int q = Decipher(k, k, a, b, c, true, ok);
      struct {
        int q;
        int ok;
      } r{q, ok};
      if (write(fds[1], &r, sizeof r) != sizeof r) _exit(1);
      _exit(0);
    }
    close(fds[1]);
    struct {
      int q;
      int ok;
    } r{};
    const bool got = read(fds[0], &r, sizeof r) == sizeof r;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      ++f.stopped;
      continue;
    }
    // A run that goes through is timed below, both ways (a run that stops,
    // stops in both ways at the same answer: the tests see to that).
    usable.push_back(TLine{a, b, c});
    ++f.runs;
    f.queries += r.q;
    f.worst = std::max(f.worst, r.q);
    f.wrong += !r.ok;
  }
  TimeWarm(k, usable, Rounds, f);
  char name[64];
  std::snprintf(name, sizeof name, "random %dx%d", k, k);
  Print(name, k, CountGridFunctions(k, k), f);
}

}  // namespace

int main(int argc, char** argv) {
  // --no-gauss-skip: the elimination combines rows that are already 0 in the
  // pivot column (SpeedTricks().GaussSkipsZeros off); --grid10: only every function of
  // 10 x 10; --append-only / --full-only: time one way alone (for a profiler;
  // the other figure is then meaningless).
  bool only10 = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--no-gauss-skip") SpeedTricks().GaussSkipsZeros = false;
    if (arg == "--grid10") only10 = true;
    if (arg == "--append-only") g_timeFull = false;
    if (arg == "--full-only") g_timeAppend = false;
  }
  std::printf("Third algorithm with the coefficient oracle, one core%s.\n",
              SpeedTricks().GaussSkipsZeros ? "" : ", every row combined in the elimination");
  if (only10) {
    EveryFunction(10);
    return 0;
  }
  for (std::int32_t k : {8, 10, 16}) EveryFunction(k);
  RandomFunctions(100, 2000, 1, 5);
  RandomFunctions(1000, 300, 2, 3);
  std::printf("Goal: at least 40000 decipherings per second on 10x10, 3.5x the full recomputation.\n");
  return 0;
}
