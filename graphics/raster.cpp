// The rasterisers of the graphics library (see raster.h).
#include "graphics/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "numbers/SpeedTricks.h"

namespace raster {

namespace {

// i * minor / major rounded to the nearest integer, halves up, for
// 0 <= i, minor <= major < 2^33 (the products need more than 64 bits).
// Also gives the remainder of that division by 2 * major, from which the
// next steps follow without dividing again: step i + 1 adds 2 * minor to the
// remainder, and a remainder that reaches 2 * major makes the step one more.
std::int64_t RoundedStep(std::int64_t i, std::int64_t minor, std::int64_t major, std::int64_t& rem) {
  // Below 2^31 the products fit 64 bits (2 * major^2 + major < 2^63).
  if (major < (std::int64_t{1} << 31)) {
    const std::int64_t num = 2 * i * minor + major;
    rem = num % (2 * major);
    return num / (2 * major);
  }
  __extension__ using Wide = __int128;
  const Wide num = 2 * static_cast<Wide>(i) * minor + major;
  rem = static_cast<std::int64_t>(num % (2 * static_cast<Wide>(major)));
  return static_cast<std::int64_t>(num / (2 * static_cast<Wide>(major)));
}


// Bresenham's line in viewport coordinates, written as the equivalent DDA so
// that the part inside the clip box can be walked alone: at step i along the
// major axis the minor coordinate is the start's plus i*minor/major rounded to
// the nearest integer (halves away from the start). The end with the smaller
// major coordinate is taken as the start, so a line covers the same pixels in
// both directions (mirror-symmetric shapes stay symmetric). The pattern's bit
// for the k-th pixel from the given first point is bit 15 - k mod 16; a
// thickness of 3 adds the neighbours across the major axis, as BGI does.
// Only the pixels inside the box are handed to Put.
//
// The walk in steps: Orient (the start, the major axis and the signs), Clip
// (the steps whose major coordinate lies in the box), then per step the
// rounded minor coordinate kept as a running quotient and remainder (Advance)
// and the pixels across the line (PutAcross).
class TLineWalk {
 public:
  TLineWalk(TPixel from, TPixel to, unsigned pattern, int thickness, const TBox& box)
      : pattern_(pattern), halfWidth_(thickness >= 3 ? 1 : 0), box_(box) {
    Orient(from, to);
  }

  template <class PutFn>
  void Walk(PutFn Put) {
    if (box_.X1 > box_.X2 || box_.Y1 > box_.Y2) return;
    Clip();
    if (iFrom_ > iTo_) return;
    rem_ = 0;
    step_ = major_ == 0 ? 0 : RoundedStep(iFrom_, minor_, major_, rem_);
    for (std::int64_t i = iFrom_; i <= iTo_; ++i) {
      if (i > iFrom_) Advance();
      const std::int64_t k = reversed_ ? major_ - i : i;
      if ((pattern_ >> (15 - (k & 15))) & 1u) PutAcross(i, Put);
    }
  }

 private:
  void Orient(TPixel from, TPixel to) {
    const bool xMajorGiven =
        std::llabs(static_cast<long long>(to.X) - from.X) >= std::llabs(static_cast<long long>(to.Y) - from.Y);
    reversed_ = xMajorGiven ? to.X < from.X : to.Y < from.Y;
    if (reversed_) std::swap(from, to);
    const std::int64_t dx = static_cast<std::int64_t>(to.X) - from.X;
    const std::int64_t dy = static_cast<std::int64_t>(to.Y) - from.Y;
    const std::int64_t adx = dx < 0 ? -dx : dx;
    const std::int64_t ady = dy < 0 ? -dy : dy;
    xMajor_ = adx >= ady;
    major_ = xMajor_ ? adx : ady;
    minor_ = xMajor_ ? ady : adx;
    smaj_ = (xMajor_ ? dx : dy) < 0 ? -1 : 1;
    smin_ = (xMajor_ ? dy : dx) < 0 ? -1 : 1;
    m0_ = xMajor_ ? from.X : from.Y;
    n0_ = xMajor_ ? from.Y : from.X;
  }

