// What an oracle answer costs as a deciphering goes on: random threshold
// functions on a K x K grid deciphered by the third algorithm, warm, in this
// process; for every answer the time from the oracle's answer to the end of
// the appeal (the double description brought up to date and the answer
// written down), grouped by the answer's number in its deciphering. Prints
// the median time per group: with the appended row that does not grow with
// the number of answers; a cost that grows means that something is redone
// for every earlier answer.
//
// Runs that stop with a run-time error are screened out first, each in a
// child process (the 32-bit arithmetic stops some runs on big grids).
// Uses nothing but the deciphering core's interface, so that the same source
// measures another build of it (bench/query_cost_vs.sh).
//
//   query_cost_bench [K (default 1000)] [functions (default 300)] [seed (default 3)]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/Harness.h"
#include "core/Alg3Module.h"

namespace {

using TClock = bench::Clock;

// The answer's time, kept until the appeal ends.
class TTimedOracle : public TABCOracle {
 public:
  using TABCOracle::TABCOracle;
  bool Answer(TPoint Point) override {
    const bool value = TABCOracle::Answer(Point);
    Answered = TClock::now();
    return value;
  }
  TClock::time_point Answered;
};

class TTimedAlg : public TAlg3 {
 public:
  TTimedOracle* Timed = nullptr;
  std::vector<double>* Costs = nullptr;  // seconds per answer, in order
  void OnAppeal(TPoint Point, bool TargetAppeal, bool Value) override {
    if (TargetAppeal && Costs != nullptr)
      Costs->push_back(std::chrono::duration<double>(TClock::now() - Timed->Answered).count());
    TAlg3::OnAppeal(Point, TargetAppeal, Value);
  }
};

struct TLine {
  std::int32_t A, B, C;
};

void Decipher(std::int32_t K, const TLine& L, std::vector<double>* Costs) {
  TTimedOracle oracle(L.A, L.B, L.C);
  TThresholdFunction fn;
  TTimedAlg alg;
  alg.Timed = &oracle;
  alg.Costs = Costs;
  alg.Init(K, K, &oracle, &fn, nullptr);
  static_cast<void>(alg.Run());
  alg.Done();
}

bool RunsThrough(std::int32_t K, const TLine& L) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stderr);
    Decipher(K, L, nullptr);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

using bench::Median;

}  // namespace

int main(int argc, char** argv) {
  const std::int32_t K = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int count = argc > 2 ? std::atoi(argv[2]) : 300;
  const unsigned seed = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 3;
  std::mt19937 gen(seed);
  std::uniform_int_distribution<std::int32_t> coef(-K, K), coord(0, K - 1);
  std::vector<TLine> lines;
  int stopped = 0;
  for (int i = 0; i < count; ++i) {
    const std::int32_t a = coef(gen), b = coef(gen);
    const auto c = static_cast<std::int32_t>(static_cast<std::int64_t>(a) * coord(gen) + static_cast<std::int64_t>(b) * coord(gen));
    if (RunsThrough(K, {a, b, c})) {
      lines.push_back({a, b, c});
    } else {
      ++stopped;
    }
  }
  // One untimed pass, then three timed ones; each answer's fastest time counts.
  for (const TLine& L : lines) Decipher(K, L, nullptr);
  std::vector<std::vector<double>> best(lines.size());
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::vector<double> costs;
      Decipher(K, lines[i], &costs);
      if (best[i].empty()) best[i] = costs;
      for (std::size_t k = 0; k < costs.size() && k < best[i].size(); ++k) best[i][k] = std::min(best[i][k], costs[k]);
    }
  }
  const int groups[][2] = {{1, 5}, {6, 10}, {11, 15}, {16, 20}, {21, 25}, {26, 30}, {31, 35}, {36, 40}, {41, 50}, {51, 1000}};
  std::printf("answers of %zu random functions on %d x %d (%d stopped by a run-time error, left out)\n", lines.size(), K,
              K, stopped);
  std::printf("  %-8s %8s %10s %10s\n", "answer", "answers", "median us", "mean us");
  for (const auto& g : groups) {
    std::vector<double> v;
    for (const auto& costs : best)
      for (int k = g[0]; k <= g[1] && k <= static_cast<int>(costs.size()); ++k) v.push_back(costs[static_cast<std::size_t>(k - 1)]);
    if (v.empty()) continue;
    char name[16];
    std::snprintf(name, sizeof name, "%d-%d", g[0], g[1]);
    double sum = 0;
    for (const double x : v) sum += x;
    std::printf("  %-8s %8zu %10.2f %10.2f\n", name, v.size(), 1e6 * Median(v), 1e6 * sum / static_cast<double>(v.size()));
  }
  return 0;
}
