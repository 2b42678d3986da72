#include "views/GraphGame.h"

#include <cmath>
#include <string>

#include "views/ViewHelpers.h"
#include "graphics/graph.h"  // the palette colours, the window's caption
#include "platform/RunError.h"
#include "plot/SavedPicture.h"
#include "plot/gl.h"

std::int32_t RoundToLong(double v) {
  const double r = std::nearbyint(v);  // the default rounding: to nearest, halves to even
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) RunError(rt::kRangeCheck, "press outside the 32-bit range");
  return static_cast<std::int32_t>(r);
}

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
                   " left \u2014 left: ask a point \u00b7 right: draw \u00b7 q: give up");
  bool PredExist = false;
  for (;;) {
    TEvent E;
    WaitEvent(E);
    if (E.What == evKey) {
      if (E.Key == 'q' || E.Key == 'Q') {
        AlgTerminated = true;
        return;
      }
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
  ShownPicture().Answers.push_back({static_cast<double>(P.X), static_cast<double>(P.Y), Value});
  if (TargetAppeal) {
    Title("f(" + Long2Str(P.X, 0) + "," + Long2Str(P.Y, 0) + ")=" + Boolean2Str(Value));
  } else {
    Title("Unnessasery query");
  }
  MouseOn();
}

namespace {
// The boundary A x + B y = C of the function the game thought of, in yellow,
// where it crosses the grid's window (a line parallel to an axis only when it
// lies inside it: DrawLine does not clip those).
void DrawSecretLine(const TABCOracle& Secret, std::int32_t K1, std::int32_t K2) {
  const double a = Secret.A, b = Secret.B, c = Secret.C;
  const bool crosses = (Secret.A != 0 && Secret.B != 0) ||
                       (Secret.A == 0 && Secret.B != 0 && c / b >= 0 && c / b <= K2 - 1) ||
                       (Secret.B == 0 && Secret.A != 0 && c / a >= 0 && c / a <= K1 - 1);
  if (!crosses) return;
  ShownPicture().HasSecret = true;
  ShownPicture().Secret = {a, b, c};
  ThickLines();
  Color(Yellow);
  DrawLine(a, b, c);
  Color(White);
  ThinLines();
}
}  // namespace

void TGraphGame::OnEnd() {
  graphview::BeforeReport();
  TGame::OnEnd();
  // A game given up shows the function it was about, after the report on the
  // console and in the picture: its line in yellow, its inequality on top.
  const auto* secret = dynamic_cast<const TABCOracle*>(Oracle);
  const bool givenUp = TeachingSetLeft > 0 && secret != nullptr;
  const std::string secretText = givenUp ? "The function was " + graphview::InequalityTitle(secret->A, secret->B, secret->C) : "";
  if (givenUp && HistoryFile) HistoryFile->WriteLn(secretText);
  graphview::ShowResult(*Func, HistoryFile,
                        "Total amount of queries: " + Long2Str(TotalAppeals, 0) + "   Amount of `exact' queris " +
                            Long2Str(TargetAppeals, 0) + "     Press 'q'",
                        [&] {
                          if (!givenUp) return;
                          DrawSecretLine(*secret, K1, K2);
                          Title(secretText);
                        });
}
