// Text of the graphics library: the stroked Hershey fonts (.jhf files of
// hershey-fonts-data) and the 8 x 8 bitmap font of code page 437.
#include <SDL2_gfxPrimitives_font.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "graphics/graph_internal.h"

namespace {

using namespace graph_detail;

// One glyph of a Hershey font, in font units: x grows right, y grows down,
// capitals span y -12 (top) to 9 (baseline) in the Roman fonts.
struct TGlyph {
  int Left = 0, Right = 0;
  std::vector<std::vector<std::pair<int, int>>> Strokes;
};

// The pixels one glyph sets, relative to the pixel of its origin, for one
// character size, direction, vertical justification and quarter-pixel phase of
// the origin. Built on first use from the glyph's strokes by the line
// rasteriser itself, so drawing a mask sets exactly the pixels that drawing
// the strokes does.
struct TGlyphMask {
  bool Built = false;
  int X1 = 0, Y1 = 0, X2 = -1, Y2 = -1;  // bounding box of Pts (empty: X1 > X2)
  std::vector<std::pair<int, int>> Pts;   // distinct pixels
  std::vector<int> Offsets;               // the same as offsets into the surface's rows
};

// The masks of one text style: 4 phases for each of the 256 bytes.
struct TFace {
  std::array<TGlyphMask, 256 * 4> Masks;
};

struct TStrokedFont {
  std::vector<TGlyph> Glyphs;  // index = byte; empty glyphs have Left == Right
  std::map<int, std::unique_ptr<TFace>> Faces;  // by FaceKey
};

constexpr double kCapTop = -12.0;
constexpr double kBaseline = 9.0;
// Pixels per font unit at character size 1: capitals about 10 pixels high,
// the height of BGI's stroked fonts at that size.
constexpr double kUnitsToPixels = 0.5;

// A reader of a .jhf file, one glyph record at a time: a 5-column number, a
// 3-column count of coordinate pairs (the first pair holds the left and right
// bearings) and the pairs as letters offset from 'R'; " R" lifts the pen.
// Long glyphs may run on over several lines.
class TJhfReader {
 public:
  explicit TJhfReader(const std::string& text) : text_(text) {}

  // True when only line ends are left.
  bool AtEnd() {
    SkipLineEnds();
    return pos_ >= text_.size();
  }

  // Reads the next record into g; false for a malformed one.
  bool ReadGlyph(TGlyph& g) {
    int pairs = 0;
    if (!ReadPairCount(pairs)) return false;
    std::vector<std::pair<int, int>> stroke;
    for (int i = 0; i < pairs; ++i) {
      char a, b;
      if (!ReadPair(a, b)) return false;
      if (i == 0) {
        g.Left = a - 'R';
        g.Right = b - 'R';
      } else if (a == ' ' && b == 'R') {
        EndStroke(g, stroke);
      } else {
        stroke.emplace_back(a - 'R', b - 'R');
      }
    }
    EndStroke(g, stroke);
    return true;
  }

 private:
  void SkipLineEnds() {
    while (pos_ < text_.size() && (text_[pos_] == '\n' || text_[pos_] == '\r')) ++pos_;
  }

  // The record's head: the number (skipped) and the count of pairs (at least 1).
  bool ReadPairCount(int& pairs) {
    if (text_.size() - pos_ < 8) return false;
    const std::string count = text_.substr(pos_ + 5, 3);
    pos_ += 8;
    for (char c : count) {
      if (c == ' ') continue;
      if (c < '0' || c > '9') return false;
      pairs = pairs * 10 + (c - '0');
    }
    return pairs >= 1;
  }

  // Two printable characters, across line ends.
  bool ReadPair(char& a, char& b) { return ReadChar(a) && ReadChar(b); }
  bool ReadChar(char& c) {
    SkipLineEnds();
    if (pos_ >= text_.size()) return false;
    c = text_[pos_++];
    return c >= ' ' && c <= '~';
  }

  static void EndStroke(TGlyph& g, std::vector<std::pair<int, int>>& stroke) {
    if (!stroke.empty()) g.Strokes.push_back(std::move(stroke));
    stroke.clear();
  }

