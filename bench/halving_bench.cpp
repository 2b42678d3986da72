// The halving strategy against its goals and against the classic strategy
// (the third algorithm). Prints, per family, the worst and mean number of
// questions (oracle answers) of both, the least possible (ceil(log2 N) for the
// worst; L + 2 (N - 2^L) / N, L = floor(log2 N), for the mean) and whether
// each goal is met:
//   every function of every square grid 2 ... 16 and of 32 x 32: halving's
//     worst <= ceil(log2 N) + 1 and mean <= the least mean + 0.3;
//   the distinct functions with |A|, |B| <= 3 of 10, 16, 32 and 100 a side:
//     halving's mean <= classic's;
//   10,000 functions drawn uniformly from those of 100 x 100: worst <= 27,
//     mean <= 26.2;
//   100 x 100, one question (from an answer to the next question, processor
//     time of this thread): <= 2 ms on average, <= 16 ms at most; the memory
//     of a task <= 16 MB.
//
// The halving strategy is deterministic and asks only open points, so its
// questions for every function of a family are one walk of its tree of
// answers (THalvingChooser copied at each question, both answers followed
// where a function of the family gives them): N - 1 choices for the N
// functions of a grid instead of N tasks (32 x 32: 638,693 choices). The
// timing runs whole tasks of the strategy (cone and report included).
//
//   halving_bench [--quick] [--timing] [--threads T] [--share NUM DEN]
//                 [--sample-slack S] [--slack-answers A] [--sample-margin M]
//                 [--large | --uniform | --only100]
// --quick: the grids up to 16 alone; --timing: the timing alone; the others
// change the chooser's settings (THalvingChooser) or pick families, for the
// measurements that chose the settings.
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <numeric>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/Halving.h"
#include "core/alg3.h"

