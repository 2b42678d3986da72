// Figures of the graphics library, headless: discs and titles as the plot
// draws them. Prints one line per figure.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/graph.h"

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void Report(const char* what, int n, Clock::duration d) {
  std::printf("%-46s %7d calls %10.1f us total %8.3f us/call\n", what, n, Micros(d), Micros(d) / n);
}

}  // namespace

int main() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  if (const int r = GraphResult(); r != grOk) {
    std::printf("Graphics error: %s\n", GraphErrorMsg(r).c_str());
    return 1;
  }

  SetColor(White);
  SetFillStyle(SolidFill, White);
  constexpr int kDiscs = 10000;
  auto t0 = Clock::now();
  for (int i = 0; i < kDiscs; ++i) FillEllipse(50 + (i * 7) % 540, 60 + (i * 13) % 360, 4, 4);
  Report("FillEllipse r=4 (discs)", kDiscs, Clock::now() - t0);

  t0 = Clock::now();
  for (int i = 0; i < kDiscs; ++i) Circle(50 + (i * 7) % 540, 60 + (i * 13) % 360, 4);
  Report("Circle r=4 (rings)", kDiscs, Clock::now() - t0);

  // A title as the plot writes one: clear the strip, centred text in it.
  const std::string title = "Enter the value (0, 1) of the function in the point";
  constexpr int kTitles = 1000;
  for (int font : {SimplexFont, DefaultFont}) {
    SetTextStyle(font, HorizDir, 1);
    SetTextJustify(CenterText, CenterText);
    t0 = Clock::now();
    for (int i = 0; i < kTitles; ++i) {
      SetViewPort(0, 0, GetMaxX(), 49, true);
      ClearViewPort();
      OutTextXY(GetMaxX() / 2, 24, title);
      SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
    }
    Report(font == SimplexFont ? "title, stroked Simplex (clear strip + text)"
                               : "title, bitmap font (clear strip + text)",
           kTitles, Clock::now() - t0);
  }

  // Tick labels as a long thin grid stacks them: numbers centred below an
  // axis, most of them on top of each other.
  constexpr int kLabels = 200000;
  for (int font : {SimplexFont, DefaultFont}) {
    SetTextStyle(font, HorizDir, 1);
    SetTextJustify(CenterText, TopText);
    t0 = Clock::now();
    for (int i = 0; i < kLabels; ++i) OutTextXY(20 + i % 600, 300, std::to_string(5 * i));
    Report(font == SimplexFont ? "tick label, stroked Simplex" : "tick label, bitmap font", kLabels,
           Clock::now() - t0);
  }

  constexpr int kFrames = 100;
  t0 = Clock::now();
  for (int i = 0; i < kFrames; ++i) {
    PutPixel(i, 0, i & 15);
    PresentSurface();
  }
  Report("PresentSurface after a change (dummy driver)", kFrames, Clock::now() - t0);

  t0 = Clock::now();
  const bool saved = SaveSurfacePng("graph_bench.png");
  Report("SaveSurfacePng", 1, Clock::now() - t0);
  if (saved) std::remove("graph_bench.png");

  constexpr int kOpens = 20;
  CloseGraph();
  t0 = Clock::now();
  for (int i = 0; i < kOpens; ++i) {
    InitGraph(driver, mode, "");
    CloseGraph();
  }
  Report("InitGraph + CloseGraph (dummy driver)", kOpens, Clock::now() - t0);
  return 0;
}
