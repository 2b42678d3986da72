// The rasterisers alone, on a plain 640 x 480 surface: no graphics library
// state, no SDL, no video driver. Shapes are read back pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "numbers/SpeedTricks.h"
#include "graphics/raster.h"
#include "tests/support/PixelText.h"

namespace {

constexpr int kWhite = 15;
constexpr int kRed = 4;
// BGI's numbers, as the library's callers pass them.
constexpr int SolidFill = 1, LineFill = 2, LtSlashFill = 3, XHatchFill = 8, CloseDotFill = 11, EmptyFill = 0;
constexpr int DashedLn = 3;
constexpr int ThickWidth = 3;

// A surface with the drawing settings of the graphics library kept as plain
// fields; the helpers draw with them, as the library's operations do.
class Raster : public ::testing::Test {
 public:
  std::vector<std::uint8_t> Px = std::vector<std::uint8_t>(640 * 480, 0);
  raster::TCanvas C;
  int Color = kWhite;
  unsigned Pattern = 0xFFFF;
  int Thickness = 1;
  raster::TFill Fill{SolidFill, kWhite, 0};

  Raster() { SetViewPort(0, 0, 639, 479); }

  // A viewport: the origin at its corner, drawing clipped to it.
  void SetViewPort(int x1, int y1, int x2, int y2) {
    C.Pixels = Px.data();
    C.Width = 640;
    C.Height = 480;
    C.OX = x1;
    C.OY = y1;
    C.X1 = 0;
    C.Y1 = 0;
    C.X2 = x2 - x1;
    C.Y2 = y2 - y1;
  }
  void SetColor(int c) { Color = c; }
  void SetBkColor(int c) { Fill.BkColor = c; }
  void SetFillStyle(int pattern, int color) {
    Fill.Pattern = pattern;
    Fill.Color = color;
  }
  void Clear() { std::fill(Px.begin(), Px.end(), static_cast<std::uint8_t>(Fill.BkColor)); }
  int GetPixel(int x, int y) const {
    if (x < 0 || x >= 640 || y < 0 || y >= 480) return 0;
    return Px[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)];
  }
  void Line(int x1, int y1, int x2, int y2) { raster::Line(C, {x1, y1}, {x2, y2}, {Color, Pattern, Thickness}); }
  void Circle(int x, int y, int r) { raster::EllipseOutline(C, {x, y, r, r}, Color, Thickness); }
  void FillEllipse(int x, int y, int rx, int ry) { raster::FillEllipse(C, {x, y, rx, ry}, Fill, Color); }
  void FillPoly(int n, const raster::TPixel* p) { raster::FillPolygon(C, p, n, Fill, {Color, Pattern, Thickness}); }

  // The screen rectangle as text: '#' white (the drawing colour), 'o' red, '.'
  // anything else.
  std::string Mask(int x1, int y1, int x2, int y2) const {
    return PixelMask([this](int x, int y) { return GetPixel(x, y); }, x1, y1, x2, y2);
  }
  using Box = TLitBox;
  Box Lit(int x1 = 0, int y1 = 0, int x2 = 639, int y2 = 479) const {
    return LitBox([this](int x, int y) { return GetPixel(x, y); }, x1, y1, x2, y2);
  }
};

// ---- discs and rings: the exact shapes at radii 1 to 5 ----

struct RoundCase {
  int radius;
  const char* ring;  // Circle, drawing colour white
  const char* disc;  // FillEllipse: white border, red inside
};

