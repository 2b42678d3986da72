// Times Ostow against cddlib's exact (GMP rational) double description and its
// floating-point one on the same inputs and prints the ratios ours / cddlib for
// two families:
//   (a) the cones met while deciphering a threshold function of two variables
//       on a grid up to 100 x 100: the row (0, 0, 0, 1), then (-x, -y, 1, 0)
//       for every point of value 0 and (x, y, -1, -1) for every point of value 1,
//       as answered along bisections of the grid sides and of random lattice
//       segments (10 to 40 rows);
//   (b) random cones of dimension 4 to 7 with 10 to 50 rows and entries in
//       -3..3, turned towards a random positive point so that they do not
//       collapse.
// Inputs whose run stops on overflow, or whose rays or incidence values reach
// 2^20, are left out: every input is screened first in a child process.
//
// Then, by size, the cones a real deciphering holds: random functions on the
// 100 x 100 grid deciphered by the third algorithm, the inequality rows of
// the framework recorded after every answer of the oracle, grouped by their
// number of rows (1-5, 6-12, 13-20, 21-40). Per group: the median time per
// cone of Ostow (mode 0, as the framework runs it), cddlib's floating-point
// and GMP builds, lrslib (64-bit arithmetic) and the PPL, and the ratios
// peer / Ostow. Before it is timed, every cone's count of extreme rays and
// lineality directions is compared among all five; a mismatch stops the
// bench, since a wrong conversion must not pass for a fast one.
//
// All run in this process, each one warm with its own repetitions (see
// SecondsPerRun), the order of the five turned round from cone to cone. The
// PPL sets the FPU to round upwards when it starts: the rounding mode is put
// back at the start of main and set for the PPL around its own calls only
// (PplPeer.cpp), so Ostow and cddlib run with the default mode whatever ran
// before them; the mode is checked before each cone.
//
//   ostow_bench [inputs per family] [seed] [decipherings] [cones per size]
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfenv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "bench/Harness.h"
#include "CddFloat.h"
#include "Peers.h"
#include "tests/support/CddReference.h"
#include "cones/motzkin.h"
#include "core/Alg3Module.h"