  const std::string& text_;
  std::size_t pos_ = 0;
};

// Parses a .jhf file (TJhfReader): the glyphs stand in file order for the
// bytes from 32 on. Returns false unless all of 32..126 are read.
bool ParseJhf(const std::string& text, TStrokedFont& font) {
  font.Glyphs.assign(256, TGlyph{});
  TJhfReader reader(text);
  int code = 32;
  for (; code < 256 && !reader.AtEnd(); ++code) {
    TGlyph g;
    if (!reader.ReadGlyph(g)) return false;
    font.Glyphs[static_cast<std::size_t>(code)] = std::move(g);
  }
  if (code < 127) return false;
  // 0xF3 (code page 437's less-or-equal): an opening angle above a bar.
  TGlyph le;
  le.Left = -12;
  le.Right = 12;
  le.Strokes = {{{8, -12}, {-8, -4}, {8, 4}}, {{-8, 9}, {8, 9}}};
  font.Glyphs[0xF3] = std::move(le);
  return true;
}

const char* FontFileName(int font) {
  switch (font) {
    case SimplexFont: return "rowmans.jhf";
    case TriplexFont: return "rowmant.jhf";
    case SansSerifFont: return "futural.jhf";
    case GothicFont: return "gothiceng.jhf";
    default: return nullptr;  // no such stroked font here
  }
}

// Loaded fonts by file path; a path that failed is remembered as null.
std::map<std::string, std::unique_ptr<TStrokedFont>>& FontCache() {
  static std::map<std::string, std::unique_ptr<TStrokedFont>> cache;
  return cache;
}

TStrokedFont* FindFont(int font) {
  // The last answer, kept so that drawing text builds no path.
  static int lastFont = -1;
  static std::string lastDir;
  static TStrokedFont* last = nullptr;
  if (font == lastFont && State().FontDir == lastDir) return last;
  const char* file = FontFileName(font);
  if (!file) return nullptr;
  const std::string path = State().FontDir + "/" + file;
  auto& cache = FontCache();
  auto it = cache.find(path);
  if (it == cache.end()) {
    std::unique_ptr<TStrokedFont> loaded;
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::ostringstream all;
      all << in.rdbuf();
      auto f = std::make_unique<TStrokedFont>();
      if (ParseJhf(all.str(), *f)) loaded = std::move(f);
    }
    it = cache.emplace(path, std::move(loaded)).first;
  }
  lastFont = font;
  lastDir = State().FontDir;
  last = it->second.get();
  return last;
}

// The glyph drawn for a byte; bytes the font lacks are blanks of a space's width.
const TGlyph& GlyphOf(const TStrokedFont& f, unsigned char c) {
  const TGlyph& g = f.Glyphs[c];
  if (g.Left != g.Right || !g.Strokes.empty()) return g;
  return f.Glyphs[' '];
}

double StrokedWidthUnits(const TStrokedFont& f, const std::string& text) {
  double w = 0;
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    const TGlyph& g = GlyphOf(f, c);
    w += g.Right - g.Left;
  }
  return w;
}

int Round(double v) {
  v = std::floor(v + 0.5);
  if (v < -2147483647.0) return -2147483647;
  if (v > 2147483647.0) return 2147483647;
  return static_cast<int>(v);
}

// Maps a point of the laid-out text (offsets from the anchor, x right, y
// down) to viewport coordinates; vertical text is turned a quarter left.
void Place(int x, int y, double dx, double dy, int& px, int& py) {
  if (State().Text.direction == VertDir) {
    px = Round(x + dy);
    py = Round(y - dx);
  } else {
    px = Round(x + dx);
    py = Round(y + dy);
  }
}

// The left edge of the text box relative to the anchor, and the row that the
// anchor stands for, by the justification.
double JustifyX(double width) {
  switch (State().Text.horiz) {
    case CenterText: return -width / 2;
    case RightText: return -width;
    default: return 0;
  }
}