const RoundCase kRounds[] = {
    {1,
     ".#.\n"
     "#.#\n"
     ".#.\n",
     ".#.\n"
     "#o#\n"
     ".#.\n"},
    {2,
     ".###.\n"
     "#...#\n"
     "#...#\n"
     "#...#\n"
     ".###.\n",
     ".###.\n"
     "#ooo#\n"
     "#ooo#\n"
     "#ooo#\n"
     ".###.\n"},
    {3,
     "..###..\n"
     ".#...#.\n"
     "#.....#\n"
     "#.....#\n"
     "#.....#\n"
     ".#...#.\n"
     "..###..\n",
     "..###..\n"
     ".#ooo#.\n"
     "#ooooo#\n"
     "#ooooo#\n"
     "#ooooo#\n"
     ".#ooo#.\n"
     "..###..\n"},
    {4,
     "...###...\n"
     ".##...##.\n"
     ".#.....#.\n"
     "#.......#\n"
     "#.......#\n"
     "#.......#\n"
     ".#.....#.\n"
     ".##...##.\n"
     "...###...\n",
     "...###...\n"
     ".##ooo##.\n"
     ".#ooooo#.\n"
     "#ooooooo#\n"
     "#ooooooo#\n"
     "#ooooooo#\n"
     ".#ooooo#.\n"
     ".##ooo##.\n"
     "...###...\n"},
    {5,
     "...#####...\n"
     "..#.....#..\n"
     ".#.......#.\n"
     "#.........#\n"
     "#.........#\n"
     "#.........#\n"
     "#.........#\n"
     "#.........#\n"
     ".#.......#.\n"
     "..#.....#..\n"
     "...#####...\n",
     "...#####...\n"
     "..#ooooo#..\n"
     ".#ooooooo#.\n"
     "#ooooooooo#\n"
     "#ooooooooo#\n"
     "#ooooooooo#\n"
     "#ooooooooo#\n"
     "#ooooooooo#\n"
     ".#ooooooo#.\n"
     "..#ooooo#..\n"
     "...#####...\n"},
};

TEST_F(Raster, RingsAndDiscsOfSmallRadiiHaveExactShapes) {
  for (const RoundCase& c : kRounds) {
    SCOPED_TRACE("radius " + std::to_string(c.radius));
    const int r = c.radius;
    Clear();
    Circle(100, 100, r);
    EXPECT_EQ(Mask(100 - r, 100 - r, 100 + r, 100 + r), c.ring);
    EXPECT_EQ(Lit().count, Lit(100 - r, 100 - r, 100 + r, 100 + r).count) << "nothing outside the box";
    Clear();
    Fill = {SolidFill, kRed, 0};
    FillEllipse(100, 100, r, r);
    EXPECT_EQ(Mask(100 - r, 100 - r, 100 + r, 100 + r), c.disc);
    EXPECT_EQ(Lit().count, Lit(100 - r, 100 - r, 100 + r, 100 + r).count) << "nothing outside the box";
    Fill = {SolidFill, kWhite, 0};
  }
}

TEST_F(Raster, DiscAfterOneColourIsSolidAndRingIsHollow) {
  SetColor(9);
  SetFillStyle(SolidFill, 9);
  FillEllipse(200, 200, 4, 4);
  for (int y = 197; y <= 203; ++y)
    for (int x = 197; x <= 203; ++x)
      if ((x - 200) * (x - 200) + (y - 200) * (y - 200) <= 9) {
        EXPECT_EQ(GetPixel(x, y), 9) << x << "," << y;
      }
  Circle(300, 200, 4);
  EXPECT_EQ(GetPixel(300, 200), 0);
  EXPECT_EQ(GetPixel(304, 200), 9);
}

TEST_F(Raster, ThickCircleCoversTheBandAroundTheThinOne) {
  Circle(100, 100, 5);
  const std::string thin = Mask(93, 93, 107, 107);
  Clear();
  Thickness = ThickWidth;
  Circle(100, 100, 5);
  const std::string thick = Mask(93, 93, 107, 107);
  for (std::size_t i = 0; i < thin.size(); ++i)
    if (thin[i] == '#') {
      EXPECT_EQ(thick[i], '#') << i;
    }
  EXPECT_EQ(GetPixel(100, 100), 0);
  EXPECT_EQ(GetPixel(100, 96), kWhite);  // radius 4 lies in the band
  EXPECT_EQ(GetPixel(100, 94), kWhite);  // radius 6 too
  EXPECT_EQ(GetPixel(100, 97), 0);
}

// ---- lines ----

