// probebatch --wide: its speed where 32 bits suffice, and how far it reaches
// where they do not. Prints figures.
//
//   wide_bench [--rounds N] [--records N] [--quick]
//
// 1. The deciphering as the batch makes it, in this process: every function
//    of the 10 x 10 grid, and the 1,000 random 100 x 100 records of
//    probebatch_bench (the same seed). Default mode: the 32-bit run. Wide
//    mode: the same run inside an overflow trap, made again in 128 bits when
//    it overflows (none does here). Each family once untimed, then rounds in
//    which the two modes alternate; the median round of each mode, and the
//    ratio of the default's time to the wide mode's (speed of wide mode as a
//    multiple of the default's; the goal is at least 0.9).
// 2. The real probebatch, headless, on the same 1,000 records, with and without
//    --wide: after one untimed run, --rounds runs of each, alternating; the
//    median wall and processor times of each and their ratios (the processor
//    time is the steadier figure on a machine shared with other work).
// 3. Random records on K x K grids, K = 1,000, 100,000 and 2^31 - 1 (--records
//    of each, 200 by default), two families (RandomRecord). The share that
//    completes in the default mode and in wide mode, and the microseconds per
//    record of each mode (the default's over the records it completes).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/Harness.h"
#include "platform/RunError.h"
#include "tests/support/GridFunctions.h"
#include "tests/support/Outcome.h"
#include "tests/support/RunProgram.h"

