// Text of the graphics library: the stroked Hershey fonts (.jhf files of
// hershey-fonts-data) and the 8 x 8 bitmap font of code page 437.
#include <SDL2_gfxPrimitives_font.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/graph_internal.h"

namespace {

using namespace graph_detail;

// One glyph of a Hershey font, in font units: x grows right, y grows down,
// capitals span y -12 (top) to 9 (baseline) in the Roman fonts.
struct TGlyph {
  int Left = 0, Right = 0;
  std::vector<std::vector<std::pair<int, int>>> Strokes;
};

struct TStrokedFont {
  std::vector<TGlyph> Glyphs;  // index = byte; empty glyphs have Left == Right
};

constexpr double kCapTop = -12.0;
constexpr double kBaseline = 9.0;
// Pixels per font unit at character size 1: capitals about 10 pixels high,
// the height of BGI's stroked fonts at that size.
constexpr double kUnitsToPixels = 0.5;

// Parses a .jhf file: each glyph is a 5-column number, a 3-column count of
// coordinate pairs (the first pair holds the left and right bearings) and the
// pairs as letters offset from 'R'; " R" lifts the pen. Long glyphs may run
// on over several lines. The glyphs stand in file order for the bytes from 32
// on. Returns false unless all of 32..126 are read.
bool ParseJhf(const std::string& text, TStrokedFont& font) {
  font.Glyphs.assign(256, TGlyph{});
  std::size_t pos = 0;
  int code = 32;
  auto skipEol = [&] {
    while (pos < text.size() && (text[pos] == '\n' || text[pos] == '\r')) ++pos;
  };
  auto next = [&](char& c) {
    skipEol();
    if (pos >= text.size()) return false;
    c = text[pos++];
    return true;
  };
  while (code < 256) {
    skipEol();
    if (pos >= text.size()) break;
    if (text.size() - pos < 8) return false;
    const std::string count = text.substr(pos + 5, 3);
    pos += 8;
    int pairs = 0;
    for (char c : count) {
      if (c == ' ') continue;
      if (c < '0' || c > '9') return false;
      pairs = pairs * 10 + (c - '0');
    }
    if (pairs < 1) return false;
    TGlyph g;
    std::vector<std::pair<int, int>> stroke;
    for (int i = 0; i < pairs; ++i) {
      char a, b;
      if (!next(a) || !next(b)) return false;
      if (a < ' ' || a > '~' || b < ' ' || b > '~') return false;
      if (i == 0) {
        g.Left = a - 'R';
        g.Right = b - 'R';
      } else if (a == ' ' && b == 'R') {
        if (!stroke.empty()) g.Strokes.push_back(std::move(stroke));
        stroke.clear();
      } else {
        stroke.emplace_back(a - 'R', b - 'R');
      }
    }
    if (!stroke.empty()) g.Strokes.push_back(std::move(stroke));
    font.Glyphs[static_cast<std::size_t>(code)] = std::move(g);
    ++code;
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
std::map<std::string, std::shared_ptr<TStrokedFont>>& FontCache() {
  static std::map<std::string, std::shared_ptr<TStrokedFont>> cache;
  return cache;
}

std::shared_ptr<TStrokedFont> FindFont(int font) {
  const char* file = FontFileName(font);
  if (!file) return nullptr;
  const std::string path = State().FontDir + "/" + file;
  auto& cache = FontCache();
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  std::shared_ptr<TStrokedFont> loaded;
  std::ifstream in(path, std::ios::binary);
  if (in) {
    std::ostringstream all;
    all << in.rdbuf();
    auto f = std::make_shared<TStrokedFont>();
    if (ParseJhf(all.str(), *f)) loaded = f;
  }
  cache[path] = loaded;
  return loaded;
}

// The glyph drawn for a byte; bytes the font lacks are blanks of a space's width.
const TGlyph& GlyphOf(const TStrokedFont& f, unsigned char c) {
  const TGlyph& g = f.Glyphs[c];
  if (g.Left != g.Right || !g.Strokes.empty()) return g;
  return f.Glyphs[' '];
}

double StrokedWidthUnits(const TStrokedFont& f, const std::string& text) {
  double w = 0;
  for (unsigned char c : text) {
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

void DrawStroked(const TStrokedFont& f, int x, int y, const std::string& text) {
  const TState& s = State();
  const double scale = kUnitsToPixels * s.Text.charsize;
  double ref = kCapTop;  // font row at the anchor
  if (s.Text.vert == CenterText) ref = (kCapTop + kBaseline) / 2;
  if (s.Text.vert == BottomText) ref = kBaseline;
  double cursor = JustifyX(StrokedWidthUnits(f, text) * scale);
  for (unsigned char c : text) {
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

void DrawBitmap(int x, int y, const std::string& text) {
  const TState& s = State();
  const int size = s.Text.charsize;
  const double cell = 8.0 * size;
  double top = 0;
  if (s.Text.vert == CenterText) top = -cell / 2;
  if (s.Text.vert == BottomText) top = -cell;
  double left = JustifyX(cell * static_cast<double>(text.size()));
  for (unsigned char c : text) {
    const unsigned char* rows = &gfxPrimitivesFontdata[static_cast<std::size_t>(c) * 8];
    for (int r = 0; r < 8; ++r)
      for (int b = 0; b < 8; ++b) {
        if (!((rows[r] >> (7 - b)) & 1)) continue;
        for (int i = 0; i < size; ++i)
          for (int j = 0; j < size; ++j) {
            int px, py;
            Place(x, y, left + b * size + i, top + r * size + j, px, py);
            Plot(px, py, s.Color);
          }
      }
    left += cell;
  }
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
    if (auto f = FindFont(s.Text.font)) {
      DrawStroked(*f, x, y, Text);
      return;
    }
  }
  DrawBitmap(x, y, Text);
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
