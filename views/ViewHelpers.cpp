#include "views/ViewHelpers.h"

#include <algorithm>

#include "platform/Cp866.h"
#include "platform/RunError.h"
#include "graphics/graph.h"  // the palette colours, the window between tasks
#include "graphics/input.h"
#include "plot/GridCache.h"
#include "plot/SavedPicture.h"
#include "plot/gl.h"

PROBE_NUM_BEGIN
namespace graphview {

namespace {
// Lattice points closer than this many pixels of the picture: their dots
// would run together into a white carpet in which the answered points, the
// rings and the lines are lost (100 x 100 points: 3.6 pixels apart).
constexpr double kDimDotSpacing = 4;
}  // namespace

void OpenGridWindow(std::int32_t K1, std::int32_t K2) {
  const double xHi = static_cast<double>(K1) - 1, yHi = static_cast<double>(K2) - 1;
  GraphInit(0, 0, xHi, yHi, true);
  ShownPicture() = TPictureData{};
  ShownPicture().K1 = K1;
  ShownPicture().K2 = K2;
  if (std::min(XFact, YFact) < kDimDotSpacing) {
    // The grid in dark grey, then its axes again in white: the dots stay dim,
    // the axes, ticks and labels as bright as on a small grid.
    Color(DarkGray);
    CachedGridUnderAxes(0, 0, 5, 5, White);
  } else {
    CachedGrid(0, 0, 5, 5);
  }
  Move(xHi, 0);
  Draw(xHi, yHi);
  Draw(0, yHi);
}

void BeforeReport(const std::function<void()>& TakeBack, bool AwaitKey) {
  MouseOff();
  Title("That's all");
  TitleBottom("Press 'q'");
  if (!AwaitKey) return;
  SetWindowCaption(TakeBack ? "that's all \u2014 q: the result \u00b7 Backspace: undo the last answer"
                            : "that's all \u2014 q: the result");
  const TWindowCloseScope closeKeepsTheReport(TWindowClose::Notice);
  for (;;) {
    TEvent E;
    WaitEvent(E);
    if (E.What == evClose || (E.What == evKey && (E.Key == 'q' || E.Key == 'Q'))) break;
    if (E.What == evKey && TakeBack && IsTakeBackKey(E.Key)) TakeBack();
  }
  SetWindowCaption("");
}

bool InGridPicture(double X, double Y) {
  // Presses come from pixels of the picture, so the world point maps back to
  // the pixel exactly.
  const int px = IX(X), py = IY(Y);
  return px >= IX(XMinus) - kGridPictureMargin && px <= IX(XMaxus) + kGridPictureMargin &&
         py >= IY(YMaxus) - kGridPictureMargin && py <= IY(YMinus) + kGridPictureMargin;
}

void ShowSizeEntry(const std::string& Typed) {
  DrawOverLastPicture([&Typed] { TitleBottom("Next grid size K1 K2, then Enter (0 0 ends):  " + Typed + "_"); });
  SetWindowCaption("next grid size: type it here or in the terminal");
}

void MoveToPoint(TPoint P) { Move(static_cast<double>(P.X), static_cast<double>(P.Y)); }
void DrawToPoint(TPoint P) { Draw(static_cast<double>(P.X), static_cast<double>(P.Y)); }

std::string InequalityTitle(TNum A, TNum B, TNum C) {
  return Long2Str(A, 0) + "x + " + Long2Str(B, 0) + "y \xF3 " + Long2Str(C, 0);
}

namespace {
// The found function in the picture's data (plot/SavedPicture.h).
void NoteFoundFunction(const TThresholdFunction& Func) {
  TPictureData& shown = ShownPicture();
  shown.HasLine = true;
  shown.Line = {static_cast<double>(Func.A), static_cast<double>(Func.B), static_cast<double>(Func.C)};
  shown.Function = Cp866ToUtf8(InequalityTitle(Func.A, Func.B, Func.C));
}
}  // namespace

void ShowResult(const TThresholdFunction& Func, PText History, const std::string& Bottom,
                const std::function<void()>& More) {
  if (History) History->Flush();
  if (Func.ABCAreKnown) {
    ThickLines();
    Color(LightCyan);
    if (Func.A != 0 && Func.B != 0) {
      DrawLine(static_cast<double>(Func.A), static_cast<double>(Func.B), static_cast<double>(Func.C));
    }
    Color(White);
    ThinLines();
    Title(InequalityTitle(Func.A, Func.B, Func.C));
    NoteFoundFunction(Func);
  }
  const TLongMatrix* Cone = Func.Cone.get();
  if (Cone == nullptr) RunError(rt::kNullObject, "the found function holds no cone");
  for (int i = 1; i <= Cone->GetM(); ++i) {
    TNum R[4];
    Cone->GetTheRow(static_cast<std::int16_t>(i), R);
    if (R[2] == 1 && R[3] == 0) {
      Color(LightBlue);
      Move(-static_cast<double>(R[0]), -static_cast<double>(R[1]));
      Point(5, true);
      Color(White);
      ShownPicture().Determining.push_back({-static_cast<double>(R[0]), -static_cast<double>(R[1]), true});
    } else if (R[2] == -1 && R[3] == -1) {
      Color(LightGreen);
      Move(static_cast<double>(R[0]), static_cast<double>(R[1]));
      Point(5, true);
      Color(White);
      ShownPicture().Determining.push_back({static_cast<double>(R[0]), static_cast<double>(R[1]), false});
    }
  }
  if (More) More();
  TitleBottom(Bottom);
  FinalPictureDrawn();
  {
    const TWindowCloseScope closeAfterTheReport(TWindowClose::Notice);
    (void)Wait(CharSet("qQ"));
  }
  GraphDone();
}

}  // namespace graphview
PROBE_NUM_END