TEST_F(Raster, LinesFollowTheIdealSegmentInBothDirections) {
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> coord(5, 90);
  for (int n = 0; n < 60; ++n) {
    const int x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
    SCOPED_TRACE(std::to_string(x1) + "," + std::to_string(y1) + " - " + std::to_string(x2) + "," +
                 std::to_string(y2));
    Clear();
    Line(x1, y1, x2, y2);
    const std::string forward = Mask(0, 0, 99, 99);
    Clear();
    Line(x2, y2, x1, y1);
    EXPECT_EQ(Mask(0, 0, 99, 99), forward);
    // One pixel per step of the major axis, each within half a pixel of the
    // ideal line, both ends drawn.
    const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
    const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    EXPECT_EQ(Lit().count, steps + 1);
    EXPECT_EQ(GetPixel(x1, y1), kWhite);
    EXPECT_EQ(GetPixel(x2, y2), kWhite);
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        if (GetPixel(x, y) == 0) continue;
        if (steps == 0) continue;
        const double t = xMajor ? double(x - x1) / (x2 - x1) : double(y - y1) / (y2 - y1);
        const double ideal = xMajor ? y1 + t * (y2 - y1) : x1 + t * (x2 - x1);
        EXPECT_LE(std::abs((xMajor ? y : x) - ideal), 0.5 + 1e-9) << x << "," << y;
      }
  }
}

TEST_F(Raster, ThickLinesWidenAcrossTheMajorAxis) {
  Thickness = ThickWidth;
  Line(10, 50, 40, 52);  // mostly horizontal: three rows
  for (int x = 10; x <= 40; ++x) {
    int lit = 0;
    for (int y = 45; y <= 57; ++y) lit += GetPixel(x, y) != 0;
    EXPECT_EQ(lit, 3) << x;
  }
  Line(100, 10, 102, 40);  // mostly vertical: three columns
  for (int y = 10; y <= 40; ++y) EXPECT_EQ(Lit(95, y, 107, y).count, 3) << y;
}

TEST_F(Raster, DashedLinesRepeatTheBgiDashFromTheFirstPoint) {
  Pattern = raster::LinePattern(DashedLn, 0);
  Line(0, 10, 39, 10);
  Line(39, 20, 0, 20);  // the pattern starts at the given first point
  std::string forward, backward;
  for (int x = 0; x < 40; ++x) {
    forward += GetPixel(x, 10) ? '#' : '.';
    backward += GetPixel(39 - x, 20) ? '#' : '.';
  }
  EXPECT_EQ(forward, "#####...#####...#####...#####...#####...");
  EXPECT_EQ(backward, forward);
  Thickness = ThickWidth;
  Line(0, 30, 15, 30);
  for (int x = 0; x < 16; ++x)
    for (int y = 29; y <= 31; ++y) EXPECT_EQ(GetPixel(x, y) != 0, x % 8 < 5) << x << "," << y;
}

TEST_F(Raster, HugeCoordinatesAreClippedWithoutWalkingTheWholeLine) {
  Line(-2000000000, 5, 2000000000, 5);
  EXPECT_EQ(Lit().count, 640);
  Clear();
  Line(-1000000, -1000000, 1000000, 1000000);  // the diagonal through the corner
  EXPECT_EQ(Lit().count, 480);
  EXPECT_EQ(GetPixel(479, 479), kWhite);
  Clear();
  // Slopes whose step arithmetic needs more than 64 bits.
  Line(-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483646);
  const Box diagonal = Lit();
  EXPECT_GE(diagonal.count, 479);
  for (int x = 1; x < 480; ++x) EXPECT_EQ(Lit(x, 0, x, 479).count, 1) << x;
  for (int x = 1; x < 480; ++x) EXPECT_NEAR(Lit(x, 0, x, 479).y1, x, 1) << x;
  Clear();
  Line(100, -2147483647 - 1, 101, 2147483647);  // steep: the lower half is column 101
  EXPECT_EQ(Lit(101, 0, 101, 479).count, 480);
  EXPECT_EQ(Lit().count, 480);
}