// Stroked text the plain way: every stroke of every glyph through the line
// rasteriser.
void DrawStrokedPlain(const TStrokedFont& f, int x, int y, const std::string& text) {
  const TState& s = State();
  const double scale = kUnitsToPixels * s.Text.charsize;
  double ref = kCapTop;  // font row at the anchor
  if (s.Text.vert == CenterText) ref = (kCapTop + kBaseline) / 2;
  if (s.Text.vert == BottomText) ref = kBaseline;
  double cursor = JustifyX(StrokedWidthUnits(f, text) * scale);
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    const TGlyph& g = GlyphOf(f, c);
    for (const auto& stroke : g.Strokes) {
      int lx = 0, ly = 0;
      for (std::size_t i = 0; i < stroke.size(); ++i) {
        int px, py;
        Place(x, y, cursor + (stroke[i].first - g.Left) * scale, (stroke[i].second - ref) * scale, px, py);
        if (stroke.size() == 1) ThinLine(px, py, px, py, s.Color);
        if (i > 0) ThinLine(lx, ly, px, py, s.Color);
        lx = px;
        ly = py;
      }
    }
    cursor += (g.Right - g.Left) * scale;
  }
}

// Stroked text from glyph masks. All positions of the plain way are multiples
// of a quarter pixel (the scale is a multiple of 1/2, the centring halves the
// width once) and exact in doubles, so rounding a point commutes with moving it
// by whole pixels: a glyph's points, relative to the pixel part of its origin,
// depend only on the origin's quarter phase. Each stroke's pixels depend only
// on its end points, and clipping keeps those inside the clip box; the text has
// one colour, so the order the pixels are set in does not matter. Hence the
// same pixels as the plain way.
int FaceKey(const TextSettingsType& t) { return (t.charsize * 2 + t.direction) * 3 + t.vert; }

// Sorts out the mask's pixels, once each, and finds their box and offsets.
void FinishMask(TGlyphMask& m) {
  std::vector<std::pair<int, int>>& pts = m.Pts;
  std::sort(pts.begin(), pts.end());
  pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
  if (!pts.empty()) {
    m.X1 = m.X2 = pts.front().first;
    m.Y1 = m.Y2 = pts.front().second;
  }
  for (const auto& [px, py] : pts) {
    m.X1 = std::min(m.X1, px);
    m.X2 = std::max(m.X2, px);
    m.Y1 = std::min(m.Y1, py);
    m.Y2 = std::max(m.Y2, py);
    m.Offsets.push_back(py * kWidth + px);
  }
}

// Sets the mask's pixels with its origin at (ox, oy) in viewport coordinates,
// those inside the clip box (not empty); true when any was set.
bool PutMask(const TGlyphMask& m, std::int64_t ox, std::int64_t oy, const raster::TBox& box, std::uint8_t color) {
  const int bx1 = box.X1, by1 = box.Y1, bx2 = box.X2, by2 = box.Y2;
  if (m.X1 > m.X2) return false;
  if (ox + m.X2 < bx1 || ox + m.X1 > bx2 || oy + m.Y2 < by1 || oy + m.Y1 > by2) return false;
  TState& s = State();
  std::uint8_t* const pixels = s.Pixels.Writable();
  if (ox + m.X1 >= bx1 && ox + m.X2 <= bx2 && oy + m.Y1 >= by1 && oy + m.Y2 <= by2) {
    // Locals only: stores of bytes could alias anything held in memory.
    const std::int64_t origin = (oy + s.VY1) * kWidth + (ox + s.VX1);
    const int* off = m.Offsets.data();
    const int* const end = off + m.Offsets.size();
    for (; off != end; ++off) pixels[origin + *off] = color;
    s.Pixels.NoteRows(static_cast<int>(oy + m.Y1 + s.VY1), static_cast<int>(oy + m.Y2 + s.VY1),
                      static_cast<int>(ox + m.X1 + s.VX1), static_cast<int>(ox + m.X2 + s.VX1));
    return true;
  }
  bool any = false;
  for (const auto& [px, py] : m.Pts) {
    const std::int64_t qx = ox + px, qy = oy + py;
    if (qx < bx1 || qx > bx2 || qy < by1 || qy > by2) continue;
    pixels[static_cast<std::size_t>(qy + s.VY1) * kWidth + static_cast<std::size_t>(qx + s.VX1)] = color;
    const int Row = static_cast<int>(qy + s.VY1), Col = static_cast<int>(qx + s.VX1);
    s.Pixels.NoteRows(Row, Row, Col, Col);
    any = true;
  }
  return any;
}

