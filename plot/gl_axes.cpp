// Module gl: axes with ticks and labels, and the lattice grid.
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/RunError.h"
#include "platform/Signals.h"
#include "graphics/graph.h"
#include "plot/AxisLabels.h"
#include "plot/gl.h"

// ---------------------------------------------------------------------------
// Axes and grid

namespace {
// Ticks stand at Us + k * Step for k = 1, 2, ...; more than 2^53 of them
// cannot be told apart by k in a double, and no screen needs them.
constexpr std::int64_t kMaxTicks = std::int64_t{1} << 53;

double TickAt(double Us, double Step, std::int64_t K) { return Us + static_cast<double>(K) * Step; }

// The number of ticks Us + k * Step (k >= 1) on the near side of Bound: at or
// below it for a positive Step, at or above it for a negative one. The values
// are monotone in k, so the last one inside is found by bisection.
std::int64_t TickCount(double Us, double Step, double Bound) {
  auto Inside = [&](std::int64_t K) {
    const double V = TickAt(Us, Step, K);
    return Step > 0 ? V <= Bound : V >= Bound;
  };
  if (Inside(kMaxTicks)) return kMaxTicks;
  std::int64_t In = 0, Out = kMaxTicks;  // Inside(In) (none for 0), !Inside(Out)
  while (Out - In > 1) {
    const std::int64_t Mid = In + (Out - In) / 2;
    if (Inside(Mid))
      In = Mid;
    else
      Out = Mid;
  }
  return In;
}

// Calls Visit(V, Px) for the first value V of every run of equal pixel
// positions Px = At(V) among V = Lo..Hi, in order. At must be monotone, so
// equal positions form one run; the end of each run is found by galloping
// and bisection, and the cost follows the number of distinct pixels, not the
// number of values.
template <class Map, class Fn>
void ForEachPixelRun(std::int64_t Lo, std::int64_t Hi, Map At, Fn Visit) {
  std::int64_t V = Lo;
  while (V <= Hi) {
    const int Px = At(V);
    Visit(V, Px);
    // The last value of this run: Good maps to Px, Bad is past the run (or past Hi).
    std::int64_t Good = V, Step = 1;
    while (Hi - Good >= Step && At(Good + Step) == Px) {
      Good += Step;
      if (Step <= (Hi - Good) / 2) Step *= 2;
    }
    std::int64_t Bad = Hi - Good >= Step ? Good + Step : Hi + 1;
    while (Bad - Good > 1) {
      const std::int64_t Mid = Good + (Bad - Good) / 2;
      if (At(Mid) == Px)
        Good = Mid;
      else
        Bad = Mid;
    }
    V = Good + 1;
  }
}

// The labelled ticks of one half axis, at Us + k * Step (Step = +-Delta) for
// k = 1.. while inside Bound, each with MedNumber - 1 minor ticks between it
// and the previous one (Towards the crossing point, j * SmallStep away).
// Tick(Value, Px) draws a labelled tick and its label, Minor(Px) a minor tick.
//
// Ticks that fall on one pixel position share one tick line, so only the
// first of each run of them is drawn, with its label (the labels of the rest
// would stand at the same place and run into it). The minor ticks of a tick lie
// between it and the previous tick; for every tick of a run but the first,
// both of those are on the run's position, so its minor ticks fall under the
// run's tick line, which is longer and as wide. Only the first tick of a run
// draws its minor ticks, one per distinct position. So the cost is bounded by
// the pixels of the half axis, whatever the number of ticks.
struct THalfAxis {
  double Us, Step, Bound;
  int MedNumber;
};
template <class PixelOf, class TickFn, class MinorFn>
void HalfAxis(const THalfAxis& H, PixelOf Pixel, TickFn Tick, MinorFn Minor) {
  const double Us = H.Us, Step = H.Step;
  const int MedNumber = H.MedNumber;
  const double SmallStep = std::fabs(Step) / MedNumber;
  const double Towards = Step > 0 ? -1 : +1;
  ForEachPixelRun(1, TickCount(Us, Step, H.Bound), [&](std::int64_t K) { return Pixel(TickAt(Us, Step, K)); },
                  [&](std::int64_t K, int Px) {
                    const double V = TickAt(Us, Step, K);
                    Tick(V, Px);
                    auto MinorAt = [&](std::int64_t J) { return Pixel(V + Towards * static_cast<double>(J) * SmallStep); };
                    ForEachPixelRun(1, MedNumber - 1, MinorAt, [&](std::int64_t, int MPx) { Minor(MPx); });
                  });
}

// Axis lines reaching ArrowLength past the plot area, arrow heads at the
// right and top ends; (XC, YC) is the crossing point.
void AxisLines(int XC, int YC) {
  Line(XMargin - ArrowLength, YC, XMax - XMargin + ArrowLength, YC);
  Line(XC, YMargin - ArrowLength, XC, YMax - YMargin + ArrowLength);
  const int TX = XMax - XMargin + ArrowLength;
  const PointType XHead[4] = {{TX, YC}, {TX - 10, YC + 3}, {TX - 10, YC - 3}, {TX, YC}};
  FillPoly(4, XHead);
  const int TY = YMargin - ArrowLength;
  const PointType YHead[4] = {{XC, TY}, {XC + 3, TY + 10}, {XC - 3, TY + 10}, {XC, TY}};
  FillPoly(4, YHead);
}

// Ticks along x, through the crossing point's row YC: labelled every XDelta,
// value centred below the axis. A spacing that is not positive would never
// end: no ticks then.
void XAxisTicks(double XUs, double XDelta, int MedNumber, int YC, TAxisLabels& Labels) {
  SetTextJustify(CenterText, TopText);
  auto PixelX = [](double X) { return static_cast<int>(IX(X)); };
  auto XTick = [&](double X, int XT) {
    CheckInterrupt();
    Line(XT, YC - 5, XT, YC + 5);
    MoveTo(XT, YC + 9);
    const std::string Text = Real2Str(X, 0, 0);
    if (Labels.Take(LabelBox(XT, YC + 9, Text))) GlText(Text);
  };
  auto XMinor = [&](int XM) { Line(XM, YC - 2, XM, YC + 2); };
  if (XDelta > 0) {
    HalfAxis({XUs, XDelta, XMaxus, MedNumber}, PixelX, XTick, XMinor);
    HalfAxis({XUs, -XDelta, XMinus, MedNumber}, PixelX, XTick, XMinor);
  }
}

// Ticks along y, through the crossing point's column XC: labelled every
// YDelta, value ending left of the axis.
void YAxisTicks(double YUs, double YDelta, int MedNumber, int XC, TAxisLabels& Labels) {
  SetTextJustify(RightText, CenterText);
  auto PixelY = [](double Y) { return static_cast<int>(IY(Y)); };
  auto YTick = [&](double Y, int YT) {
    CheckInterrupt();
    Line(XC - 5, YT, XC + 5, YT);
    MoveTo(XC - 9, YT);
    const std::string Text = Real2Str(Y, 0, 0);
    if (Labels.Take(LabelBox(XC - 9, YT, Text))) GlText(Text);
  };
  auto YMinor = [&](int YM) { Line(XC - 3, YM, XC + 3, YM); };
  if (YDelta > 0) {
    HalfAxis({YUs, YDelta, YMaxus, MedNumber}, PixelY, YTick, YMinor);
    HalfAxis({YUs, -YDelta, YMinus, MedNumber}, PixelY, YTick, YMinor);
  }
}
}  // namespace