namespace {

std::int64_t g_shareNum = THalvingChooser::kShareNum;
std::int64_t g_shareDen = THalvingChooser::kShareDen;

int g_threads = 3;
int g_sampleSlack = THalvingChooser::kSampleSlack;
double g_sampleMargin = 0;
int g_slackAnswers = 1000;
bool g_only100 = false;
bool g_onlyLarge = false;
bool g_onlyUniform = false;

struct Tally {
  long n = 0;
  long sum = 0;
  int worst = 0;
  void Add(int q) {
    ++n;
    sum += q;
    worst = std::max(worst, q);
  }
  void Merge(const Tally& o) {
    n += o.n;
    sum += o.sum;
    worst = std::max(worst, o.worst);
  }
  double Mean() const { return n ? static_cast<double>(sum) / static_cast<double>(n) : 0; }
};

// The walk of the halving tree over the functions Targets (all of them when
// Targets is null: every leaf counts). Splits the work of the top levels
// over threads.
void Walk(const THalvingChooser& c, int depth, const std::vector<TLine>* targets, Tally& out) {
  std::int32_t x = 0, y = 0;
  if (!c.Next(x, y)) {
    if (targets) {
      for (std::size_t i = 0; i < targets->size(); ++i) out.Add(depth);
    } else {
      out.Add(depth);
    }
    return;
  }
  std::vector<TLine> zero, one;
  if (targets) {
    for (const TLine& f : *targets) (f.ValueZero(x, y) ? zero : one).push_back(f);
  }
  for (const bool v : {true, false}) {
    if (targets && (v ? zero : one).empty()) continue;
    THalvingChooser next = c;
    next.Answer(x, y, v);
    Walk(next, depth + 1, targets ? &(v ? zero : one) : nullptr, out);
  }
}

Tally WalkAll(std::int32_t k1, std::int32_t k2, const std::vector<TLine>* targets) {
  THalvingChooser root(k1, k2);
  root.SetShare(g_shareNum, g_shareDen);
  root.SetSampleSlack(g_sampleSlack, g_slackAnswers);
  if (g_sampleMargin > 0) root.SetSampleMargin(g_sampleMargin);

  // The nodes at depth 4 are the threads' work.
  struct Job {
    THalvingChooser c;
    int depth;
    std::vector<TLine> targets;
  };
  std::vector<Job> jobs;
  Tally leaves;
  std::function<void(const THalvingChooser&, int, const std::vector<TLine>*)> split =
      [&](const THalvingChooser& c, int depth, const std::vector<TLine>* t) {
        std::int32_t x = 0, y = 0;
        if (depth == 4 || !c.Next(x, y)) {
          jobs.push_back({c, depth, t ? *t : std::vector<TLine>{}});
          return;
        }
        for (const bool v : {true, false}) {
          std::vector<TLine> part;
          if (t) {
            for (const TLine& f : *t) {
              if (f.ValueZero(x, y) == v) part.push_back(f);
            }
            if (part.empty()) continue;
          }
          THalvingChooser next = c;
          next.Answer(x, y, v);
          split(next, depth + 1, t ? &part : nullptr);
        }
      };
  split(root, 0, targets);
  std::atomic<std::size_t> nextJob{0};
  std::mutex m;
  std::vector<std::thread> pool;
  for (int t = 0; t < g_threads; ++t) {
    pool.emplace_back([&] {
      Tally mine;
      for (std::size_t j; (j = nextJob++) < jobs.size();) {
        Walk(jobs[j].c, jobs[j].depth, targets ? &jobs[j].targets : nullptr, mine);
      }
      const std::lock_guard<std::mutex> lock(m);
      leaves.Merge(mine);
    });
  }
  for (auto& t : pool) t.join();
  return leaves;
}

// The classic strategy on each function (one thread: the cone code keeps
// process-wide state).
Tally Classic(std::int32_t k1, std::int32_t k2, const std::vector<TLine>& fs) {
  Tally out;
  {
    {
      Tally& mine = out;
      for (std::size_t i = 0; i < fs.size(); ++i) {
        TABCOracle oracle(static_cast<std::int32_t>(fs[i].A), static_cast<std::int32_t>(fs[i].B),
                          static_cast<std::int32_t>(fs[i].C));
        TThresholdFunction fn;
        TAlg3 alg;
        alg.Init(k1, k2, &oracle, &fn, nullptr);
        static_cast<void>(alg.Run());
        alg.Done();
        mine.Add(alg.TargetAppeals);
      }
    }
  }
  return out;
}

std::vector<TLine> AllFunctions(std::int32_t k1, std::int32_t k2) {
  std::vector<TLine> fs;
  TVersionSpace(k1, k2).Enumerate(fs);
  return fs;
}

// The value pattern of a line as the boundary of each row, to tell functions apart.
std::vector<std::int32_t> RowsOf(const TLine& f, std::int32_t k1, std::int32_t k2) {
  std::vector<std::int32_t> r;
  for (std::int32_t y = 0; y < k2; ++y) {
    std::int32_t lo = -1, hi = -1;
    for (std::int32_t x = 0; x < k1; ++x) {
      if (f.ValueZero(x, y)) {
        if (lo < 0) lo = x;
        hi = x;
      }
    }
    r.push_back(lo);
    r.push_back(hi);
  }
  return r;
}

std::vector<TLine> SimpleFunctionsOf(std::int32_t k1, std::int32_t k2) {
  std::set<std::vector<std::int32_t>> seen;
  std::vector<TLine> fs;
  for (int a = -3; a <= 3; ++a) {
    for (int b = -3; b <= 3; ++b) {
      const std::int64_t lo = (a < 0 ? a * (k1 - 1) : 0) + (b < 0 ? b * (k2 - 1) : 0) - 1;
      const std::int64_t hi = (a > 0 ? a * (k1 - 1) : 0) + (b > 0 ? b * (k2 - 1) : 0);
      for (std::int64_t c = lo; c <= hi; ++c) {
        const TLine f{a, b, c};
        if (seen.insert(RowsOf(f, k1, k2)).second) fs.push_back(f);
      }
    }
  }
  return fs;
}

// Uniform over the functions: a constant one with probability 2 / N, else a
// uniform ordered pair of grid points one primitive step apart (rejection
// from all ordered pairs), which is one function each.
std::vector<TLine> UniformFunctions(std::int32_t k1, std::int32_t k2, int count, std::uint64_t seed) {
  const TVersionSpace space(k1, k2);
  const std::int64_t n = space.Count();
  TSplitMix random(seed);
  std::vector<TLine> fs;
  const auto cells = static_cast<std::uint64_t>(k1) * static_cast<std::uint64_t>(k2);
  while (static_cast<int>(fs.size()) < count) {
    const std::uint64_t r = random.Below(static_cast<std::uint64_t>(n));
    if (r < 2) {
      fs.push_back(r == 0 ? TLine{0, 0, 0} : TLine{0, 0, -1});
      continue;
    }
    for (;;) {
      const std::uint64_t p = random.Below(cells), q = random.Below(cells);
      const std::int32_t px = static_cast<std::int32_t>(p % static_cast<std::uint64_t>(k1));
      const std::int32_t py = static_cast<std::int32_t>(p / static_cast<std::uint64_t>(k1));
      const std::int32_t dx = static_cast<std::int32_t>(q % static_cast<std::uint64_t>(k1)) - px;
      const std::int32_t dy = static_cast<std::int32_t>(q / static_cast<std::uint64_t>(k1)) - py;
      if (std::gcd(dx, dy) != 1) continue;
      fs.push_back(space.PairFunction(px, py, {static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy)}));
      break;
    }
  }
  return fs;
}

