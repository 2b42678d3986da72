// Figures of the plot layer, headless unless a display is given:
//   plot_bench            GraphInit + Grid(0, 0, 5, 5) on 100 x 100 + GraphDone
//                         per call, and the same through the grid cache on
//                         and off; Grid on huge windows (up to 2^31 - 1
//                         points a side); CPU used while a
//                         wait blocks for 2 s (dummy driver, open stdin pipe)
//   plot_bench wait       only the wait, on whatever video driver is chosen
//                         (bench/wait_bench_xvfb.sh runs it under Xvfb), and
//                         the console's wait for the next entry with the
//                         window kept on the screen between tasks
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "numbers/SpeedTricks.h"
#include "platform/StdinBuffer.h"
#include "platform/TextFile.h"
#include "graphics/graph.h"
#include "graphics/input.h"
#include "plot/GridCache.h"
#include "plot/gl.h"

namespace {
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point A, Clock::time_point B) { return std::chrono::duration<double>(B - A).count(); }

double CpuSeconds() {
  rusage U{};
  getrusage(RUSAGE_SELF, &U);
  return static_cast<double>(U.ru_utime.tv_sec + U.ru_stime.tv_sec) +
         static_cast<double>(U.ru_utime.tv_usec + U.ru_stime.tv_usec) / 1e6;
}

void GridPerCall() {
  const int N = 200;
  auto T0 = Clock::now();
  for (int i = 0; i < N; ++i) {
    GraphInit(0, 0, 99, 99, true);
    Grid(0, 0, 5, 5);
    GraphDone();
  }
  std::printf("GraphInit + Grid(0, 0, 5, 5) on 100 x 100 + GraphDone: %.3f ms per call (%d calls)\n",
              Seconds(T0, Clock::now()) * 1e3 / N, N);
}

// A task's window as probebatch opens it for one record of a file of 100 x
// 100 records: the grid drawn through the cache, on and off (the median of 9
// rounds, each way 200 windows, the order turned from round to round).
void CachedGridPerCall() {
  const int N = 200;
  auto Round = [N](bool On) {
    TScopedSpeedTrick Trick(&TSpeedTricks::GridCache, On);
    const auto T0 = Clock::now();
    for (int i = 0; i < N; ++i) {
      GraphInit(0, 0, 99, 99, true);
      CachedGrid(0, 0, 5, 5);
      GraphDone();
    }
    return Seconds(T0, Clock::now()) / N;
  };
  std::vector<double> On, Off;
  for (int r = 0; r < 9; ++r) {
    if (r % 2 == 0) On.push_back(Round(true));
    Off.push_back(Round(false));
    if (r % 2 == 1) On.push_back(Round(true));
  }
  std::sort(On.begin(), On.end());
  std::sort(Off.begin(), Off.end());
  std::printf("GraphInit + CachedGrid(0, 0, 5, 5) on 100 x 100 + GraphDone: %.3f ms per call with the grid "
              "cache, %.3f ms without: %.1fx\n",
              On[4] * 1e3, Off[4] * 1e3, Off[4] / On[4]);
}

void HugeGrid(double X1, double Y1, bool Labels = true) {
  double S = 0;
  auto T0 = Clock::now();
  if (Labels) {
    GraphInit(0, 0, X1, Y1, true);
    T0 = Clock::now();
    Grid(0, 0, 5, 5);
    S = Seconds(T0, Clock::now());
    GraphDone();
  }
  // The same with the crossing point far outside: the dots, without the
  // labelled ticks every 5 units.
  GraphInit(0, 0, X1, Y1, true);
  T0 = Clock::now();
  Grid(-X1 / 2, -Y1 / 2, 1e12, 1e12);
  double Dots = Seconds(T0, Clock::now());
  GraphDone();
  if (Labels)
    std::printf("Grid(0, 0, 5, 5) on %.0f x %.0f: %.3f s (the dots alone: %.4f s)\n", X1 + 1, Y1 + 1, S, Dots);
  else
    std::printf("the dots of a grid of %.0f x %.0f: %.4f s\n", X1 + 1, Y1 + 1, Dots);
}

// Blocks in Wait for 2 s: a thread writes the key into standard input then.
void WaitTwoSeconds(const char* Where) {
  int P[2];
  if (pipe(P) != 0) return;
  dup2(P[0], 0);
  const int W = P[1];
  std::thread Writer([W] {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    [[maybe_unused]] ssize_t N = write(W, "q", 1);
  });
  GraphInit(0, 0, 9, 9, true);
  Grid(0, 0, 5, 5);
  const double C0 = CpuSeconds();
  const auto T0 = Clock::now();
  Wait(CharSet("q"));
  const double Wall = Seconds(T0, Clock::now());
  const double Cpu = CpuSeconds() - C0;
  Writer.join();
  GraphDone();
  std::printf("wait for a key (%s): %.2f s waited, %.4f s CPU = %.3f%% of a core\n", Where, Wall, Cpu,
              100.0 * Cpu / Wall);
}
// The console reads a number for 2 s while the window stays on the screen
// between tasks (served, on a real display, by the console's waiter).
void EntryWaitTwoSeconds(const char* Where) {
  int P[2];
  if (pipe(P) != 0) return;
  dup2(P[0], 0);
  StdinBuffer::ResetForTest();
  const int W = P[1];
  std::thread Writer([W] {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    [[maybe_unused]] ssize_t N = write(W, "5\n", 2);
  });
  GraphInit(0, 0, 9, 9, true);
  Grid(0, 0, 5, 5);
  GraphDone();
  const double C0 = CpuSeconds();
  const auto T0 = Clock::now();
  {
    const TConsoleEntryScope Entry(nullptr, nullptr);
    TTextIn In(StdinBuffer::Source());
    std::int32_t V = 0;
    (void)In.ReadLong(V);
  }
  const double Wall = Seconds(T0, Clock::now());
  const double Cpu = CpuSeconds() - C0;
  Writer.join();
  std::printf("wait for the next entry, window kept (%s): %.2f s waited, %.4f s CPU = %.3f%% of a core\n", Where,
              Wall, Cpu, 100.0 * Cpu / Wall);
}
}  // namespace

int main(int argc, char** argv) {
  // The picture is what is timed: SDL's hidden window, drawn into.
  SpeedTricks().UnseenWithoutSdl = false;
  if (argc > 1 && std::strcmp(argv[1], "wait") == 0) {
    const char* D = std::getenv("SDL_VIDEODRIVER");
    WaitTwoSeconds(D && *D ? D : "real display");
    EntryWaitTwoSeconds(D && *D ? D : "real display");
    return 0;
  }
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  GridPerCall();
  CachedGridPerCall();
  HugeGrid(99999, 99999);
  HugeGrid(1, 999999);
  HugeGrid(999999, 1);
  HugeGrid(1, 999999999);
  HugeGrid(2147483646, 2147483646);
  WaitTwoSeconds("dummy driver, stdin pipe open");
  return 0;
}
