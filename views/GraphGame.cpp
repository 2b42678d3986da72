#include "views/GraphGame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "views/ViewHelpers.h"
#include "graphics/graph.h"  // the palette colours, the window's caption
#include "platform/RunError.h"
#include "plot/gl.h"

std::int32_t RoundToLong(double v) {
  const double r = std::nearbyint(v);  // the default rounding: to nearest, halves to even
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) RunError(rt::kRangeCheck, "press outside the 32-bit range");
  return static_cast<std::int32_t>(r);
}

namespace {
// The keys of the game, for the help page.
const std::vector<std::string> kGameKeys = {
    "left click           ask the value at a grid point",
    "right click          draw: a line from the last right click",
    "q                    give up: the secret function is shown",
    "close, Ctrl+Q        end the program",
};
const std::vector<std::string> kGameEndKeys = {
    "q                    the report and the result; then: the next size",
};
}  // namespace

void TGraphGame::Init(std::int32_t X, std::int32_t Y, PABCOracle AnOracle, PThresholdFunction AF, PText F) {
  TGame::Init(X, Y, AnOracle, AF, F);
  graphview::OpenGridWindow(X, Y);
  Title("Choose any point by mouse");
  TitleBottom("For exit press 'q'");
  MouseOn();
}

void TGraphGame::DoAppeal() {
  // The window's title counts down what is left to find, with the keys.
  SetWindowCaption(std::to_string(TeachingSetLeft) + (TeachingSetLeft == 1 ? " teaching point" : " teaching points") +
                   " left \u2014 left: ask \u00b7 right: draw \u00b7 q: give up \u00b7 F1: keys");
  bool PredExist = false;
  for (;;) {
    TEvent E;
    WaitEvent(E);
    if (E.What == evKey) {
      if (E.Key == 'q' || E.Key == 'Q') {
        AlgTerminated = true;
        return;
      }
      if (graphview::IsHelpKey(E.Key)) graphview::ShowHelp(kGameKeys);
      if (E.Key == graphview::kActivationKey) graphview::NoteActivationClick();
      continue;
    }
    TPoint P;
    P.Assign(RoundToLong(E.X), RoundToLong(E.Y));
    if (!(P.X >= 0 && P.X < K1 && P.Y >= 0 && P.Y < K2)) continue;
    if (E.What == evRightButton) {
      MouseOff();
      if (PredExist) {
        Draw(P.X, P.Y);
        PredExist = false;
      } else {
        Move(P.X, P.Y);
        PredExist = true;
      }
      MouseOn();
      continue;
    }
    (void)Appeal(P);
    return;
  }
}

void TGraphGame::OnAppeal(TPoint P, bool TargetAppeal, bool Value) {
  TGame::OnAppeal(P, TargetAppeal, Value);
  MouseOff();
  Move(P.X, P.Y);
  Point(4, Value);
  if (TargetAppeal) {
    Title("f(" + Long2Str(P.X, 0) + "," + Long2Str(P.Y, 0) + ")=" + Boolean2Str(Value));
  } else {
    Title("Unnessasery query");
  }
  MouseOn();
}

namespace {
// The boundary A x + B y = C of the function the game thought of, in yellow,
// across the whole picture between the title strip and the legend line (a
// line that only grazes the grid is still seen), or nothing when it does not
// cross that area.
void DrawSecretLine(const TABCOracle& Secret) {
  const double a = Secret.A, b = Secret.B, c = Secret.C;
  if (a == 0 && b == 0) return;
  const double x0 = RX(0), x1 = RX(XMax);
  const double yTop = RY(static_cast<std::int16_t>(YMargin - ArrowLength + 2));
  const double yBottom = RY(static_cast<std::int16_t>(YMax - YMargin + LegendHeight - 16));
  // Where the line meets the sides of that rectangle.
  std::vector<std::pair<double, double>> ends;
  if (b != 0) {
    for (const double x : {x0, x1}) {
      const double y = (c - a * x) / b;
      if (y >= yBottom && y <= yTop) ends.emplace_back(x, y);
    }
  }
  if (a != 0) {
    for (const double y : {yBottom, yTop}) {
      const double x = (c - b * y) / a;
      if (x >= x0 && x <= x1) ends.emplace_back(x, y);
    }
  }
  if (ends.size() < 2) return;
  const auto [lo, hi] = std::minmax_element(ends.begin(), ends.end());
  ThickLines();
  Color(Yellow);
  Move(lo->first, lo->second);
  Draw(hi->first, hi->second);
  Color(White);
  ThinLines();
}

// Every grid point where the function thought of is 0, shaded: the black
// pixels of a square around it turn dark grey (what is drawn there stays),
// the squares as wide as the points' spacing allows, up to 7 pixels.
void ShadeSecretZeros(const TABCOracle& Secret, std::int32_t K1, std::int32_t K2) {
  const int half = std::clamp(static_cast<int>(std::min(XFact, YFact) / 2) - 1, 0, 3);
  for (std::int32_t i = 0; i < K1; ++i) {
    for (std::int32_t j = 0; j < K2; ++j) {
      if (static_cast<std::int64_t>(Secret.A) * i + static_cast<std::int64_t>(Secret.B) * j > Secret.C) continue;
      const int px = IX(i), py = IY(j);
      for (int dx = -half; dx <= half; ++dx) {
        for (int dy = -half; dy <= half; ++dy) {
          if (GetPixel(px + dx, py + dy) == Black) PutPixel(px + dx, py + dy, DarkGray);
        }
      }
    }
  }
}
}  // namespace

void TGraphGame::OnEnd() {
  graphview::BeforeReport(nullptr, true, kGameEndKeys);
  // A game given up names the function it was about first, on the console
  // (before the report, which tells what the picks alone determine) and in
  // the picture: the points where it is 0 shaded, its line in yellow, its
  // inequality on top.
  const auto* secret = dynamic_cast<const TABCOracle*>(Oracle);
  const bool givenUp = TeachingSetLeft > 0 && secret != nullptr;
  const std::string secretText =
      givenUp ? "The secret function was " + graphview::InequalityTitle(secret->A, secret->B, secret->C) : "";
  if (givenUp && HistoryFile) HistoryFile->WriteLn(secretText + "; the report of your picks follows");
  TGame::OnEnd();
  graphview::ShowResult(*Func, HistoryFile,
                        "Total amount of queries: " + Long2Str(TotalAppeals, 0) + "   Amount of `exact' queris " +
                            Long2Str(TargetAppeals, 0) + "     Press 'q'",
                        [&] {
                          if (!givenUp) return;
                          ShadeSecretZeros(*secret, K1, K2);
                          DrawSecretLine(*secret);
                          Title(secretText);
                        });
}