double LeastMean(std::int64_t n) {
  const int l = static_cast<int>(std::floor(std::log2(static_cast<double>(n))));
  return l + 2.0 * static_cast<double>(n - (std::int64_t{1} << l)) / static_cast<double>(n);
}

const char* Mark(bool ok) { return ok ? "ok" : "MISSED"; }

void EveryFunction(std::int32_t k) {
  const std::vector<TLine> fs = AllFunctions(k, k);
  const auto n = static_cast<std::int64_t>(fs.size());
  const Tally h = WalkAll(k, k, nullptr);
  const Tally c = Classic(k, k, fs);
  const int bound = static_cast<int>(std::ceil(std::log2(static_cast<double>(n))));
  const double least = LeastMean(n);
  std::printf("%3d x %-3d %9lld | %4d %7.3f | classic %3d %7.3f | halving %3d %7.3f | worst %s, mean %s%s\n", k, k,
              static_cast<long long>(n), bound, least, c.worst, c.Mean(), h.worst, h.Mean(),
              Mark(h.worst <= bound + 1), Mark(h.Mean() <= least + 0.3),
              h.n == n ? "" : "  (LEAVES != N)");
  std::fflush(stdout);
}

void SimpleFamily(std::int32_t k) {
  const std::vector<TLine> fs = SimpleFunctionsOf(k, k);
  const Tally h = WalkAll(k, k, &fs);
  const Tally c = Classic(k, k, fs);
  std::printf("%3d x %-3d %6zu simple | classic %3d %7.3f | halving %3d %7.3f | mean %s\n", k, k, fs.size(), c.worst,
              c.Mean(), h.worst, h.Mean(), Mark(h.Mean() <= c.Mean()));
  std::fflush(stdout);
}