// Line's pixels by their definition, one division per pixel: at step i
// along the major axis (from the end with the smaller major coordinate) the
// minor coordinate moves by i * minor / major rounded, halves away from the
// start; the pattern bit counts from the given first point; thickness 3 adds
// the neighbours across. Only steps whose major coordinate lies in the box's
// range are looked at (the box is in viewport coordinates).
std::vector<std::uint8_t> LineByDefinition(int x1, int y1, int x2, int y2, unsigned Pattern, int Thickness,
                                           const raster::TCanvas& C) {
  std::vector<std::uint8_t> Out(640 * 480, 0);
  const bool XMajorGiven = std::llabs(std::int64_t{x2} - x1) >= std::llabs(std::int64_t{y2} - y1);
  const bool Reversed = XMajorGiven ? x2 < x1 : y2 < y1;
  if (Reversed) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const std::int64_t Dx = std::int64_t{x2} - x1, Dy = std::int64_t{y2} - y1;
  const bool XMajor = std::llabs(Dx) >= std::llabs(Dy);
  const std::int64_t Major = XMajor ? std::llabs(Dx) : std::llabs(Dy);
  const std::int64_t Minor = XMajor ? std::llabs(Dy) : std::llabs(Dx);
  const int SMaj = (XMajor ? Dx : Dy) < 0 ? -1 : 1, SMin = (XMajor ? Dy : Dx) < 0 ? -1 : 1;
  const std::int64_t M0 = XMajor ? x1 : y1, N0 = XMajor ? y1 : x1;
  const std::int64_t Lo = XMajor ? C.X1 : C.Y1, Hi = XMajor ? C.X2 : C.Y2;
  for (std::int64_t M = Lo; M <= Hi; ++M) {
    const std::int64_t I = (M - M0) * SMaj;
    if (I < 0 || I > Major) continue;
    const std::int64_t K = Reversed ? Major - I : I;
    if (!((Pattern >> (15 - (K & 15))) & 1u)) continue;
    __extension__ using Wide = __int128;
    const std::int64_t Step =
        Major == 0 ? 0 : static_cast<std::int64_t>((2 * Wide{I} * Minor + Major) / (2 * Wide{Major}));
    const int Half = Thickness >= 3 ? 1 : 0;
    for (int Across = -Half; Across <= Half; ++Across) {
      const std::int64_t N = N0 + SMin * Step + Across;
      const std::int64_t Px = XMajor ? M : N, Py = XMajor ? N : M;
      if (!C.Inside(Px, Py)) continue;
      Out[static_cast<std::size_t>((Py + C.OY) * 640 + Px + C.OX)] = 1;
    }
  }
  return Out;
}

// Random lines, short and long, steep and flat, patterned, thick, with ends
// far outside the viewport: the walk sets exactly the pixels of the
// definition.
TEST_F(Raster, LinesSetThePixelsOfTheirDefinition) {
  std::mt19937 Gen(17);
  std::uniform_int_distribution<int> Near(-700, 1300), Far(-2147483647 - 1, 2147483647), Kind(0, 3);
  const unsigned Patterns[] = {0xFFFF, 0xF8F8, 0xCCCC, 0x1234};
  for (int Case = 0; Case < 400; ++Case) {
    const int V = Case % 3;
    if (V == 0) SetViewPort(0, 0, 639, 479);
    if (V == 1) SetViewPort(100, 50, 300, 400);
    if (V == 2) SetViewPort(7, 7, 8, 470);
    auto Coord = [&] { return Kind(Gen) == 0 ? Far(Gen) : Near(Gen); };
    const int X1 = Coord(), Y1 = Coord(), X2 = Coord(), Y2 = Coord();
    Pattern = Patterns[Case % 4];
    Thickness = Case % 2 ? 3 : 1;
    std::fill(Px.begin(), Px.end(), 0);
    Line(X1, Y1, X2, Y2);
    std::vector<std::uint8_t> Lit(Px.size());
    for (std::size_t I = 0; I < Px.size(); ++I) Lit[I] = Px[I] != 0;
    EXPECT_TRUE(Lit == LineByDefinition(X1, Y1, X2, Y2, Pattern, Thickness, C))
        << "(" << X1 << ", " << Y1 << ") - (" << X2 << ", " << Y2 << ") pattern " << Pattern << " thickness "
        << Thickness << " viewport " << V;
  }
}

// ---- polygons ----

