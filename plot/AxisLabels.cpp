#include "plot/AxisLabels.h"

#include <algorithm>
#include <cmath>

#include "graphics/graph.h"
#include "plot/gl.h"

namespace {
// The pixel a text coordinate falls on: the glyph rasteriser rounds halves up.
std::int64_t PixelOf(double V) { return static_cast<std::int64_t>(std::floor(V + 0.5)); }
}  // namespace

TLabelBox LabelBox(int X, int Y, const std::string& Text) {
  TextSettingsType T{};
  GetTextSettings(T);
  // The anchor as GlText moves it.
  const double AX = X - static_cast<double>(T.horiz - 1) * GlTextSpX * T.charsize;
  const double AY = Y + static_cast<double>(T.vert - 1) * GlTextSpY * T.charsize;
  const double W = TextWidth(Text), H = TextHeight(Text);
  double Left = AX;  // LeftText
  if (T.horiz == CenterText) Left = AX - W / 2;
  if (T.horiz == RightText) Left = AX - W;
  double Top = AY;  // TopText
  if (T.vert == CenterText) Top = AY - H / 2;
  if (T.vert == BottomText) Top = AY - H;
  return {PixelOf(Left), PixelOf(Top), PixelOf(Left + W), PixelOf(Top + H)};
}

std::int64_t SideBySideGap() { return std::max(1, TextWidth("0")); }
std::int64_t OneAboveTheOtherGap() { return std::max(1, TextHeight("0") / 2); }

bool TAxisLabels::Take(const TLabelBox& Box) {
  const std::int64_t Lo = AlongX_ ? Box.X1 : Box.Y1, Hi = AlongX_ ? Box.X2 : Box.Y2;
  for (const auto& [TLo, THi] : Taken_)
    if (Lo <= THi + MinGap_ && TLo <= Hi + MinGap_) return false;  // shared pixels, or too few free between
  Taken_.emplace_back(Lo, Hi);
  return true;
}
