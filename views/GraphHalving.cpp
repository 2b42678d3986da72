/*
 * Draws THalving's run as a grid that greys out the points the answers already settle, and shows
 * the count of functions left in the title. Decided holds one flag per grid cell, so each cell is
 * tested against the cone only until it is settled. Answered lists the marks that DimDecided draws
 * again last, on top of the dimmed dots.
 */
#include "views/GraphHalving.h"

#include "cones/motzkin.h"
#include "graphics/graph.h"  // the palette colours
#include "plot/gl.h"
#include "views/GraphAlg.h"
#include "views/ViewHelpers.h"

namespace {
// The grids whose dots are drawn dark grey already (views/ViewHelpers.cpp):
// there a decided point's dot is taken away instead.
constexpr double kDimDotSpacing = 4;
}  // namespace

void TGraphHalving::Init(std::int32_t X, std::int32_t Y, POracle AnOracle, PThresholdFunction AF, PText F) {
  THalving::Init(X, Y, AnOracle, AF, F);
  ReportKeyGiven = false;
  Decided.assign(static_cast<std::size_t>(X) * static_cast<std::size_t>(Y), 0);
  Answered.clear();
  graphview::OpenGridWindow(X, Y);
  graphview::ShowFunctionsLeft(FunctionsLeft());
}

void TGraphHalving::OnAppeal(TPoint P, bool TargetAppeal, bool Value) {
  THalving::OnAppeal(P, TargetAppeal, Value);
  graphview::MoveToPoint(P);
  if (!TargetAppeal) return;
  Point(4, Value);
  // A point outside the grid is still marked but gets no Decided slot.
  if (P.X >= 0 && P.Y >= 0 && P.X < K1 && P.Y < K2) {
    Decided[static_cast<std::size_t>(P.X + K1 * P.Y)] = 1;
    Answered.push_back({P, Value});
  }
  DimDecided();
  graphview::MoveToPoint(P);
  graphview::ShowFunctionsLeft(FunctionsLeft());
}

void TGraphHalving::DimDecided() {
  // When the dots are closer than 4, they are already dark grey, so painting them black removes
  // them; otherwise dark grey dims them. For example, an XFact of 3 paints black.
  const bool dense = std::min(XFact, YFact) < kDimDotSpacing;
  Color(dense ? Black : DarkGray);
  for (std::int32_t y = 0; y < K2; ++y) {
    for (std::int32_t x = 0; x < K1; ++x) {
      char& d = Decided[static_cast<std::size_t>(x + K1 * y)];
      if (d) continue;
      TVector4 zero, one;
      VectorAssign(zero, -x, -y, 1, 0);
      VectorAssign(one, x, y, -1, -1);
      // A point counts as decided when either of its two vectors lies in the current cone.
      if (!VectorInCone(zero.data(), CurOstow.get(), CurBasis.get()) &&
          !VectorInCone(one.data(), CurOstow.get(), CurBasis.get())) {
        continue;
      }
      // Set even when a frame dot stays drawn, so the point is not tested again.
      d = 1;
      // Taking a dot away on a dense grid would cut the frame's lines.
      if (dense && (x == 0 || y == 0 || x == K1 - 1 || y == K2 - 1)) continue;
      Move(x, y);
      Point(1, true);
    }
  }
  Color(White);
  // The dimmed dots may cover the answer discs, so the discs are drawn again in white.
  for (const TAnswered& a : Answered) {
    graphview::MoveToPoint(a.Point);
    Point(4, a.Value);
  }
}

void TGraphHalving::OnEnd() {
  EndWithPicture(*this, ReportKeyGiven, [this] { THalving::OnEnd(); });
}
