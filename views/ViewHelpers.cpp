#include "views/ViewHelpers.h"

#include "views/Marks.h"

#include <algorithm>
#include <optional>

#include "platform/RunError.h"
#include "graphics/graph.h"  // the palette colours, the window between tasks
#include "graphics/input.h"
#include "plot/GridCache.h"
#include "plot/gl.h"

PROBE_NUM_BEGIN
namespace graphview {

namespace {
// Lattice points closer than this many pixels of the picture: their dots
// run together into a white carpet in which the answered points, the rings
// and the lines are lost. Looked at on the screen: 60 x 60 points (6.1
// pixels apart) read well with white dots, 90 x 90 (4.0 pixels) do not, and
// a white dot of radius 1 leaves a dark gap of 2 pixels or less from 5
// pixels down; dim from 73 x 73 points (4.99 pixels) on.
constexpr double kDimDotSpacing = 5;
}  // namespace

double LabelSpacing(double PixelsPerUnit) {
  // Labels every 5 units stand apart while those are 12 pixels or more (up to
  // about 150 points a side); further apart the ticks crowd and the labels
  // that stay free fall on odd values. Then a round spacing of 1, 2 or 5
  // times a power of ten, at least 40 pixels (five digits and a gap).
  constexpr double kFive = 5, kCrowded = 12, kApart = 40;
  if (kFive * PixelsPerUnit >= kCrowded) return kFive;
  for (double power = 10;; power *= 10) {
    for (const double step : {1.0, 2.0, 5.0}) {
      if (step * power * PixelsPerUnit >= kApart || step * power >= 1e15) return step * power;
    }
  }
}

namespace {
// A grid whose narrow side would span less than two discs (of radius 5) at
// equal scales is drawn with a scale of its own along each axis: on 2 x 100
// points the two columns would lie 3.6 pixels apart, under one disc. The
// plot area of 640 x 480 with its margins of 50 and 60 pixels.
bool IsThinGrid(double XExtent, double YExtent) {
  constexpr double kWidth = 539, kHeight = 359, kTwoDiscs = 22;
  const double x = std::max(XExtent, 1.0), y = std::max(YExtent, 1.0);
  const double scale = std::min(kWidth / x, kHeight / y);
  return std::min(x, y) * scale < kTwoDiscs;
}

// The label of a side's last coordinate where the axis has no labelled tick
// beside its crossing point (a side of fewer points than the labels' spacing):
// below the x axis or left of the y axis, as the ticks' labels stand.
void LabelLastCoordinates(double XHi, double YHi, double Delta) {
  const int xc = IX(0), yc = IY(0);
  if (XHi > 0 && XHi < Delta) {
    Line(IX(XHi), yc - 5, IX(XHi), yc + 5);
    SetTextJustify(CenterText, TopText);
    MoveTo(IX(XHi), yc + 9);
    GlText(Real2Str(XHi, 0, 0));
  }
  if (YHi > 0 && YHi < Delta) {
    Line(xc - 5, IY(YHi), xc + 5, IY(YHi));
    SetTextJustify(RightText, CenterText);
    MoveTo(xc - 9, IY(YHi));
    GlText(Real2Str(YHi, 0, 0));
  }
  SetTextJustify(CenterText, CenterText);
}
}  // namespace

void OpenGridWindow(std::int32_t K1, std::int32_t K2) {
  const double xHi = static_cast<double>(K1) - 1, yHi = static_cast<double>(K2) - 1;
  GraphInit(0, 0, xHi, yHi, !IsThinGrid(xHi, yHi));
  const double delta = LabelSpacing(std::min(XFact, YFact));
  if (std::min(XFact, YFact) < kDimDotSpacing) {
    // The grid in dark grey, then its axes again in white: the dots stay dim,
    // the axes, ticks and labels as bright as on a small grid.
    Color(DarkGray);
    CachedGridUnderAxes(0, 0, delta, delta, White);
  } else {
    CachedGrid(0, 0, delta, delta);
  }
  Color(White);
  LabelLastCoordinates(xHi, yHi, delta);
  Move(xHi, 0);
  Draw(xHi, yHi);
  Draw(0, yHi);
}

void BeforeReport(const std::function<void()>& TakeBack, bool AwaitKey, const std::vector<std::string>& Keys) {
  MouseOff();
  Title("That's all");
  TitleBottom("Press 'q'");
  if (!AwaitKey) return;
  SetWindowCaption(TakeBack ? "that's all \u2014 q: the result \u00b7 Backspace: undo \u00b7 F1: keys"
                            : "that's all \u2014 q: the result \u00b7 F1: keys");
  const TWindowCloseScope closeKeepsTheReport(TWindowClose::Notice);
  for (;;) {
    TEvent E;
    WaitEvent(E);
    if (E.What == evClose || (E.What == evKey && (E.Key == 'q' || E.Key == 'Q'))) break;
    if (E.What != evKey) continue;
    if (IsHelpKey(E.Key)) ShowHelp(Keys);
    if (TakeBack && IsTakeBackKey(E.Key)) TakeBack();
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

void NoteActivationClick() {
  TitleBottom("That click brought the window to the front: click again to answer");
}

void MoveToPoint(TPoint P) { Move(static_cast<double>(P.X), static_cast<double>(P.Y)); }
void DrawToPoint(TPoint P) { Draw(static_cast<double>(P.X), static_cast<double>(P.Y)); }

std::string InequalityTitle(TNum A, TNum B, TNum C) {
  return Long2Str(A, 0) + "x + " + Long2Str(B, 0) + "y \xF3 " + Long2Str(C, 0);
}

std::string InequalityText(TNum A, TNum B, TNum C) {
  return Long2Str(A, 0) + "x + " + Long2Str(B, 0) + "y \u2264 " + Long2Str(C, 0);
}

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
  }
  const TLongMatrix* Cone = Func.Cone.get();
  if (Cone == nullptr) RunError(rt::kNullObject, "the found function holds no cone");
  for (int i = 1; i <= Cone->GetM(); ++i) {
    TNum R[4];
    Cone->GetTheRow(static_cast<std::int16_t>(i), R);
    if (R[2] == 1 && R[3] == 0) {
      DrawMark(TMark::FixingHolds, IX(-static_cast<double>(R[0])), IY(-static_cast<double>(R[1])));
    } else if (R[2] == -1 && R[3] == -1) {
      DrawMark(TMark::FixingFails, IX(static_cast<double>(R[0])), IY(static_cast<double>(R[1])));
    }
  }
  Color(White);
  if (More) More();
  TitleBottom(Bottom);
  DrawLegendLine();
  {
    const TWindowCloseScope closeAfterTheReport(TWindowClose::Notice);
    std::optional<TCopyScope> copy;
    if (Func.ABCAreKnown) {
      copy.emplace(InequalityText(Func.A, Func.B, Func.C),
                   [] { SetWindowCaption("the function is copied to the clipboard \u2014 q: close"); });
    }
    static const std::vector<std::string> kResultKeys = {
        "q                    close the result",
        "Ctrl+C               copy the function to the clipboard",
    };
    for (;;) {
      TEvent E;
      WaitEvent(E);
      if (E.What == evClose || (E.What == evKey && (E.Key == 'q' || E.Key == 'Q'))) break;
      if (E.What == evKey && IsHelpKey(E.Key)) ShowHelp(kResultKeys);
    }
  }
  GraphDone();
}

}  // namespace graphview
PROBE_NUM_END
