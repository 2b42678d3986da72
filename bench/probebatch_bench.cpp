// probebatch headless: throughput on 1,000 records of 100 x 100 grids (the
// keys fed on standard input) and the time of single records on huge grids.
// Runs the real binary under SDL's dummy video driver and prints figures.
//
//   probebatch_bench [--records-only] [PROBEBATCH]
// --records-only: the 1,000 records alone; PROBEBATCH: the binary to run
// instead of this build's (another build of it, for a before / after figure).

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/Harness.h"
#include "tests/support/RunProgram.h"

namespace {

struct TFigures {
  double Wall = 0, Cpu = 0;
  TRunResult Run;
};

std::string g_probebatch = PROBEBATCH_PATH;

TFigures RunBatch(const std::string& Name, const std::string& Records, int Count) {
  const std::string dir = MakeTempDir("bench-" + Name);
  WriteFileBytes(dir + "/b2d.dat", Records);
  TRunOptions o;
  o.Dir = dir;
  o.SetEnv = {"SDL_VIDEODRIVER=dummy"};
  o.UnsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
  o.SafetyLimitSeconds = 600;
  for (int i = 0; i < Count; ++i) o.Input += "qq";
  TFigures f;
  const double cpu0 = ChildCpuSeconds();
  const auto t0 = bench::Clock::now();
  f.Run = RunProgram(g_probebatch, o);
  f.Wall = bench::Seconds(t0);
  f.Cpu = ChildCpuSeconds() - cpu0;
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  bool recordsOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--records-only")
      recordsOnly = true;
    else
      g_probebatch = arg;
  }
  // 1,000 records on 100 x 100 grids: random lines through the grid (fixed seed).
  std::mt19937 gen(20261217);
  std::uniform_int_distribution<int> coef(-60, 60), coord(0, 99);
  std::string records;
  const int n = 1000;
  for (int i = 0; i < n; ++i) {
    int a = coef(gen), b = coef(gen);
    if (a == 0 && b == 0) a = 1;
    const int c = a * coord(gen) + b * coord(gen);
    records += "100 100 " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + "\r\n";
  }
  TFigures f = RunBatch("throughput", records, n);
  std::printf("probebatch, %d records of 100 x 100 grids (headless, keys fed):\n", n);
  std::printf("  exit status %d, %.3f s wall, %.3f s CPU\n", f.Run.Status, f.Wall, f.Cpu);
  std::printf("  %.0f records per second (goal: at least 600)\n", n / f.Wall);
  if (recordsOnly) return f.Run.Status == 0 ? 0 : 1;

  struct {
    const char* name;
    const char* record;
  } singles[] = {
      {"100000 x 100000, constant", "100000 100000 0 0 5\r\n"},
      {"2 x 1000000, constant", "2 1000000 0 0 -1\r\n"},
      {"100000 x 100000, x + y <= 50000", "100000 100000 1 1 50000\r\n"},
      {"1000 x 1000, 7x + 13y <= 5000", "1000 1000 7 13 5000\r\n"},
  };
  std::printf("single records:\n");
  for (const auto& s : singles) {
    TFigures g = RunBatch("single", s.record, 1);
    std::printf("  %-34s %.3f s wall, %.3f s CPU, exit status %d%s\n", s.name, g.Wall, g.Cpu, g.Run.Status,
                g.Run.Status == 215 ? " (32-bit overflow in the cone arithmetic)" : "");
  }

  // Every record of the shipped example alone, and two huge grids whose axes
  // once took minutes (a labelled tick every 5 units).
  std::printf("records of the shipped example, each alone:\n");
  const std::string example = ReadFileBytes(EXAMPLE_B2D_PATH);
  std::vector<std::string> records1;
  for (std::size_t at = 0; at < example.size();) {
    std::size_t end = example.find('\n', at);
    if (end == std::string::npos) end = example.size();
    std::string line = example.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) records1.push_back(line);
    at = end + 1;
  }
  records1.push_back("2 1000000000 0 0 5");
  records1.push_back("2147483647 2147483647 0 0 5");
  for (const auto& r : records1) {
    TFigures g = RunBatch("record", r + "\r\n", 1);
    std::printf("  %-34s %.3f s wall, %.3f s CPU, exit status %d%s\n", r.c_str(), g.Wall, g.Cpu, g.Run.Status,
                g.Run.Status == 215 ? " (32-bit overflow in the cone arithmetic)" : "");
  }
  return f.Run.Status == 0 ? 0 : 1;
}