void Axis(double XUs, double YUs, double XDelta, double YDelta, std::int16_t MedNumberX,
          std::int16_t MedNumberY) {
  const int XC = IX(XUs), YC = IY(YUs);
  if (MedNumberX < 1) MedNumberX = 1;
  if (MedNumberY < 1) MedNumberY = 1;
  AxisLines(XC, YC);
  // Everything below is drawn in the drawing colour alone, so the order of
  // the ticks and labels does not change the picture.

  // A label that would share or touch a pixel column (x axis) or row (y axis)
  // with a label already on its axis, or come closer than a readable gap, is
  // left out; its tick stays. The crossing point's values come first, then
  // the ticks outwards from it.
  TAxisLabels XLabels(true, SideBySideGap()), YLabels(false, OneAboveTheOtherGap());
  const std::string XUsText = Real2Str(XUs, 0, 0), YUsText = Real2Str(YUs, 0, 0);
  SetTextJustify(RightText, BottomText);
  YLabels.Take(LabelBox(XC - 9, YC - 5, YUsText));
  SetTextJustify(LeftText, TopText);
  XLabels.Take(LabelBox(XC + 5, YC + 9, XUsText));
  XAxisTicks(XUs, XDelta, MedNumberX, YC, XLabels);
  YAxisTicks(YUs, YDelta, MedNumberY, XC, YLabels);

  // The crossing point's values: y up-left of it, x down-right of it.
  SetTextJustify(RightText, BottomText);
  MoveTo(XC - 9, YC - 5);
  GlText(YUsText);
  SetTextJustify(LeftText, TopText);
  MoveTo(XC + 5, YC + 9);
  GlText(XUsText);
  SetTextJustify(CenterText, CenterText);
}

namespace {
// Lattice values from the window's bounds truncated towards zero.
std::int64_t TruncBound(double V) {
  double T = std::trunc(V);
  if (!(T >= -4.0e15 && T <= 4.0e15)) RunError(rt::kRangeCheck);
  return static_cast<std::int64_t>(T);
}

// The distinct pixel positions of the lattice values Lo..Hi in their drawing
// order.
template <class Map>
std::vector<int> DistinctPixels(std::int64_t Lo, std::int64_t Hi, Map ToPixel) {
  std::vector<int> P;
  ForEachPixelRun(
      Lo, Hi, [&](std::int64_t V) { return static_cast<int>(ToPixel(static_cast<double>(V))); },
      [&](std::int64_t, int Px) { P.push_back(Px); });
  return P;
}
}  // namespace

void Grid(double XUs, double YUs, double XDelta, double YDelta) {
  Axis(XUs, YUs, XDelta, YDelta, 1, 1);
  // Drawing a dot column by column, and every column's dots bottom to top,
  // paints each pixel last with the same dot whether or not lattice points
  // that share a pixel are drawn again: so each distinct pixel position is
  // drawn once, in the same order, and the picture is the same.
  const std::vector<int> Cols = DistinctPixels(TruncBound(XMinus), TruncBound(XMaxus), IX);
  const std::vector<int> Rows = DistinctPixels(TruncBound(YMinus), TruncBound(YMaxus), IY);
  for (int X : Cols)
    for (int Y : Rows) {
      MoveTo(X, Y);
      Point(1, true);
    }
}