  // The steps i in [0, major] with m0 + smaj*i inside the box's [lo, hi].
  void Clip() {
    const std::int64_t lo = xMajor_ ? box_.X1 : box_.Y1;
    const std::int64_t hi = xMajor_ ? box_.X2 : box_.Y2;
    iFrom_ = std::max<std::int64_t>(smaj_ > 0 ? lo - m0_ : m0_ - hi, 0);
    iTo_ = std::min<std::int64_t>(smaj_ > 0 ? hi - m0_ : m0_ - lo, major_);
  }

  // The next step's rounded minor coordinate: the remainder grows by
  // 2 * minor, and one that reaches 2 * major makes the step one more.
  void Advance() {
    if (major_ == 0) return;
    rem_ += 2 * minor_;
    if (rem_ >= 2 * major_) {
      rem_ -= 2 * major_;
      ++step_;
    }
  }

  template <class PutFn>
  void PutAcross(std::int64_t i, PutFn& Put) const {
    const std::int64_t m = m0_ + smaj_ * i;
    const std::int64_t n = n0_ + smin_ * step_;
    for (int across = -halfWidth_; across <= halfWidth_; ++across) {
      const std::int64_t px = xMajor_ ? m : n + across;
      const std::int64_t py = xMajor_ ? n + across : m;
      if (px < box_.X1 || px > box_.X2 || py < box_.Y1 || py > box_.Y2) continue;
      Put(static_cast<int>(px), static_cast<int>(py));
    }
  }