namespace {

using TRows = std::vector<std::vector<long long>>;

struct TInput {
  int n = 0;
  TRows A;
};

std::unique_ptr<TLongMatrix> MakeMatrix(const TRows& rows, int n) {
  auto m = std::make_unique<TLongMatrix>(2, 2);
  (void)m->Resize(0, static_cast<std::int16_t>(n));
  std::int32_t buf[16];
  for (const auto& r : rows) {
    for (std::size_t j = 0; j < static_cast<std::size_t>(n); ++j) buf[j] = static_cast<std::int32_t>(r[j]);
    (void)m->InsTheRow(static_cast<std::int16_t>(m->GetM() + 1), buf);
  }
  return m;
}

// One run of ours: the matrix is built from the rows, as the framework does.
int RunOurs(const TInput& in, std::uint8_t mode, std::int32_t* maxAbs = nullptr) {
  auto A = MakeMatrix(in.A, in.n);
  TLongMatrix F(2, 2), Q(2, 2), E(2, 2);
  (void)F.Resize(0, static_cast<std::int16_t>(in.n));
  (void)Q.Resize(0, 1);
  (void)E.Resize(0, static_cast<std::int16_t>(in.n));
  const int result = Ostow(A.get(), &F, &Q, &E, mode);
  if (maxAbs != nullptr) {
    std::int32_t m = 0;
    for (PLongMatrix X : {static_cast<PLongMatrix>(&F), static_cast<PLongMatrix>(&Q)})
      for (int i = 1; i <= X->GetM(); ++i)
        for (int j = 1; j <= X->GetN(); ++j) {
          const std::int32_t v = X->Get(static_cast<std::int16_t>(i), static_cast<std::int16_t>(j));
          m = std::max(m, v < 0 ? -v : v);
        }
    *maxAbs = m;
  }
  return result;
}

// True when both modes run through without stopping and stay far inside the range.
bool Usable(const TInput& in) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, 2);
    std::int32_t m0 = 0, m1 = 0;
    (void)RunOurs(in, 0, &m0);
    (void)RunOurs(in, 1, &m1);
    _exit(std::max(m0, m1) < (1 << 20) ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// ---- family (a): deciphering cones ----

struct TThreshold {
  long long A, B, C;
  bool Zero(long long x, long long y) const { return A * x + B * y <= C; }
};

struct TDecipher {
  TThreshold f;
  int K1, K2;
  TRows rows{{0, 0, 0, 1}};
  std::vector<std::pair<int, int>> asked;
  std::size_t limit;

  bool Full() const { return rows.size() >= limit; }
  void Ask(int x, int y) {
    if (Full()) return;
    for (const auto& p : asked)
      if (p.first == x && p.second == y) return;
    asked.emplace_back(x, y);
    if (f.Zero(x, y)) rows.push_back({-x, -y, 1, 0});
    else rows.push_back({x, y, -1, -1});
  }
  // Bisects the lattice segment from (x0, y0) to (x1, y1) (end values differ)
  // down to neighbouring lattice points, asking every midpoint.
  void Bisect(int x0, int y0, int x1, int y1) {
    const int steps = std::gcd(std::abs(x1 - x0), std::abs(y1 - y0));
    if (steps == 0) return;
    const int dx = (x1 - x0) / steps, dy = (y1 - y0) / steps;
    int lo = 0, hi = steps;
    const bool v0 = f.Zero(x0, y0);
    while (hi - lo > 1 && !Full()) {
      const int mid = (lo + hi) / 2;
      Ask(x0 + mid * dx, y0 + mid * dy);
      if (f.Zero(x0 + mid * dx, y0 + mid * dy) == v0) lo = mid;
      else hi = mid;
    }
  }
};

TInput DecipheringCone(std::mt19937& rng) {
  TDecipher d;
  d.K1 = 2 + static_cast<int>(rng() % 99);
  d.K2 = 2 + static_cast<int>(rng() % 99);
  d.limit = 10 + rng() % 31;
  // A line through the grid: random coefficients, C chosen between the values
  // at two grid points, so that both values occur most of the time.
  do {
    d.f.A = static_cast<long long>(rng() % 201) - 100;
    d.f.B = static_cast<long long>(rng() % 201) - 100;
  } while (d.f.A == 0 && d.f.B == 0);
  const auto Below = [&](int k) { return static_cast<int>(rng() % static_cast<unsigned>(k)); };
  const long long x = Below(d.K1), y = Below(d.K2);
  d.f.C = d.f.A * x + d.f.B * y + static_cast<long long>(rng() % 21) - 10;

  const int X = d.K1 - 1, Y = d.K2 - 1;
  const int corners[4][2] = {{0, 0}, {X, 0}, {X, Y}, {0, Y}};
  for (const auto& c : corners) d.Ask(c[0], c[1]);
  for (int s = 0; s < 4; ++s) {
    const auto& a = corners[s];
    const auto& b = corners[(s + 1) % 4];
    if (d.f.Zero(a[0], a[1]) != d.f.Zero(b[0], b[1])) d.Bisect(a[0], a[1], b[0], b[1]);
  }
  for (int tries = 0; tries < 200 && !d.Full(); ++tries) {
    const int x0 = Below(d.K1), y0 = Below(d.K2), x1 = Below(d.K1), y1 = Below(d.K2);
    if (d.f.Zero(x0, y0) == d.f.Zero(x1, y1)) {
      d.Ask(x0, y0);
      continue;
    }
    d.Bisect(x0, y0, x1, y1);
  }
  return TInput{4, d.rows};
}

// ---- family (b): random cones ----

TInput RandomCone(std::mt19937& rng) {
  TInput in;
  in.n = 4 + static_cast<int>(rng() % 4);
  const int m = 10 + static_cast<int>(rng() % 41);
  const std::size_t n = static_cast<std::size_t>(in.n);
  std::vector<long long> p(n);
  for (auto& x : p) x = 1 + static_cast<long long>(rng() % 4);
  for (int i = 0; i < m; ++i) {
    std::vector<long long> a(n);
    long long v = 0;
    for (std::size_t j = 0; j < n; ++j) {
      a[j] = static_cast<long long>(rng() % 7) - 3;
      v += a[j] * p[j];
    }
    if (v < 0)
      for (auto& x : a) x = -x;
    in.A.push_back(a);
  }
  return in;
}

// ---- timing ----

using TClock = bench::Clock;

struct TFigures {
  double ours0 = 0, ours1 = 0, cdd = 0, cddFloat = 0;  // seconds
  std::size_t inputs = 0, rows = 0, rays = 0;
};

// Seconds per call of Run: every side is repeated until its own runs have
// taken at least 2 ms (at most 4096 runs), after one untimed run, so that each
// is timed warm and over a window long enough for the clock. Repeating every
// side as often as the slowest one needs would time the fast ones over a few
// tens of microseconds, just after the other side's runs have filled the
// caches and the heap with their own data.
template <class TRun>
double SecondsPerRun(TRun Run) {
  Run();
  for (int reps = 1;; reps *= 2) {
    const auto s = TClock::now();
    for (int r = 0; r < reps; ++r) Run();
    const auto elapsed = TClock::now() - s;
    if (elapsed > std::chrono::microseconds(2000) || reps >= 1 << 12) {
      return std::chrono::duration<double>(elapsed).count() / reps;
    }
  }
}

TFigures Measure(const std::vector<TInput>& inputs) {
  TFigures t;
  for (const auto& in : inputs) {
    t.ours0 += SecondsPerRun([&] { (void)RunOurs(in, 0); });
    t.ours1 += SecondsPerRun([&] { (void)RunOurs(in, 1); });
    t.cdd += SecondsPerRun([&] { (void)cddref::RunOnly(in.A, in.n); });
    t.cddFloat += SecondsPerRun([&] { (void)cddfloat::RunOnly(in.A, in.n); });
    t.rows += in.A.size();
    t.rays += static_cast<std::size_t>(cddref::Generators(in.A, in.n).rays.size());
    ++t.inputs;
  }
  return t;
}

void Report(const char* name, const TFigures& t, double goal, double floatGoal) {
  const double inputs = static_cast<double>(t.inputs);
  std::printf("%s\n", name);
  std::printf("  inputs %zu, mean rows %.1f, mean rays %.1f\n", t.inputs,
              static_cast<double>(t.rows) / inputs, static_cast<double>(t.rays) / inputs);
  std::printf("  mean time per input: Ostow mode 0 %.2f us, mode 1 %.2f us, cddlib (GMP) %.2f us, "
              "cddlib (floating point) %.2f us\n",
              1e6 * t.ours0 / inputs, 1e6 * t.ours1 / inputs, 1e6 * t.cdd / inputs,
              1e6 * t.cddFloat / inputs);
  std::printf("  ratio ours/cddlib GMP: mode 0 %.3f (%.1fx faster), mode 1 %.3f (%.1fx faster); goal %.0fx: %s\n",
              t.ours0 / t.cdd, t.cdd / t.ours0, t.ours1 / t.cdd, t.cdd / t.ours1, goal,
              t.cdd / t.ours0 >= goal ? "met" : "NOT met");
  std::printf("  ratio ours/cddlib floating point: mode 0 %.3f (%.1fx faster), mode 1 %.3f (%.1fx faster)",
              t.ours0 / t.cddFloat, t.cddFloat / t.ours0, t.ours1 / t.cddFloat, t.cddFloat / t.ours1);
  if (floatGoal > 0) {
    std::printf("; goal %.0fx: %s", floatGoal, t.cddFloat / t.ours0 >= floatGoal ? "met" : "NOT met");
  }
  std::printf("\n");
}


// ---- the deciphering cones by size ----

// The third algorithm recording the framework's inequality rows after every
// answer of the oracle.
class TRecordingAlg : public TAlg3 {
 public:
  std::vector<TRows> Cones;

  void OnAppeal(TPoint Point, bool TargetAppeal, bool Value) override {
    if (TargetAppeal) {
      TRows rows;
      for (int i = 1; i <= CurCone->GetM(); ++i) {
        std::vector<long long> r;
        for (int j = 1; j <= CurCone->GetN(); ++j)
          r.push_back(CurCone->Get(static_cast<std::int16_t>(i), static_cast<std::int16_t>(j)));
        rows.push_back(std::move(r));
      }
      Cones.push_back(std::move(rows));
    }
    TAlg3::OnAppeal(Point, TargetAppeal, Value);
  }
};

// Deciphers A x + B y <= C on the K x K grid, recording the cones; false when
// the run stops with a run-time error (tried first in a child process).
bool RecordDeciphering(std::int32_t k, std::int32_t a, std::int32_t b, std::int32_t c, std::vector<TRows>& out) {
  auto Run = [&](TRecordingAlg& alg) {
    TABCOracle oracle(a, b, c);
    TThresholdFunction fn;
    alg.Init(k, k, &oracle, &fn, nullptr);
    static_cast<void>(alg.Run());
    alg.Done();
  };
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, 2);
    TRecordingAlg alg;
    Run(alg);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  TRecordingAlg alg;
  Run(alg);
  for (auto& cone : alg.Cones) out.push_back(std::move(cone));
  return true;
}

