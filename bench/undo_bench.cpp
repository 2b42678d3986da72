// What taking an answer back costs a person: probeview's task on the 100 x 100
// grid run in-process, headless, answered from the title of each question by
// a scripted mouse service that types the right key; at "That's all" it takes
// the last answer back (Backspace), so that the whole task runs again with
// every other answer given silently, and answers the question again. Prints
// the median and the longest time from the Backspace to the question asked
// again, beside the time of the whole task answered straight (both warm, in
// this process, the same random functions of a fixed seed).
//   undo_bench [FUNCTIONS]    (default 30)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "numbers/SpeedTricks.h"
#include "views/GraphAlg.h"
#include "platform/StdinBuffer.h"
#include "graphics/graph.h"
#include "graphics/input.h"

namespace {
using Clock = std::chrono::steady_clock;

struct TScript {
  static inline TABCOracle* Function = nullptr;
  static inline bool TakeBack = false;     // take the last answer back at "That's all"
  static inline bool TakenBack = false;
  static inline Clock::time_point BackAt;  // when the Backspace was typed
  static inline double Latency = 0;        // seconds from it to the question asked again

  // Called at every round of a wait, once per button; types when both were asked.
  static void Service(TRegisters& R) {
    if (R.AX == 0) {
      R.AX = 0xFFFF;  // a mouse: the wait asks the service every round
      return;
    }
    if (R.AX != 5) return;
    const bool Right = R.BX == 1;
    R.AX = R.BX = R.CX = R.DX = 0;
    if (!Right || KeyPressed()) return;
    const std::string Title = WindowTitle();
    int X = 0, Y = 0;
    const std::size_t At = Title.find("point (");
    if (At != std::string::npos && std::sscanf(Title.c_str() + At, "point (%d, %d)", &X, &Y) == 2) {
      if (TakenBack && Latency == 0) Latency = std::chrono::duration<double>(Clock::now() - BackAt).count();
      TPoint P;
      P.Assign(X, Y);
      StdinBuffer::InjectForTest(Function->Answer(P) ? "0" : "1");
    } else if (Title.find("that's all") != std::string::npos && TakeBack && !TakenBack) {
      TakenBack = true;
      BackAt = Clock::now();
      StdinBuffer::InjectForTest("\b");
    } else {
      StdinBuffer::InjectForTest("q");
    }
  }
};

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V.empty() ? 0 : V[V.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // The picture is what is timed: SDL's hidden window, drawn into.
  SpeedTricks().UnseenWithoutSdl = false;
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  const int Functions = argc > 1 ? std::atoi(argv[1]) : 30;
  SetWindowTitle("probeview");
  SetMouseService(&TScript::Service);
  TGraphAlg Alg;
  std::vector<double> Straight, Latency;
  std::mt19937 Gen(16);
  for (int I = 0; I < Functions; ++I) {
    std::int32_t A = 0, B = 0, C = 0;
    RandomThresholdCoefficients(Gen, 100, 100, A, B, C);
    TABCOracle F(A, B, C);
    TScript::Function = &F;
    for (const bool Back : {false, false, true}) {  // the first run warms the caches
      TScript::TakeBack = Back;
      TScript::TakenBack = false;
      TScript::Latency = 0;
      TDialogOracle Person;
      TThresholdFunction Result;
      const auto T0 = Clock::now();
      RunAnsweredTask(Alg, 100, 100, Person, &Result, nullptr);
      const double Whole = std::chrono::duration<double>(Clock::now() - T0).count();
      if (Back) Latency.push_back(TScript::Latency);
      else Straight.push_back(Whole);
    }
    Straight.erase(Straight.end() - 2);  // the warm-up run
  }
  const double L = Median(Latency), S = Median(Straight);
  std::printf("100 x 100, %d random functions: a take-back at \"That's all\" asks again after %.2f ms (median), "
              "%.2f ms at most; the whole task answered straight takes %.2f ms (median); ratio %.2f\n",
              Functions, L * 1e3, *std::max_element(Latency.begin(), Latency.end()) * 1e3, S * 1e3, L / S);
  return 0;
}