TEST_F(Raster, ArrowHeadPolygonIsFilledAndOutlined) {
  // The head of an axis arrow: tip, 10 back and 3 to each side, tip again.
  Fill = {SolidFill, kRed, 0};
  const raster::TPixel right[] = {{300, 200}, {290, 203}, {290, 197}, {300, 200}};
  FillPoly(4, right);
  EXPECT_EQ(Mask(289, 196, 301, 204),
            ".............\n"
            ".##..........\n"
            ".#o###.......\n"
            ".#oooo####...\n"
            ".#oooooooo##.\n"
            ".#oooo####...\n"
            ".#o###.......\n"
            ".##..........\n"
            ".............\n");
  const raster::TPixel up[] = {{100, 100}, {103, 110}, {97, 110}, {100, 100}};
  FillPoly(4, up);
  EXPECT_EQ(Mask(96, 99, 104, 111),
            ".........\n"
            "....#....\n"
            "....#....\n"
            "...#o#...\n"
            "...#o#...\n"
            "...#o#...\n"
            "..#ooo#..\n"
            "..#ooo#..\n"
            "..#ooo#..\n"
            "..#ooo#..\n"
            ".#ooooo#.\n"
            ".#######.\n"
            ".........\n");
}

TEST_F(Raster, FillPatternsAreLaidOnTheScreenGrid) {
  struct PatternCase {
    int pattern;
    const char* rows;  // screen rows 8..11, columns 8..15 ('#' fill colour, 'o' background)
  };
  const PatternCase cases[] = {
      {SolidFill, "########\n########\n########\n########\n"},
      {LineFill, "########\n########\noooooooo\noooooooo\n"},
      {LtSlashFill, "ooooooo#\noooooo#o\nooooo#oo\noooo#ooo\n"},
      {XHatchFill, "#oooooo#\no#oooo#o\noo#oo#oo\nooo##ooo\n"},
      {CloseDotFill, "#ooo#ooo\noooooooo\noo#ooo#o\noooooooo\n"},
  };
  SetBkColor(kRed);
  SetColor(2);  // the border, outside the rows looked at
  for (const PatternCase& c : cases) {
    SCOPED_TRACE(c.pattern);
    Clear();
    SetFillStyle(c.pattern, kWhite);
    // The same rows, whether drawn through a viewport or not.
    SetViewPort(3, 5, 639, 479);
    const raster::TPixel square[] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}};
    FillPoly(4, square);
    SetViewPort(0, 0, 639, 479);
    EXPECT_EQ(Mask(8, 8, 15, 11), c.rows);
    Clear();
    FillEllipse(12, 10, 9, 9);
    EXPECT_EQ(Mask(8, 8, 15, 11), c.rows);
  }
}

TEST_F(Raster, PolygonWithEmptyFillShowsTheBackgroundInside) {
  SetColor(kWhite);
  for (int y = 0; y < 60; ++y) Line(0, y, 99, y);
  SetColor(kRed);
  SetBkColor(2);
  SetFillStyle(EmptyFill, kWhite);
  const raster::TPixel square[] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
  FillPoly(4, square);
  EXPECT_EQ(GetPixel(15, 15), 2);
  EXPECT_EQ(GetPixel(10, 15), kRed);
  EXPECT_EQ(GetPixel(20, 20), kRed);
  EXPECT_EQ(GetPixel(25, 15), kWhite);
}

// ---- the straight path of thin solid lines ----

// A thin solid line with both ends in the box is set straight into the
// surface; the clipping walk must agree with it pixel for pixel, at every
// slope, in both directions, in any box and with any origin.
TEST_F(Raster, ThinLinesInsideTheBoxSetThePixelsOfTheClippingWalk) {
  std::mt19937 rng(2026);
  for (int n = 0; n < 3000; ++n) {
    const int ox = static_cast<int>(rng() % 200), oy = static_cast<int>(rng() % 200);
    SetViewPort(ox, oy, ox + 10 + static_cast<int>(rng() % 400), oy + 10 + static_cast<int>(rng() % 270));
    const int w = C.X2 + 1, h = C.Y2 + 1;
    const int x1 = static_cast<int>(rng() % static_cast<unsigned>(w)), y1 = static_cast<int>(rng() % static_cast<unsigned>(h));
    int x2 = static_cast<int>(rng() % static_cast<unsigned>(w)), y2 = static_cast<int>(rng() % static_cast<unsigned>(h));
    if (n % 3 == 0) {  // short lines: the halves of small steps
      x2 = std::clamp(x1 + static_cast<int>(rng() % 9) - 4, 0, w - 1);
      y2 = std::clamp(y1 + static_cast<int>(rng() % 9) - 4, 0, h - 1);
    }
    SCOPED_TRACE(std::to_string(x1) + "," + std::to_string(y1) + " - " + std::to_string(x2) + "," + std::to_string(y2));
    Clear();
    C.Touched = false;
    raster::Line(C, {x1, y1}, {x2, y2}, {kWhite, 0xFFFF, 1}, false);
    EXPECT_TRUE(C.Touched);
    const std::vector<std::uint8_t> fast = Px;
    Clear();
    raster::Line(C, {x1, y1}, {x2, y2}, {kWhite, 0xFFFF, 1}, true);
    ASSERT_EQ(Px, fast);
  }
}