const TGlyphMask& MaskOf(TStrokedFont& f, TFace& face, unsigned char c, int phase) {
  TGlyphMask& m = face.Masks[static_cast<std::size_t>(c) * 4 + static_cast<std::size_t>(phase)];
  if (m.Built) return m;
  m.Built = true;
  const TextSettingsType& t = State().Text;
  const double scale = kUnitsToPixels * t.charsize;
  double ref = kCapTop;
  if (t.vert == CenterText) ref = (kCapTop + kBaseline) / 2;
  if (t.vert == BottomText) ref = kBaseline;
  const double cursor = phase * 0.25;
  const TGlyph& g = GlyphOf(f, c);
  std::vector<std::pair<int, int>>& pts = m.Pts;
  for (const auto& stroke : g.Strokes) {
    int lx = 0, ly = 0;
    for (std::size_t i = 0; i < stroke.size(); ++i) {
      const double dx = cursor + (stroke[i].first - g.Left) * scale;
      const double dy = (stroke[i].second - ref) * scale;
      int px, py;
      if (t.direction == VertDir) {
        px = Round(dy);
        py = Round(-dx);
      } else {
        px = Round(dx);
        py = Round(dy);
      }
      if (stroke.size() == 1) ThinLinePixels(px, py, px, py, pts);
      if (i > 0) ThinLinePixels(lx, ly, px, py, pts);
      lx = px;
      ly = py;
    }
  }
  FinishMask(m);
  return m;
}

void DrawStrokedMasked(TStrokedFont& f, int x, int y, const std::string& text) {
  TState& s = State();
  const TextSettingsType& t = s.Text;
  std::unique_ptr<TFace>& slot = f.Faces[FaceKey(t)];
  if (!slot) slot = std::make_unique<TFace>();
  TFace& face = *slot;
  raster::TBox box{};
  ClipBox(box.X1, box.Y1, box.X2, box.Y2);
  if (box.X1 > box.X2 || box.Y1 > box.Y2) return;
  // The cursor in quarter pixels: the scale is charsize / 2 pixels per unit.
  const std::int64_t quartersPerUnit = 2 * static_cast<std::int64_t>(t.charsize);
  std::int64_t widthUnits = 0;
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    const TGlyph& g = GlyphOf(f, c);
    widthUnits += g.Right - g.Left;
  }
  std::int64_t cursor = 0;
  if (t.horiz == CenterText) cursor = -widthUnits * quartersPerUnit / 2;  // widthUnits * charsize
  if (t.horiz == RightText) cursor = -widthUnits * quartersPerUnit;
  const bool vertical = t.direction == VertDir;
  bool drawn = false;
  const std::uint8_t color = static_cast<std::uint8_t>(s.Color & 15);
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    const TGlyph& g = GlyphOf(f, c);
    const int phase = static_cast<int>(cursor & 3);
    const std::int64_t whole = cursor >> 2;  // floor of cursor / 4
    cursor += (g.Right - g.Left) * quartersPerUnit;
    const TGlyphMask& m = MaskOf(f, face, c, phase);
    const std::int64_t ox = vertical ? x : x + whole;
    const std::int64_t oy = vertical ? y - whole : y;
    if (PutMask(m, ox, oy, box, color)) drawn = true;
  }
  if (drawn) s.Dirty = true;
}

void DrawBitmap(int x, int y, const std::string& text) {
  TState& s = State();
  raster::TCanvas canvas = Canvas();
  const int size = s.Text.charsize;
  const double cell = 8.0 * size;
  double top = 0;
  if (s.Text.vert == CenterText) top = -cell / 2;
  if (s.Text.vert == BottomText) top = -cell;
  double left = JustifyX(cell * static_cast<double>(text.size()));
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    const unsigned char* rows = &gfxPrimitivesFontdata[static_cast<std::size_t>(c) * 8];
    for (int r = 0; r < 8; ++r)
      for (int b = 0; b < 8; ++b) {
        if (!((rows[r] >> (7 - b)) & 1)) continue;
        for (int i = 0; i < size; ++i)
          for (int j = 0; j < size; ++j) {
            int px, py;
            Place(x, y, left + b * size + i, top + r * size + j, px, py);
            canvas.Put(px, py, s.Color);
          }
      }
    left += cell;
  }
  if (canvas.Touched) s.Dirty = true;
}

