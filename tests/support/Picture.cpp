#include "tests/support/Picture.h"

#include <algorithm>
#include <climits>

#include "graphics/graph.h"
#include "plot/gl.h"

int TSurfaceCopy::At(int x, int y) const {
  if (x < 0 || y < 0 || x > 639 || y > 479) return -1;
  return Px[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)];
}

std::vector<std::uint8_t> TSurfaceCopy::Rows(int y0, int y1) const {
  return std::vector<std::uint8_t>(Px.begin() + y0 * 640, Px.begin() + (y1 + 1) * 640);
}

TSurfaceCopy GrabSurface() {
  TSurfaceCopy S;
  S.Px.resize(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) S.Px[static_cast<std::size_t>(y * 640 + x)] = static_cast<std::uint8_t>(GetPixel(x, y));
  return S;
}

int CountAround(const TSurfaceCopy& S, int x, int y, int R, int Color) {
  int n = 0;
  for (int dy = -R; dy <= R; ++dy)
    for (int dx = -R; dx <= R; ++dx) n += S.At(x + dx, y + dy) == Color;
  return n;
}

int CountColor(const TSurfaceCopy& S, int Color) {
  return static_cast<int>(std::count(S.Px.begin(), S.Px.end(), static_cast<std::uint8_t>(Color)));
}

std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> StripsOf(const TSurfaceCopy& S) {
  return {S.Rows(0, YMargin - ArrowLength), S.Rows(YMax - YMargin + LegendHeight, YMax)};
}

std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> ReferenceStrips(
    double X0, double Y0, double X1, double Y1, const std::string& TopText, const std::string& BottomText) {
  GraphInit(X0, Y0, X1, Y1, true);
  Title(TopText);
  TitleBottom(BottomText);
  TSurfaceCopy S = GrabSurface();
  GraphDone();
  return StripsOf(S);
}

namespace {
// True when some line A x + B y = C' with |A|, |B| <= R puts every point of
// Zeros strictly below every point of Ones.
bool Separable(const std::vector<TGridPoint>& Zeros, const std::vector<TGridPoint>& Ones, int R) {
  if (Zeros.empty() || Ones.empty()) return true;
  for (long a = -R; a <= R; ++a) {
    for (long b = -R; b <= R; ++b) {
      long hi = LONG_MIN, lo = LONG_MAX;
      for (const auto& p : Zeros) hi = std::max(hi, a * p.X + b * p.Y);
      for (const auto& p : Ones) lo = std::min(lo, a * p.X + b * p.Y);
      if (hi < lo) return true;
    }
  }
  return false;
}
}  // namespace

std::vector<TGridPoint> EssentialPoints(int K1, int K2, long A, long B, long C) {
  std::vector<TGridPoint> all;
  for (int x = 0; x < K1; ++x)
    for (int y = 0; y < K2; ++y) all.push_back({x, y, A * x + B * y <= C ? 0 : 1});
  const int R = 2 * std::max(K1, K2);
  std::vector<TGridPoint> out;
  for (const auto& p : all) {
    std::vector<TGridPoint> zeros, ones;
    for (const auto& q : all) {
      int v = q == p ? 1 - q.Value : q.Value;
      (v == 0 ? zeros : ones).push_back(q);
    }
    if (Separable(zeros, ones, R)) out.push_back(p);
  }
  return out;
}