// Small ellipses come from a memo of their shape; drawn the plain way they
// must set the same pixels, whatever the radii, thickness, fill pattern,
// origin and clipping.
TEST_F(Raster, MemoEllipsesSetThePixelsOfThePlainWay) {
  std::mt19937 rng(77);
  for (int n = 0; n < 600; ++n) {
    const int rx = static_cast<int>(rng() % 11), ry = static_cast<int>(rng() % 11);
    const int thickness = rng() % 2 ? 1 : ThickWidth;
    const int ox = static_cast<int>(rng() % 20), oy = static_cast<int>(rng() % 20);
    SetViewPort(ox, oy, ox + 5 + static_cast<int>(rng() % 30), oy + 5 + static_cast<int>(rng() % 30));
    const int cx = static_cast<int>(rng() % 40) - 5, cy = static_cast<int>(rng() % 40) - 5;
    Fill = {static_cast<int>(rng() % 13), static_cast<int>(rng() % 16), static_cast<int>(rng() % 16)};
    SCOPED_TRACE("radii " + std::to_string(rx) + ", " + std::to_string(ry) + " at " + std::to_string(cx) + "," +
                 std::to_string(cy) + ", thickness " + std::to_string(thickness));
    std::vector<std::uint8_t> pictures[2];
    bool touched[2];
    for (int plain = 0; plain < 2; ++plain) {
      TScopedSpeedTrick memo(&TSpeedTricks::EllipseMemo, plain == 0);
      std::fill(Px.begin(), Px.end(), std::uint8_t{7});
      C.Touched = false;
      raster::EllipseOutline(C, {cx, cy, rx, ry}, 2, thickness);
      raster::FillEllipse(C, {cx + 9, cy + 3, rx, ry}, Fill, 14);
      pictures[plain] = Px;
      touched[plain] = C.Touched;
    }
    ASSERT_EQ(pictures[0], pictures[1]);
    EXPECT_EQ(touched[0], touched[1]);
  }
}

TEST_F(Raster, LinePixelsAreTheUnclippedWalk) {
  std::vector<std::pair<int, int>> pts;
  raster::LinePixels({-3, -1}, {3, 1}, pts);
  const std::vector<std::pair<int, int>> want = {{-3, -1}, {-2, -1}, {-1, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 1}};
  EXPECT_EQ(pts, want);
  SetViewPort(10, 10, 639, 479);
  Line(-3, -1, 3, 1);  // the same line through a viewport at (10, 10): clipped to its right half
  EXPECT_EQ(Mask(7, 9, 13, 11), ".......\n"
                                "...##..\n"
                                ".....##\n");
}

TEST_F(Raster, NothingIsSetOutsideTheBoxAndTouchedSaysWhetherAnythingWas) {
  SetViewPort(100, 100, 149, 139);
  C.Touched = false;
  Circle(-20, -20, 5);
  Line(-50, -1, 300, -1);
  FillEllipse(80, 60, 10, 10);
  EXPECT_FALSE(C.Touched);
  EXPECT_EQ(Lit().count, 0);
  Circle(0, 0, 5);
  EXPECT_TRUE(C.Touched);
  const Box b = Lit();
  EXPECT_EQ(b.x1, 100);
  EXPECT_EQ(b.y1, 100);
}

}  // namespace