// The bitmap font from masks: every pixel of the plain way lies a whole number
// of pixels from the anchor (cells are 8 * charsize wide and high, so even
// the centring halves come out whole), so a character's pixels relative to
// the anchor moved along the text to its cell are the same wherever it stands.
std::map<int, std::unique_ptr<std::array<TGlyphMask, 256>>>& BitmapFaces() {
  static std::map<int, std::unique_ptr<std::array<TGlyphMask, 256>>> faces;
  return faces;
}

// The mask of byte c of the bitmap font at the size, relative to its cell's
// anchor row <top>, turned for vertical text.
void BuildBitmapMask(TGlyphMask& m, unsigned char c, int size, int top, bool vertical) {
  m.Built = true;
  const unsigned char* rows = &gfxPrimitivesFontdata[static_cast<std::size_t>(c) * 8];
  for (int r = 0; r < 8; ++r)
    for (int b = 0; b < 8; ++b) {
      if (!((rows[r] >> (7 - b)) & 1)) continue;
      for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j) {
          const int dx = b * size + i, dy = top + r * size + j;
          if (vertical)
            m.Pts.emplace_back(dy, -dx);
          else
            m.Pts.emplace_back(dx, dy);
        }
    }
  FinishMask(m);
}

void DrawBitmapMasked(int x, int y, const std::string& text) {
  TState& s = State();
  const TextSettingsType& t = s.Text;
  auto& slot = BitmapFaces()[FaceKey(t)];
  if (!slot) slot = std::make_unique<std::array<TGlyphMask, 256>>();
  raster::TBox box{};
  ClipBox(box.X1, box.Y1, box.X2, box.Y2);
  if (box.X1 > box.X2 || box.Y1 > box.Y2) return;
  const int size = t.charsize;
  const std::int64_t cell = 8 * static_cast<std::int64_t>(size);
  int top = 0;
  if (t.vert == CenterText) top = -4 * size;
  if (t.vert == BottomText) top = -8 * size;
  std::int64_t left = 0;
  if (t.horiz == CenterText) left = -cell * static_cast<std::int64_t>(text.size()) / 2;
  if (t.horiz == RightText) left = -cell * static_cast<std::int64_t>(text.size());
  const bool vertical = t.direction == VertDir;
  const std::uint8_t color = static_cast<std::uint8_t>(s.Color & 15);
  bool drawn = false;
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    TGlyphMask& m = (*slot)[c];
    if (!m.Built) BuildBitmapMask(m, c, size, top, vertical);
    const std::int64_t ox = vertical ? x : x + left;
    const std::int64_t oy = vertical ? y - left : y;
    if (PutMask(m, ox, oy, box, color)) drawn = true;
    left += cell;
  }
  if (drawn) s.Dirty = true;
}

}  // namespace

namespace graph_detail {

bool LoadStrokedFont(int Font) {
  if (FindFont(Font)) return true;
  // BGI numbers its fonts 0..10; those we have no file for are missing fonts.
  State().Result = Font >= 0 && Font <= 10 ? grFontNotFound : grInvalidFontNum;
  return false;
}

void DrawText(int x, int y, const std::string& Text) {
  const TState& s = State();
  if (s.Text.font != DefaultFont) {
    if (TStrokedFont* f = FindFont(s.Text.font)) {
      if (PlainDrawing())
        DrawStrokedPlain(*f, x, y, Text);
      else
        DrawStrokedMasked(*f, x, y, Text);
      return;
    }
  }
  if (PlainDrawing())
    DrawBitmap(x, y, Text);
  else
    DrawBitmapMasked(x, y, Text);
}

int MeasureTextWidth(const std::string& Text) {
  const TState& s = State();
  if (s.Text.font != DefaultFont)
    if (auto f = FindFont(s.Text.font))
      return Round(StrokedWidthUnits(*f, Text) * kUnitsToPixels * s.Text.charsize);
  return static_cast<int>(Text.size()) * 8 * s.Text.charsize;
}

int MeasureTextHeight(const std::string& /*Text*/) {
  const TState& s = State();
  if (s.Text.font != DefaultFont)
    if (FindFont(s.Text.font)) return Round((kBaseline - kCapTop) * kUnitsToPixels * s.Text.charsize);
  return 8 * s.Text.charsize;
}

}  // namespace graph_detail