namespace {

struct TRecord {
  std::int32_t K1, K2, A, B, C;
};

using TClock = bench::Clock;

using bench::Seconds;

// The default mode: the 32-bit run, which stops the program on an overflow.
void RunDefault(const TRecord& R) {
  static_cast<void>(DecipherOutcome(R.K1, R.K2, R.A, R.B, R.C, nullptr, false));
}

// Wide mode as probebatch --wide makes it. True when the 32-bit run overflowed.
bool RunWide(const TRecord& R) {
  bool overflowed = false;
  try {
    const TOverflowTrap trap;
    static_cast<void>(DecipherOutcome(R.K1, R.K2, R.A, R.B, R.C, nullptr, false));
  } catch (const TArithmeticOverflow&) {
    overflowed = true;
  }
  if (overflowed) static_cast<void>(wide::DecipherOutcome(R.K1, R.K2, R.A, R.B, R.C, nullptr, false));
  return overflowed;
}

using bench::Median;

// The 1,000 records of probebatch_bench: random lines through the 100 x 100 grid.
std::vector<TRecord> HundredRecords() {
  std::mt19937 gen(20261217);
  std::uniform_int_distribution<int> coef(-60, 60), coord(0, 99);
  std::vector<TRecord> records;
  for (int i = 0; i < 1000; ++i) {
    int a = coef(gen), b = coef(gen);
    if (a == 0 && b == 0) a = 1;
    const int c = a * coord(gen) + b * coord(gen);
    records.push_back({100, 100, a, b, c});
  }
  return records;
}

void CompareModes(const char* name, const std::vector<TRecord>& records, int rounds) {
  for (const TRecord& r : records) RunDefault(r);  // warm
  std::vector<double> byDefault, byWide;
  int redone = 0;
  for (int round = 0; round < rounds; ++round) {
    auto t0 = TClock::now();
    for (const TRecord& r : records) RunDefault(r);
    byDefault.push_back(Seconds(t0));
    t0 = TClock::now();
    redone = 0;
    for (const TRecord& r : records) redone += RunWide(r) ? 1 : 0;
    byWide.push_back(Seconds(t0));
  }
  const double d = Median(byDefault), w = Median(byWide);
  std::printf("  %-34s default %8.1f us, wide mode %8.1f us per record (median of %d rounds); "
              "wide mode's speed %.3fx the default's; %d redone in 128 bits\n",
              name, 1e6 * d / static_cast<double>(records.size()), 1e6 * w / static_cast<double>(records.size()),
              rounds, d / w, redone);
}

std::string RecordsText(const std::vector<TRecord>& records) {
  std::string text;
  for (const TRecord& r : records) {
    text += std::to_string(r.K1) + " " + std::to_string(r.K2) + " " + std::to_string(r.A) + " " +
            std::to_string(r.B) + " " + std::to_string(r.C) + "\r\n";
  }
  return text;
}

// One run of the binary: its wall time; its processor time in Cpu.
double RunBinary(const std::string& records, int count, bool wide, int& status, double& Cpu) {
  const std::string dir = MakeTempDir("wide-bench");
  WriteFileBytes(dir + "/b2d.dat", records);
  TRunOptions o;
  o.Dir = dir;
  o.SetEnv = {"SDL_VIDEODRIVER=dummy"};
  o.UnsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
  o.SafetyLimitSeconds = 600;
  if (wide) o.Args = {"--wide"};
  for (int i = 0; i < count; ++i) o.Input += "qq";
  const double cpu0 = ChildCpuSeconds();
  const auto t0 = TClock::now();
  const TRunResult r = RunProgram(PROBEBATCH_PATH, o);
  status = r.Status;
  const double wall = Seconds(t0);
  Cpu = ChildCpuSeconds() - cpu0;
  return wall;
}

// The two families of random records: coefficients of random magnitude (a
// random number of bits up to 31) and sign; or as probegame draws a random
// function of the grid, A and B uniform in -(K-1) .. K-1. Either way the
// threshold C uniform between the least and the greatest value of A*x + B*y
// on the grid, as far as 32 bits reach (what b2d.dat can hold).
enum class TFamily { kRandomBits, kGridSlopes };

TRecord RandomRecord(std::mt19937_64& gen, std::int32_t K, TFamily Family) {
  auto uniform = [&gen](TInt128 lo, TInt128 hi) {
    const auto span = static_cast<std::uint64_t>(hi - lo);
    return lo + static_cast<TInt128>(span == UINT64_MAX ? gen() : gen() % (span + 1));
  };
  auto coefficient = [&] {
    if (Family == TFamily::kGridSlopes) return static_cast<std::int32_t>(uniform(-(K - 1), K - 1));
    const auto bits = static_cast<int>(uniform(0, 31));
    const TInt128 magnitude = uniform(0, (TInt128{1} << bits) - 1);
    return static_cast<std::int32_t>(gen() & 1 ? -magnitude : magnitude);
  };
  TRecord r{K, K, coefficient(), coefficient(), 0};
  const TInt128 ax = TInt128{r.A} * (K - 1), by = TInt128{r.B} * (K - 1);
  const TInt128 least = std::max<TInt128>(std::min<TInt128>(ax, 0) + std::min<TInt128>(by, 0) - 1, INT32_MIN);
  const TInt128 greatest = std::min<TInt128>(std::max<TInt128>(ax, 0) + std::max<TInt128>(by, 0), INT32_MAX);
  r.C = static_cast<std::int32_t>(uniform(least, greatest));
  return r;
}

void Reach(std::int32_t K, int count, TFamily Family) {
  std::mt19937_64 gen(static_cast<std::uint64_t>(K) * 7919 + 17);
  std::vector<TRecord> records;
  for (int i = 0; i < count; ++i) records.push_back(RandomRecord(gen, K, Family));
  // The default mode, each record on its own: a record that overflows ends
  // the run of probebatch, so only the others count.
  int completes = 0;
  double defaultSeconds = 0;
  for (const TRecord& r : records) {
    const auto t0 = TClock::now();
    try {
      const TOverflowTrap trap;
      RunDefault(r);
      defaultSeconds += Seconds(t0);
      ++completes;
    } catch (const TArithmeticOverflow&) {
    }
  }
  // Wide mode; an overflow of the 128-bit run is counted, not fatal.
  int wideCompletes = 0, redone = 0;
  const auto t0 = TClock::now();
  for (const TRecord& r : records) {
    try {
      const TOverflowTrap trap;
      redone += RunWide(r) ? 1 : 0;
      ++wideCompletes;
    } catch (const TArithmeticOverflow&) {
      std::printf("    128-bit overflow: %d %d %d %d %d\n", r.K1, r.K2, r.A, r.B, r.C);
    }
  }
  const double wideSeconds = Seconds(t0);
  std::printf("  K = %-10d default: %3d of %d complete (%5.1f %%), %9.1f us per completed record; "
              "wide mode: %3d of %d (%5.1f %%), %9.1f us per record (%d redone in 128 bits)\n",
              K, completes, count, 100.0 * completes / count,
              completes > 0 ? 1e6 * defaultSeconds / completes : 0.0, wideCompletes, count,
              100.0 * wideCompletes / count, 1e6 * wideSeconds / count, redone);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 9, count = 200;
  bool quick = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--records") == 0 && i + 1 < argc) count = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--quick") == 0) quick = true;
  }
  if (quick) {
    rounds = 3;
    count = 20;
  }

  std::printf("1. in-process, default mode against wide mode:\n");
  std::vector<TRecord> grid10;
  for (const GridFunction& f : EnumerateGridFunctions(10, 10)) grid10.push_back({10, 10, f.A, f.B, f.C});
  CompareModes("every function of 10 x 10", grid10, rounds);
  const std::vector<TRecord> hundred = HundredRecords();
  CompareModes("1,000 random 100 x 100 records", hundred, rounds);

  std::printf("2. probebatch headless on the 1,000 records:\n");
  const std::string text = RecordsText(hundred);
  int status = 0, plainStatus = 0, wideStatus = 0;
  double cpu = 0;
  static_cast<void>(RunBinary(text, 1000, false, status, cpu));  // untimed
  std::vector<double> plainRuns, wideRuns, plainCpu, wideCpu;
  for (int round = 0; round < rounds; ++round) {
    plainRuns.push_back(RunBinary(text, 1000, false, status, cpu));
    plainCpu.push_back(cpu);
    plainStatus |= status;
    wideRuns.push_back(RunBinary(text, 1000, true, status, cpu));
    wideCpu.push_back(cpu);
    wideStatus |= status;
  }
  const double plain = Median(plainRuns), wideRun = Median(wideRuns);
  std::printf("  default %.3f s wall, %.3f s CPU (status %d); --wide %.3f s wall, %.3f s CPU (status %d); "
              "medians of %d runs: --wide's speed %.3fx the default's (wall), %.3fx (CPU)\n",
              plain, Median(plainCpu), plainStatus, wideRun, Median(wideCpu), wideStatus, rounds, plain / wideRun,
              Median(plainCpu) / Median(wideCpu));

  std::printf("3. random records on K x K grids, %d of each:\n", count);
  std::printf(" coefficients of random magnitude:\n");
  for (const std::int32_t K : {1000, 100000, INT32_MAX}) Reach(K, count, TFamily::kRandomBits);
  std::printf(" random functions of the grid (A, B in -(K-1) .. K-1, as probegame draws them):\n");
  for (const std::int32_t K : {1000, 100000, INT32_MAX}) Reach(K, count, TFamily::kGridSlopes);
  return 0;
}