TPeerCount OstowCount(const TInput& in) {
  auto A = MakeMatrix(in.A, in.n);
  TLongMatrix F(2, 2), Q(2, 2), E(2, 2);
  (void)F.Resize(0, static_cast<std::int16_t>(in.n));
  (void)Q.Resize(0, 1);
  (void)E.Resize(0, static_cast<std::int16_t>(in.n));
  const int result = Ostow(A.get(), &F, &Q, &E, 0);
  return TPeerCount{result == 1 || result == 2, F.GetM(), E.GetM()};
}

constexpr int kSides = 5;
const char* const kSideNames[kSides] = {"Ostow", "cddlib-float", "cddlib-GMP", "lrslib", "PPL"};

// The five counts of one cone; stops the bench when any differs from Ostow's.
void CheckCounts(const TInput& in) {
  const cddref::TCone gmp = cddref::Generators(in.A, in.n);
  const TPeerCount counts[kSides] = {
      OstowCount(in),
      cddfloat::Count(in.A, in.n),
      TPeerCount{gmp.ok, static_cast<int>(gmp.rays.size()), static_cast<int>(gmp.lineality.size())},
      lrspeer::Count(in.A, in.n),
      pplpeer::Count(in.A, in.n),
  };
  for (int s = 0; s < kSides; ++s) {
    const TPeerCount& c = counts[s];
    if (c.Ok && c.Rays == counts[0].Rays && c.Lines == counts[0].Lines) continue;
    std::fprintf(stderr, "ostow_bench: %s finds %d rays and %d lines%s, Ostow %d and %d%s, on the cone\n",
                 kSideNames[s], c.Rays, c.Lines, c.Ok ? "" : " (failed)", counts[0].Rays, counts[0].Lines,
                 counts[0].Ok ? "" : " (failed)");
    for (const auto& r : in.A) {
      for (long long v : r) std::fprintf(stderr, " %lld", v);
      std::fprintf(stderr, "\n");
    }
    std::abort();
  }
}

