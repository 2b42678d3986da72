// probebatch over a long run: the same block of records repeated, so that
// every block costs the same work and a cost that grows along the run shows.
// Runs the real binary headless (SDL's dummy driver, the keys from a file on
// standard input) and watches it from outside: every 20 ms its processor time
// (/proc/PID/stat) and the length of b2d_out.dat, which grows by the same
// bytes for every block (each report is flushed when complete). Prints the
// processor seconds of the first and the last block and their ratio, and the
// run's whole wall and processor time.
//
//   longrun_bench [--records N] [--block B] [--runs R] PROBEBATCH [PROBEBATCH2]
// N records (default 1,000,000) in blocks of B (default 100,000); with two
// binaries their runs alternate, R of each (default 1), and the summary gives
// min / median / max of each and the ratio of the medians.

#include <fcntl.h>
#include <climits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/RunProgram.h"

namespace {

struct TSample {
  double Cpu;           // seconds of processor time so far
  long long OutBytes;   // length of b2d_out.dat
};

struct TLongRun {
  int Status = -1;
  double Wall = 0, Cpu = 0;
  std::vector<double> BlockCpu;  // processor seconds of each block
};

// The processor seconds of a running process, user and system.
double CpuOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

long long SizeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

TLongRun RunOnce(const std::string& exe, const std::string& dir, int blocks) {
  const std::string out = dir + "/b2d_out.dat";
  ::unlink(out.c_str());
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int keys = ::open((dir + "/keys").c_str(), O_RDONLY);
    if (keys < 0 || ::dup2(keys, 0) < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::vector<TSample> samples{{0, 0}};
  TLongRun r;
  for (;;) {
    int st = 0;
    rusage use{};
    const double cpu = CpuOf(pid);
    const long long bytes = SizeOf(out);
    if (cpu >= 0) samples.push_back({cpu, bytes});
    if (::wait4(pid, &st, WNOHANG, &use) == pid) {
      r.Status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      r.Cpu = static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
              static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  r.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const long long total = SizeOf(out);
  samples.push_back({r.Cpu, total});
  // The processor time when the file first reached each block's end,
  // interpolated between the samples around it.
  auto cpuAt = [&](long long bytes) {
    for (std::size_t i = 1; i < samples.size(); ++i) {
      if (samples[i].OutBytes < bytes) continue;
      const TSample& a = samples[i - 1];
      const TSample& b = samples[i];
      if (b.OutBytes == a.OutBytes) return b.Cpu;
      return a.Cpu + (b.Cpu - a.Cpu) * static_cast<double>(bytes - a.OutBytes) /
                         static_cast<double>(b.OutBytes - a.OutBytes);
    }
    return r.Cpu;
  };
  double before = 0;
  for (int k = 1; k <= blocks; ++k) {
    const double at = k == blocks ? r.Cpu : cpuAt(total / blocks * k);
    r.BlockCpu.push_back(at - before);
    before = at;
  }
  ::unlink(out.c_str());
  return r;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  long records = 1000000, block = 100000;
  int runs = 1;
  std::vector<std::string> exes;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--records" && i + 1 < argc) records = std::atol(argv[++i]);
    else if (arg == "--block" && i + 1 < argc) block = std::atol(argv[++i]);
    else if (arg == "--runs" && i + 1 < argc) runs = std::atoi(argv[++i]);
    else if (char* full = ::realpath(arg.c_str(), nullptr)) {  // the run starts in its own folder
      exes.push_back(full);
      std::free(full);
    } else {
      exes.push_back(arg);
    }
  }
  if (exes.empty() || exes.size() > 2 || block <= 0 || records < block || records % block != 0) {
    std::fprintf(stderr, "usage: longrun_bench [--records N] [--block B] [--runs R] PROBEBATCH [PROBEBATCH2]\n");
    return 2;
  }
  const int blocks = static_cast<int>(records / block);
  // One block: random lines through random grids of 2 .. 100 points a side
  // (fixed seed), every record deciphered to a report.
  std::mt19937 gen(20261217);
  std::uniform_int_distribution<int> side(2, 100), coef(-60, 60);
  std::string one;
  for (long i = 0; i < block; ++i) {
    const int k1 = side(gen), k2 = side(gen);
    int a = coef(gen), b = coef(gen);
    if (a == 0 && b == 0) a = 1;
    const int c = a * std::uniform_int_distribution<int>(0, k1 - 1)(gen) + b * std::uniform_int_distribution<int>(0, k2 - 1)(gen);
    one += std::to_string(k1) + " " + std::to_string(k2) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
           std::to_string(c) + "\r\n";
  }
  const std::string dir = MakeTempDir("longrun");
  {
    std::ofstream data(dir + "/b2d.dat", std::ios::binary);
    for (int k = 0; k < blocks; ++k) data << one;
    std::ofstream keys(dir + "/keys", std::ios::binary);
    keys << std::string(static_cast<std::size_t>(2 * records), 'q');
  }
  std::printf("probebatch, %ld records (a block of %ld random records on grids of 2 .. 100 a side, repeated), "
              "headless, keys fed\n", records, block);
  std::vector<std::vector<double>> walls(exes.size()), cpus(exes.size()), ratios(exes.size());
  for (int run = 0; run < runs; ++run) {
    for (std::size_t e = 0; e < exes.size(); ++e) {
      const TLongRun r = RunOnce(exes[e], dir, blocks);
      const double first = r.BlockCpu.front(), last = r.BlockCpu.back();
      std::printf("%s run %d: status %d, %.1f s wall, %.1f s CPU; CPU s per %ld records: first block %.2f, last %.2f "
                  "(last / first %.2f); every block:", exes[e].c_str(), run + 1, r.Status, r.Wall, r.Cpu, block,
                  first, last, last / first);
      for (double b : r.BlockCpu) std::printf(" %.2f", b);
      std::printf("\n");
      std::fflush(stdout);
      walls[e].push_back(r.Wall);
      cpus[e].push_back(r.Cpu);
      ratios[e].push_back(last / first);
    }
  }
  for (std::size_t e = 0; e < exes.size(); ++e) {
    auto mm = [](const std::vector<double>& v) {
      return std::to_string(*std::min_element(v.begin(), v.end())).substr(0, 7) + " / " +
             std::to_string(Median(v)).substr(0, 7) + " / " + std::to_string(*std::max_element(v.begin(), v.end())).substr(0, 7);
    };
    std::printf("%s: wall s min/median/max %s; CPU s %s; last/first block %s\n", exes[e].c_str(), mm(walls[e]).c_str(),
                mm(cpus[e]).c_str(), mm(ratios[e]).c_str());
  }
  if (exes.size() == 2)
    std::printf("median wall: %s takes %.2fx the time of %s\n", exes[0].c_str(), Median(walls[0]) / Median(walls[1]),
                exes[1].c_str());
  return 0;
}