  unsigned pattern_;
  int halfWidth_;  // 1 for a thickness of 3: the neighbours across the major axis
  TBox box_;
  bool reversed_ = false;  // walked from the given end point
  bool xMajor_ = true;
  std::int64_t major_ = 0, minor_ = 0;  // the lengths along and across the major axis
  int smaj_ = 1, smin_ = 1;             // their directions
  std::int64_t m0_ = 0, n0_ = 0;        // the start's major and minor coordinates
  std::int64_t iFrom_ = 0, iTo_ = -1;   // the steps inside the box
  std::int64_t step_ = 0, rem_ = 0;     // the rounded minor offset of the step, and its remainder
};

// A thin solid line whose ends lie inside the box (x1, y1 in it as well): all
// its pixels do, so they are set straight into the surface, with the rounded
// step of WalkLine kept as a running quotient and remainder.
void InsideThinLine(TCanvas& C, TPixel from, TPixel to, int color) {
  int x1 = from.X, y1 = from.Y, x2 = to.X, y2 = to.Y;
  // Start from the end WalkLine starts at: the one with the smaller major
  // coordinate (halves round away from it).
  if (std::abs(x2 - x1) >= std::abs(y2 - y1) ? x2 < x1 : y2 < y1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1, dy = y2 - y1;
  const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const bool xMajor = adx >= ady;
  const int major = xMajor ? adx : ady;
  const int minor = xMajor ? ady : adx;
  const std::ptrdiff_t stepX = dx < 0 ? -1 : 1;
  const std::ptrdiff_t stepY = dy < 0 ? -C.Width : C.Width;
  const std::ptrdiff_t majStep = xMajor ? stepX : stepY;
  const std::ptrdiff_t minStep = xMajor ? stepY : stepX;
  std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y1 + C.OY) * C.Width + (x1 + C.OX);
  std::uint8_t* pixels = C.Pixels;
  const std::uint8_t c = static_cast<std::uint8_t>(color & 15);
  // step(i) = floor((2 i minor + major) / (2 major)); the numerator grows by
  // 2 minor <= 2 major a step, so the quotient by at most one.
  const std::int64_t den = 2 * static_cast<std::int64_t>(major);
  std::int64_t rem = major;
  for (int i = 0; i <= major; ++i) {
    pixels[at] = c;
    if (C.RowLo) C.Note(at / C.Width, at % C.Width);
    at += majStep;
    rem += 2 * static_cast<std::int64_t>(minor);
    if (rem >= den && den > 0) {
      rem -= den;
      at += minStep;
    }
  }
  C.Touched = true;
}

}  // namespace

// The first quadrant of the midpoint ellipse with radii rx, ry >= 1 (the
// classic two-region algorithm in integers, decisions scaled by 4): the points
// (x, y), x, y >= 0, in the order they are found.
void QuadrantPoints(int rx, int ry, std::vector<TPixel>& out) {
  out.clear();
  const std::int64_t a2 = static_cast<std::int64_t>(rx) * rx;
  const std::int64_t b2 = static_cast<std::int64_t>(ry) * ry;
  std::int64_t x = 0, y = ry;
  std::int64_t px = 0, py = 2 * a2 * y;
  // Region 1: slope above -1; decide between (x+1, y) and (x+1, y-1).
  std::int64_t p = 4 * b2 - 4 * a2 * ry + a2;
  while (px < py) {
    out.push_back({static_cast<int>(x), static_cast<int>(y)});
    ++x;
    px += 2 * b2;
    if (p < 0) {
      p += 4 * (b2 + px);
    } else {
      --y;
      py -= 2 * a2;
      p += 4 * (b2 + px - py);
    }
  }
  // Region 2: decide between (x, y-1) and (x+1, y-1).
  p = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
  while (y >= 0) {
    out.push_back({static_cast<int>(x), static_cast<int>(y)});
    --y;
    py -= 2 * a2;
    if (p > 0) {
      p += 4 * (a2 - py);
    } else {
      ++x;
      px += 2 * b2;
      p += 4 * (a2 - py + px);
    }
  }
}

namespace {

// Ellipse outline (rx, ry in 0..kMaxRadius) centred at (cx, cy), in viewport
// coordinates, each point drawn with the brush of the thickness.
void OutlineWithBrush(TCanvas& C, const TEllipse& E, int color, int thickness, std::vector<TPixel>& pts) {
  const int cx = E.X, cy = E.Y, rx = E.RX, ry = E.RY;
  const int b = thickness >= 3 ? 1 : 0;
  auto brush = [&](std::int64_t x, std::int64_t y) {
    for (int i = -b; i <= b; ++i)
      for (int j = -b; j <= b; ++j) C.Put(x + i, y + j, color);
  };
  if (rx == 0 || ry == 0) {
    for (std::int64_t d = -rx; d <= rx; ++d)
      for (std::int64_t e = -ry; e <= ry; ++e) brush(cx + d, cy + e);
    return;
  }
  QuadrantPoints(rx, ry, pts);
  for (const TPixel& q : pts) {
    brush(static_cast<std::int64_t>(cx) + q.X, static_cast<std::int64_t>(cy) + q.Y);
    brush(static_cast<std::int64_t>(cx) - q.X, static_cast<std::int64_t>(cy) + q.Y);
    brush(static_cast<std::int64_t>(cx) + q.X, static_cast<std::int64_t>(cy) - q.Y);
    brush(static_cast<std::int64_t>(cx) - q.X, static_cast<std::int64_t>(cy) - q.Y);
  }
}

// BGI's fill patterns, 8 rows of 8 pixels (the leftmost on the top bit),
// laid on the screen from its origin: bits set take the fill colour, the
// others the background colour.
constexpr std::uint8_t kFillPatterns[13][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // EmptyFill
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // SolidFill
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // LineFill
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // LtSlashFill
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // SlashFill
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // BkSlashFill
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // LtBkSlashFill
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // HatchFill
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // XHatchFill
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // InterleaveFill
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // WideDotFill
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // CloseDotFill
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // UserFill: none set, solid
};

}  // namespace

void FillRow(TCanvas& C, std::int64_t x1, std::int64_t x2, std::int64_t y, const TFill& F) {
  if (y < C.Y1 || y > C.Y2) return;
  x1 = std::max<std::int64_t>(x1, C.X1);
  x2 = std::min<std::int64_t>(x2, C.X2);
  const std::uint8_t bits = kFillPatterns[F.Pattern][(y + C.OY) & 7];
  for (std::int64_t x = x1; x <= x2; ++x) {
    const bool set = (bits >> (7 - ((x + C.OX) & 7))) & 1;
    C.Put(x, y, set ? F.Color : F.BkColor);
  }
}


namespace {

// Scratch storage of the ellipse routines, kept between calls (one thread).
std::vector<TPixel>& QuadrantScratch() {
  static std::vector<TPixel> pts;
  return pts;
}

}  // namespace

unsigned LinePattern(int LineStyle, unsigned UserPattern) {
  switch (LineStyle) {
    case 1: return 0xCCCC;  // dotted
    case 2: return 0xF878;  // centre
    case 3: return 0xF8F8;  // dashed
    case 4: return UserPattern & 0xFFFF;
    default: return 0xFFFF;
  }
}

void Line(TCanvas& C, TPixel From, TPixel To, const TPen& Pen, bool Plain) {
  if (!Plain && (Pen.Pattern & 0xFFFF) == 0xFFFF && Pen.Thickness < 3 && C.Inside(From.X, From.Y) &&
      C.Inside(To.X, To.Y)) {
    InsideThinLine(C, From, To, Pen.Color);
    return;
  }
  const int color = Pen.Color;
  TLineWalk(From, To, Pen.Pattern, Pen.Thickness, {C.X1, C.Y1, C.X2, C.Y2}).Walk([&C, color](int x, int y) {
    C.Put(x, y, color);
  });
}

void LinePixels(TPixel From, TPixel To, std::vector<std::pair<int, int>>& Out) {
  constexpr int kFar = 1 << 30;
  TLineWalk(From, To, 0xFFFF, 1, {-kFar, -kFar, kFar, kFar}).Walk([&Out](int x, int y) { Out.emplace_back(x, y); });
}

// Small ellipses (every grid dot of the plot is one of radius 1, ten thousand
// on a 100 x 100 grid) are drawn from a memo of their shape: the half-widths of
// their inside and the distinct pixels of their outline, recorded once per
// radii and thickness by drawing them the plain way into a scratch surface. The
// outline has one colour, so setting its pixels in another order, each once,
// leaves the same picture (its figure: numbers/SpeedTricks.h, EllipseMemo).
namespace {

constexpr int kMemoRadius = 8;

struct TEllipseShape {
  bool Built = false;
  std::vector<int> Half;         // per row dy >= 0: inside |dx| < Half[dy] (rx, ry >= 1)
  std::vector<TPixel> Outline;   // distinct outline pixels relative to the centre
};

std::vector<int>& HalfScratch() {
  static std::vector<int> half;
  return half;
}

// For every row the outline's widest point; everything strictly inside is
// the interior.
void InsideHalfWidths(int rx, int ry, std::vector<TPixel>& pts, std::vector<int>& half) {
  QuadrantPoints(rx, ry, pts);
  half.assign(static_cast<std::size_t>(ry) + 1, 0);
  for (const TPixel& q : pts) half[static_cast<std::size_t>(q.Y)] = std::max(half[static_cast<std::size_t>(q.Y)], q.X);
}

const TEllipseShape* MemoShape(int rx, int ry, int thickness) {
  if (!SpeedTricks().EllipseMemo || rx > kMemoRadius || ry > kMemoRadius) return nullptr;
  static TEllipseShape shapes[2][kMemoRadius + 1][kMemoRadius + 1];
  TEllipseShape& e = shapes[thickness >= 3 ? 1 : 0][rx][ry];
  if (e.Built) return &e;
  e.Built = true;
  constexpr int kSide = 2 * kMemoRadius + 3;  // the outline and its brush
  constexpr int kMid = kMemoRadius + 1;
  std::vector<std::uint8_t> scratch(kSide * kSide, 0);
  TCanvas c;
  c.Pixels = scratch.data();
  c.Width = kSide;
  c.Height = kSide;
  c.OX = kMid;
  c.OY = kMid;
  c.X1 = c.Y1 = -kMid;
  c.X2 = c.Y2 = kMid;
  OutlineWithBrush(c, {0, 0, rx, ry}, 1, thickness, QuadrantScratch());
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      if (scratch[static_cast<std::size_t>(y * kSide + x)]) e.Outline.push_back({x - kMid, y - kMid});
  if (rx > 0 && ry > 0) InsideHalfWidths(rx, ry, QuadrantScratch(), e.Half);
  return &e;
}

void PutOutline(TCanvas& C, int cx, int cy, const TEllipseShape& e, int color) {
  for (const TPixel& q : e.Outline) C.Put(static_cast<std::int64_t>(cx) + q.X, static_cast<std::int64_t>(cy) + q.Y, color);
}

}  // namespace

void EllipseOutline(TCanvas& C, const TEllipse& E, int Color, int Thickness) {
  if (const TEllipseShape* e = MemoShape(E.RX, E.RY, Thickness)) {
    PutOutline(C, E.X, E.Y, *e, Color);
    return;
  }
  OutlineWithBrush(C, E, Color, Thickness, QuadrantScratch());
}

void FillEllipse(TCanvas& C, const TEllipse& E, const TFill& F, int BorderColor) {
  const int cx = E.X, cy = E.Y, rx = E.RX, ry = E.RY;
  const TEllipseShape* e = MemoShape(rx, ry, 1);
  if (rx > 0 && ry > 0) {
    if (!e) InsideHalfWidths(rx, ry, QuadrantScratch(), HalfScratch());
    const std::vector<int>& half = e ? e->Half : HalfScratch();
    for (int dy = 0; dy <= ry; ++dy) {
      const std::int64_t h = half[static_cast<std::size_t>(dy)];
      if (h < 1) continue;
      FillRow(C, static_cast<std::int64_t>(cx) - h + 1, static_cast<std::int64_t>(cx) + h - 1,
              static_cast<std::int64_t>(cy) + dy, F);
      if (dy) FillRow(C, static_cast<std::int64_t>(cx) - h + 1, static_cast<std::int64_t>(cx) + h - 1,
                      static_cast<std::int64_t>(cy) - dy, F);
    }
  }
  // The border is drawn thin whatever the line thickness, so discs keep their size.
  if (e)
    PutOutline(C, cx, cy, *e, BorderColor);
  else
    OutlineWithBrush(C, E, BorderColor, 1, QuadrantScratch());
}

namespace {

// The crossings of row y with the polygon's edges (an edge covers the rows
// [its lower y, its upper y)), sorted.
void RowCrossings(const TPixel* Points, std::size_t n, std::int64_t y, std::vector<double>& xs) {
  xs.clear();
  for (std::size_t i = 0; i < n; ++i) {
    const TPixel a = Points[i];
    const TPixel b = Points[(i + 1) % n];
    if (a.Y == b.Y) continue;
    const TPixel lo = a.Y < b.Y ? a : b;
    const TPixel hi = a.Y < b.Y ? b : a;
    if (y < lo.Y || y >= hi.Y) continue;
    xs.push_back(lo.X + static_cast<double>(y - lo.Y) * (static_cast<double>(hi.X) - lo.X) /
                            (static_cast<double>(hi.Y) - lo.Y));
  }
  std::sort(xs.begin(), xs.end());
}

}  // namespace

void FillPolygon(TCanvas& C, const TPixel* Points, int N, const TFill& F, const TPen& Pen, bool Plain) {
  if (N < 1 || !Points) return;
  const std::size_t n = static_cast<std::size_t>(N);
  // Scan conversion at pixel centres: on each row the pixels from the
  // ceiling of one crossing to the floor of the next are inside.
  std::int64_t ymin = Points[0].Y, ymax = Points[0].Y;
  for (std::size_t i = 1; i < n; ++i) {
    ymin = std::min<std::int64_t>(ymin, Points[i].Y);
    ymax = std::max<std::int64_t>(ymax, Points[i].Y);
  }
  ymin = std::max<std::int64_t>(ymin, C.Y1);
  ymax = std::min<std::int64_t>(ymax, C.Y2);
  std::vector<double> xs;
  for (std::int64_t y = ymin; y <= ymax; ++y) {
    RowCrossings(Points, n, y, xs);
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
      const double from = std::ceil(xs[k]);
      const double to = std::floor(xs[k + 1]);
      if (from > to) continue;
      FillRow(C, static_cast<std::int64_t>(std::max<double>(from, C.X1 - 1.0)),
              static_cast<std::int64_t>(std::min<double>(to, C.X2 + 1.0)), y, F);
    }
  }
  for (std::size_t i = 0; i < n; ++i) Line(C, Points[i], Points[(i + 1) % n], Pen, Plain);
}

}  // namespace raster