using bench::Median;

void DecipheringConesBySize(int decipherings, int perSize, unsigned seed) {
  const std::int32_t k = 100;
  std::mt19937 gen(seed);
  std::uniform_int_distribution<std::int32_t> coef(-k, k), coord(0, k - 1);
  std::vector<TRows> cones;
  int stopped = 0;
  for (int i = 0; i < decipherings; ++i) {
    const std::int32_t a = coef(gen), b = coef(gen);
    const std::int32_t c = a * coord(gen) + b * coord(gen);
    if (!RecordDeciphering(k, a, b, c, cones)) ++stopped;
  }
  struct TSize {
    std::size_t lo, hi;
    std::vector<TInput> inputs;
  } sizes[] = {{1, 5, {}}, {6, 12, {}}, {13, 20, {}}, {21, 40, {}}};
  for (TSize& z : sizes) {
    std::vector<const TRows*> all;
    for (const auto& cone : cones)
      if (cone.size() >= z.lo && cone.size() <= z.hi) all.push_back(&cone);
    // At most perSize of them, spread evenly over the decipherings.
    const std::size_t take = std::min(all.size(), static_cast<std::size_t>(perSize));
    for (std::size_t i = 0; i < take; ++i) z.inputs.push_back(TInput{4, *all[i * all.size() / take]});
  }
  std::printf("deciphering cones by size: %d random functions on 100 x 100 (%d stopped by a run-time error), "
              "%zu cones after an answer, at most %d per size\n",
              decipherings, stopped, cones.size(), perSize);
  std::printf("  %-6s %5s %9s | median us per cone: %8s %12s %10s %8s %8s | peer / Ostow: %12s %10s %8s %8s\n",
              "rows", "cones", "mean rays", kSideNames[0], kSideNames[1], kSideNames[2], kSideNames[3],
              kSideNames[4], kSideNames[1], kSideNames[2], kSideNames[3], kSideNames[4]);
  for (const TSize& z : sizes) {
    std::vector<double> times[kSides];
    std::size_t rays = 0;
    for (std::size_t i = 0; i < z.inputs.size(); ++i) {
      const TInput& in = z.inputs[i];
      if (std::fegetround() != FE_TONEAREST) {
        std::fprintf(stderr, "ostow_bench: the FPU does not round to nearest\n");
        std::abort();
      }
      CheckCounts(in);
      rays += static_cast<std::size_t>(OstowCount(in).Rays);
      for (int t = 0; t < kSides; ++t) {
        const int s = static_cast<int>((i + static_cast<std::size_t>(t)) % kSides);
        double sec = 0;
        switch (s) {
          case 0: sec = SecondsPerRun([&] { (void)RunOurs(in, 0); }); break;
          case 1: sec = SecondsPerRun([&] { (void)cddfloat::RunOnly(in.A, in.n); }); break;
          case 2: sec = SecondsPerRun([&] { (void)cddref::RunOnly(in.A, in.n); }); break;
          case 3: sec = SecondsPerRun([&] { (void)lrspeer::RunOnly(in.A, in.n); }); break;
          default: sec = SecondsPerRun([&] { (void)pplpeer::RunOnly(in.A, in.n); }); break;
        }
        times[s].push_back(sec);
      }
    }
    double med[kSides];
    for (int s = 0; s < kSides; ++s) med[s] = Median(times[s]);
    char rowsText[16];
    std::snprintf(rowsText, sizeof rowsText, "%zu-%zu", z.lo, z.hi);
    std::printf("  %-6s %5zu %9.1f | median us per cone: %8.2f %12.2f %10.2f %8.2f %8.2f | peer / Ostow: %11.1fx %9.1fx "
                "%7.1fx %7.1fx\n",
                rowsText, z.inputs.size(), z.inputs.empty() ? 0.0 : static_cast<double>(rays) / static_cast<double>(z.inputs.size()),
                1e6 * med[0], 1e6 * med[1], 1e6 * med[2], 1e6 * med[3], 1e6 * med[4], med[1] / med[0],
                med[2] / med[0], med[3] / med[0], med[4] / med[0]);
  }
  std::printf("  goal: Ostow at least 10x faster than cddlib-float on each size, faster than lrslib and PPL\n");
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 2026;
  const int decipherings = argc > 3 ? std::max(1, std::atoi(argv[3])) : 200;
  const int perSize = argc > 4 ? std::max(1, std::atoi(argv[4])) : 300;
  // Before anything runs: the rounding mode the PPL set when it started goes
  // back to the default (see PplPeer.cpp).
  pplpeer::Init();
  cddref::Init();
  cddfloat::Init();
  lrspeer::Init();
  std::mt19937 rng(seed);

  std::vector<TInput> a, b;
  std::size_t droppedA = 0, droppedB = 0;
  while (static_cast<int>(a.size()) < count) {
    TInput in = DecipheringCone(rng);
    if (in.A.size() < 10) continue;
    if (Usable(in)) a.push_back(in);
    else ++droppedA;
  }
  while (static_cast<int>(b.size()) < count) {
    TInput in = RandomCone(rng);
    if (Usable(in)) b.push_back(in);
    else ++droppedB;
  }
  std::printf("Ostow vs cddlib exact and floating-point builds, %d inputs per family, seed %u\n", count, seed);
  std::printf("(left out as too near the 32-bit range: (a) %zu, (b) %zu)\n", droppedA, droppedB);
  Report("(a) deciphering cones, grids up to 100 x 100, 10..40 rows", Measure(a), 5.0, 8.0);
  Report("(b) random cones, dimension 4..7, 10..50 rows, entries -3..3", Measure(b), 2.0, 0.0);
  DecipheringConesBySize(decipherings, perSize, seed);
  return 0;
}