void UniformFamily() {
  const std::vector<TLine> fs = UniformFunctions(100, 100, 10000, 2024);
  const Tally h = WalkAll(100, 100, &fs);
  const Tally c = Classic(100, 100, fs);
  std::printf("100 x 100 10,000 uniform | classic %3d %7.3f | halving %3d %7.3f | worst %s, mean %s\n", c.worst,
              c.Mean(), h.worst, h.Mean(), Mark(h.worst <= 27), Mark(h.Mean() <= 26.2));
  std::fflush(stdout);
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Times every question of whole tasks: from the oracle's answer to the next
// question (cone, chooser and choice), and the heap in use above the start.
class TimedOracle : public TOracle {
 public:
  explicit TimedOracle(TLine f) : f_(f) {}
  bool Answer(TPoint p) override {
    const double now = ThreadSeconds();
    if (last_ >= 0) gaps.push_back(now - last_);
    peak = std::max(peak, mallinfo2().uordblks);
    const bool v = f_.ValueZero(p.X, p.Y);
    last_ = ThreadSeconds();
    return v;
  }
  std::vector<double> gaps;
  std::size_t peak = 0;

 private:
  TLine f_;
  double last_ = -1;
};

void Timing(int rounds) {
  const std::vector<TLine> fs = UniformFunctions(100, 100, 100, 77);
  std::vector<double> means, maxima, firsts;
  std::size_t memory = 0;
  for (int r = 0; r < rounds; ++r) {
    std::vector<double> all;
    double first = 0;
    for (const TLine& f : fs) {
      const std::size_t base = mallinfo2().uordblks;
      TimedOracle oracle(f);
      TThresholdFunction fn;
      THalving alg;
      const double start = ThreadSeconds();
      alg.Init(100, 100, &oracle, &fn, nullptr);
      static_cast<void>(alg.Run());
      first = std::max(first, ThreadSeconds() - start);
      alg.Done();
      all.insert(all.end(), oracle.gaps.begin(), oracle.gaps.end());
      memory = std::max(memory, oracle.peak - base);
    }
    means.push_back(std::accumulate(all.begin(), all.end(), 0.0) / static_cast<double>(all.size()));
    maxima.push_back(*std::max_element(all.begin(), all.end()));
    firsts.push_back(first);
  }
  auto mmm = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.3f / %.3f / %.3f ms", 1e3 * v.front(), 1e3 * v[v.size() / 2], 1e3 * v.back());
    return std::string(buf);
  };
  std::sort(means.begin(), means.end());
  std::sort(maxima.begin(), maxima.end());
  std::printf("100 x 100 per question (100 uniform tasks, %d rounds; min / median / max over rounds):\n", rounds);
  std::printf("  average %s (goal <= 2 ms: %s)\n", mmm(means).c_str(), Mark(means[means.size() / 2] <= 2e-3));
  std::printf("  largest %s (goal <= 16 ms: %s)\n", mmm(maxima).c_str(), Mark(maxima[maxima.size() / 2] <= 16e-3));
  std::printf("  whole task, largest %s\n", mmm(firsts).c_str());
  const std::size_t table = TGridDirections::ForGrid(100, 100)->Bytes();
  std::printf("  heap of a task at its peak: %.2f MB, the directions' table (%.2f MB, kept between tasks) "
              "included (goal <= 16 MB: %s)\n",
              static_cast<double>(memory + table) / 1048576.0, static_cast<double>(table) / 1048576.0,
              Mark(memory + table <= 16u * 1048576u));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) quick = true;
    if (std::strcmp(argv[i], "--timing") == 0) {
      Timing(5);
      return 0;
    }
    if (std::strcmp(argv[i], "--share") == 0 && i + 2 < argc) {
      g_shareNum = std::atoll(argv[i + 1]);
      g_shareDen = std::atoll(argv[i + 2]);
      i += 2;
    }

    if (std::strcmp(argv[i], "--sample-slack") == 0 && i + 1 < argc) g_sampleSlack = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--large") == 0) g_onlyLarge = true;
    if (std::strcmp(argv[i], "--only100") == 0) g_onlyLarge = g_only100 = true;
    if (std::strcmp(argv[i], "--slack-answers") == 0 && i + 1 < argc) g_slackAnswers = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--sample-margin") == 0 && i + 1 < argc) g_sampleMargin = std::atof(argv[++i]);
    if (std::strcmp(argv[i], "--uniform") == 0) g_onlyLarge = g_onlyUniform = true;
    if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) g_threads = std::atoi(argv[++i]);
  }
  std::printf("share of the simple functions: %lld/%lld\n", static_cast<long long>(g_shareNum),
              static_cast<long long>(g_shareDen));
  std::printf("every function  N        | ceil(log2 N) least mean | worst mean\n");
  if (!g_onlyLarge)
    for (std::int32_t k = 2; k <= 16; ++k) EveryFunction(k);
  if (!quick && !g_onlyUniform && !g_only100) EveryFunction(32);
  for (std::int32_t k : {10, 16, 32, 100}) {
    if (g_onlyUniform) break;
    if ((quick && k > 16) || (g_onlyLarge && k < 32) || (g_only100 && k < 100)) continue;
    SimpleFamily(k);
  }
  if (!quick) UniformFamily();
  if ((!quick && !g_onlyLarge) || std::getenv("HALVING_TIMING")) Timing(quick ? 3 : 5);
  return 0;
}
