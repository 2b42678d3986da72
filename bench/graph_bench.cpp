// Figures of the graphics library, headless: discs and titles as the plot
// draws them. Prints one line per figure. Text is measured both ways: from
// the cached glyph masks and the plain way (stroke by stroke, cell by cell),
// which SpeedTricks().DrawingShortcuts switches.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "graphics/graph.h"
#include "graphics/graph_internal.h"
#include "graphics/raster.h"
#include "numbers/SpeedTricks.h"

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void Report(const char* what, int n, Clock::duration d) {
  std::printf("%-60s %7d calls %10.1f us total %8.3f us/call\n", what, n, Micros(d), Micros(d) / n);
}

}  // namespace

int main() {
  // The picture is what is timed: SDL's hidden window, drawn into.
  SpeedTricks().UnseenWithoutSdl = false;
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  if (const int r = GraphResult(); r != grOk) {
    std::printf("Graphics error: %s\n", GraphErrorMsg(r).c_str());
    return 1;
  }

  SetColor(White);
  SetFillStyle(SolidFill, White);
  // Discs and rings as the views draw them: grid dots (radius 1), markers
  // (4) and answers (5); with the memo of small ellipse shapes and without.
  constexpr int kDiscs = 100000;
  Clock::time_point t0;
  for (int radius : {1, 4}) {
    double perCall[2][2] = {};  // [plain][disc, ring]
    for (int plain = 0; plain < 2; ++plain) {
      TScopedSpeedTrick memo(&TSpeedTricks::EllipseMemo, plain == 0);
      const std::string how = plain ? ", plain" : ", memo";
      t0 = Clock::now();
      for (int i = 0; i < kDiscs; ++i) FillEllipse(50 + (i * 7) % 540, 60 + (i * 13) % 360, radius, radius);
      Clock::duration d = Clock::now() - t0;
      perCall[plain][0] = Micros(d) / kDiscs;
      Report(("FillEllipse r=" + std::to_string(radius) + " (discs)" + how).c_str(), kDiscs, d);
      t0 = Clock::now();
      for (int i = 0; i < kDiscs; ++i) Circle(50 + (i * 7) % 540, 60 + (i * 13) % 360, radius);
      d = Clock::now() - t0;
      perCall[plain][1] = Micros(d) / kDiscs;
      Report(("Circle r=" + std::to_string(radius) + " (rings)" + how).c_str(), kDiscs, d);
    }
    std::printf("  ellipse memo, radius %d: discs %.1fx, rings %.1fx faster than plain\n", radius,
                perCall[1][0] / perCall[0][0], perCall[1][1] / perCall[0][1]);
  }

  // A title as the plot writes one: clear the strip, centred text in it.
  const std::string title = "Enter the value (0, 1) of the function in the point";
  constexpr int kTitles = 1000;
  // Tick labels as a long thin grid stacks them: numbers centred below an
  // axis, most of them on top of each other.
  constexpr int kLabels = 200000;
  for (int font : {SimplexFont, DefaultFont}) {
    const char* name = font == SimplexFont ? "stroked Simplex" : "bitmap font";
    double perCall[2][2] = {};  // [plain][title, label]
    for (int plain = 0; plain < 2; ++plain) {
      TScopedSpeedTrick shortcuts(&TSpeedTricks::DrawingShortcuts, plain == 0);
      const char* how = plain ? "plain" : "glyph masks";
      SetTextStyle(font, HorizDir, 1);
      SetTextJustify(CenterText, CenterText);
      const int titles = plain ? kTitles / 10 : kTitles;
      t0 = Clock::now();
      for (int i = 0; i < titles; ++i) {
        SetViewPort(0, 0, GetMaxX(), 49, true);
        ClearViewPort();
        OutTextXY(GetMaxX() / 2, 24, title);
        SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
      }
      Clock::duration d = Clock::now() - t0;
      perCall[plain][0] = Micros(d) / titles;
      Report(("title, " + std::string(name) + ", " + how + " (clear strip + text)").c_str(), titles, d);
      SetTextJustify(CenterText, TopText);
      const int labels = plain ? kLabels / 10 : kLabels;
      t0 = Clock::now();
      for (int i = 0; i < labels; ++i) OutTextXY(20 + i % 600, 300, std::to_string(5 * i));
      d = Clock::now() - t0;
      perCall[plain][1] = Micros(d) / labels;
      Report(("tick label, " + std::string(name) + ", " + how).c_str(), labels, d);
    }
    std::printf("  glyph masks, %s: titles %.1fx, tick labels %.1fx faster than plain\n", name,
                perCall[1][0] / perCall[0][0], perCall[1][1] / perCall[0][1]);
  }

  constexpr int kFrames = 100;
  t0 = Clock::now();
  for (int i = 0; i < kFrames; ++i) {
    PutPixel(i, 0, i & 15);
    PresentSurface();
  }
  Report("PresentSurface after a change (dummy driver: nothing shown)", kFrames, Clock::now() - t0);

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
