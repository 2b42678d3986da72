// Rasterisers of the graphics library: lines (BGI styles and thickness),
// ellipse outlines and filled ellipses, BGI fill patterns and polygon scan
// conversion, into a plain surface of palette indices. They depend on their
// arguments alone: no window, no library state, no video driver, so they are
// built and pixel-tested on their own.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace raster {

struct TPixel {
  int X, Y;
};

// A box X1..X2 x Y1..Y2 (empty when X1 > X2 or Y1 > Y2).
struct TBox {
  int X1, Y1, X2, Y2;
};

// How a line is drawn: its colour, its 16-bit pattern (LinePattern) and its
// thickness (1 or 3).
struct TPen {
  int Color = 15;
  unsigned Pattern = 0xFFFF;
  int Thickness = 1;
};

// An ellipse: its centre (X, Y) and its radii RX, RY.
struct TEllipse {
  int X, Y, RX, RY;
};

// Where drawing lands: a row-major surface of palette indices (Width x Height),
// the surface position (OX, OY) of the coordinates' origin (a viewport's top
// left corner), and the box X1..X2 x Y1..Y2, relative to that origin, outside
// which nothing is set (the viewport when clipping; always within the
// surface; empty when X1 > X2 or Y1 > Y2). Touched turns true when a pixel is
// set. With RowLo and RowHi (one entry per surface row) every pixel set is
// noted there: each row's leftmost and rightmost column set so far.
struct TCanvas {
  std::uint8_t* Pixels = nullptr;
  int Width = 0, Height = 0;
  int OX = 0, OY = 0;
  int X1 = 0, Y1 = 0, X2 = -1, Y2 = -1;
  bool Touched = false;
  std::int16_t* RowLo = nullptr;
  std::int16_t* RowHi = nullptr;

  bool Inside(std::int64_t x, std::int64_t y) const { return x >= X1 && x <= X2 && y >= Y1 && y <= Y2; }
  // Sets one pixel given relative to the origin, if it lies in the box.
  void Put(std::int64_t x, std::int64_t y, int color) {
    if (!Inside(x, y)) return;
    Pixels[static_cast<std::size_t>(y + OY) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x + OX)] =
        static_cast<std::uint8_t>(color & 15);
    Touched = true;
    Note(y + OY, x + OX);
  }
  // Notes a pixel set at surface row R, column Col.
  void Note(std::int64_t R, std::int64_t Col) {
    if (!RowLo) return;
    const auto C = static_cast<std::int16_t>(Col);
    std::int16_t& Lo = RowLo[R];
    std::int16_t& Hi = RowHi[R];
    if (C < Lo) Lo = C;
    if (C > Hi) Hi = C;
  }
};

// BGI line styles (0 solid, 1 dotted, 2 centre, 3 dashed, 4 user) as 16-bit
// patterns, the first pixel of a line on the top bit.
unsigned LinePattern(int LineStyle, unsigned UserPattern);

// A line from From to To, both included, drawn with the pen. With Plain
// false a thin solid line whose ends lie in the box is set straight into the
// surface; with Plain true every line takes the clipping walk. Both set the
// same pixels (tests compare them).
void Line(TCanvas& C, TPixel From, TPixel To, const TPen& Pen, bool Plain = false);
// The pixels of a thin solid line between points near the origin, unclipped,
// in walking order (repeats possible), appended to Out.
void LinePixels(TPixel From, TPixel To, std::vector<std::pair<int, int>>& Out);

// The first quadrant of the midpoint ellipse with radii rx, ry >= 1: the
// points (x, y), x, y >= 0, in the order they are found.
void QuadrantPoints(int rx, int ry, std::vector<TPixel>& Out);
// An ellipse outline (radii >= 0) in the colour, each point drawn with a 1 x 1
// (thickness 1) or 3 x 3 (thickness 3) brush.
void EllipseOutline(TCanvas& C, const TEllipse& E, int Color, int Thickness);

// Ellipses with radii up to 8 are drawn from a memo of their shape (the same
// pixels) while SpeedTricks().EllipseMemo is on; off, every one the plain way.

// A fill: one of BGI's 13 patterns (0 empty .. 12 user, which is solid here),
// laid on the surface from its top left corner; set bits take Color, the
// others BkColor.
struct TFill {
  int Pattern = 1;
  int Color = 15;
  int BkColor = 0;
};
// A row x1..x2 of the inside of a shape.
void FillRow(TCanvas& C, std::int64_t x1, std::int64_t x2, std::int64_t y, const TFill& F);
// A filled ellipse: the inside in the fill, the border thin in BorderColor.
void FillEllipse(TCanvas& C, const TEllipse& E, const TFill& F, int BorderColor);
// A polygon of N >= 1 points, closed: the inside (pixel centres between
// crossings of a row) in the fill, then every edge as a line in the colour,
// pen.
void FillPolygon(TCanvas& C, const TPixel* Points, int N, const TFill& F, const TPen& Pen, bool Plain = false);

}  // namespace raster
