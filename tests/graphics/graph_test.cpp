// The graphics library through its BGI operations, headless (SDL's dummy
// video driver): state, viewports, text, fonts, the window's lifecycle. The
// shapes themselves are tested on the rasterisers alone (raster_test).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <SDL.h>
#include <dlfcn.h>

#include "numbers/SpeedTricks.h"
#include "graphics/graph.h"
#include "graphics/graph_internal.h"
#include "graphics/graph_window.h"
#include "tests/support/PixelText.h"
#include "tests/support/SdlDummyWindow.h"
#include "tests/support/SurfacePng.h"

namespace {

constexpr int kWhite = 15;
constexpr int kRed = 4;

class Graph : public ::testing::Test {
 public:
  void SetUp() override { Open(""); }
  void TearDown() override { CloseGraph(); }
  static void Open(const std::string& fontDir) {
    int driver = Detect, mode = 0;
    InitGraph(driver, mode, fontDir);
    ASSERT_EQ(GraphResult(), grOk);
  }
  // The screen rectangle as text: '#' white (the drawing colour), 'o' red, '.'
  // anything else.
  static std::string Mask(int x1, int y1, int x2, int y2) {
    return PixelMask(GetPixel, x1, y1, x2, y2);
  }
  using Box = TLitBox;
  static Box Lit(int x1 = 0, int y1 = 0, int x2 = 639, int y2 = 479) {
    return LitBox(GetPixel, x1, y1, x2, y2);
  }
};

TEST_F(Graph, LineToMovesThePenAndLineDoesNot) {
  MoveTo(10, 20);
  EXPECT_EQ(GetX(), 10);
  EXPECT_EQ(GetY(), 20);
  Line(0, 0, 5, 5);
  EXPECT_EQ(GetX(), 10);
  EXPECT_EQ(GetY(), 20);
  LineTo(30, 20);
  EXPECT_EQ(GetX(), 30);
  EXPECT_EQ(GetY(), 20);
  EXPECT_EQ(GetPixel(10, 20), kWhite);
  EXPECT_EQ(GetPixel(30, 20), kWhite);
  EXPECT_EQ(Lit(0, 19, 639, 21).count, 21);
}

// ---- viewports and clipping ----

TEST_F(Graph, ViewportCoordinatesAreRelativeAndClipped) {
  SetViewPort(100, 100, 199, 149, true);
  PutPixel(0, 0, kRed);
  EXPECT_EQ(GetPixel(100, 100), kRed);
  Line(-50, 10, 300, 10);
  EXPECT_EQ(Lit(0, 110, 639, 110).count, 100);
  EXPECT_EQ(GetPixel(99, 110), 0);
  EXPECT_EQ(GetPixel(200, 110), 0);
  Circle(0, 25, 5);  // half of it lies left of the viewport
  EXPECT_EQ(Lit(0, 0, 99, 479).count, 0);
  EXPECT_GT(Lit(100, 115, 110, 135).count, 0);
  FillEllipse(99, 49, 4, 4);  // the corner
  EXPECT_EQ(Lit(200, 0, 639, 479).count, 0);
  EXPECT_EQ(Lit(0, 150, 639, 479).count, 0);

  SetViewPort(100, 100, 199, 149, false);
  Line(-50, 30, 300, 30);
  EXPECT_EQ(Lit(0, 130, 639, 130).count, 351);
  Line(0, 40, 1000, 40);  // still clipped at the screen's edge
  EXPECT_EQ(Lit(0, 140, 639, 140).count, 540);

  // Points at the ends of the int range, moved by the viewport's corner,
  // lie off the screen (and the sum must not overflow).
  ClearDevice();
  for (bool clip : {true, false}) {
    SetViewPort(100, 100, 199, 149, clip);
    PutPixel(2147483647, 2147483647, kRed);
    PutPixel(-2147483647 - 1, 5, kRed);
    PutPixel(5, -2147483647 - 1, kRed);
    OutTextXY(2147483640, 2147483640, "HH");  // the bitmap font
  }
  EXPECT_EQ(Lit().count, 0);
}

TEST_F(Graph, ClearViewPortFillsOnlyTheViewportWithTheBackground) {
  SetColor(kWhite);
  for (int y = 0; y < 480; ++y) Line(0, y, 639, y);
  SetBkColor(1);
  SetViewPort(10, 20, 29, 24, true);
  MoveTo(3, 4);
  ClearViewPort();
  EXPECT_EQ(GetX(), 3);  // the pen stays
  EXPECT_EQ(GetY(), 4);
  int blue = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool inside = x >= 10 && x <= 29 && y >= 20 && y <= 24;
      EXPECT_EQ(GetPixel(x, y), inside ? 1 : kWhite);
      blue += inside;
    }
  EXPECT_EQ(blue, 100);
  ClearDevice();
  EXPECT_EQ(GetPixel(0, 0), 1);
  EXPECT_EQ(GetPixel(639, 479), 1);
}

TEST_F(Graph, BadArgumentsAreRefusedWithGrError) {
  struct Bad {
    const char* what;
    void (*call)();
  };
  const Bad cases[] = {
      {"viewport past the screen", [] { SetViewPort(0, 0, 640, 479, true); }},
      {"viewport upside down", [] { SetViewPort(10, 10, 5, 20, true); }},
      {"colour 16", [] { SetColor(16); }},
      {"thickness 2", [] { SetLineStyle(SolidLn, 0, 2); }},
      {"negative radius", [] { Circle(10, 10, -1); }},
      {"justification 3", [] { SetTextJustify(3, 0); }},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.what);
    c.call();
    EXPECT_EQ(GraphResult(), grError);
    EXPECT_EQ(GraphResult(), grOk);  // read once, reset
  }
  EXPECT_EQ(GetColor(), kWhite);
  PutPixel(0, 0, kRed);
  EXPECT_EQ(GetPixel(0, 0), kRed);  // the viewport is still the whole screen
}

// ---- text ----

// The text box runs from the first glyph's left bearing to the last glyph's
// right one and from the capitals' top to the baseline (the bitmap font: the
// 8 x 8 cells, whose last column and row are blank). The ink lies inside it,
// off its edges by at most a bearing.
struct TextCase {
  int font;
  int size;
  const char* text;
  bool tall;  // ink above the capitals or below the baseline
};

const TextCase kTexts[] = {
    {SimplexFont, 1, "Press 'q'", true},
    {SimplexFont, 2, "H", false},
    {SimplexFont, 1, "Enter the value (0, 1) of the function in the point", true},
    {SimplexFont, 1, "HEH", false},
    {DefaultFont, 1, "That's all", false},
    {DefaultFont, 2, "HH", false},
};

TEST_F(Graph, CentredTextPutsItsBoxCentreAtTheAnchor) {
  for (const TextCase& c : kTexts) {
    SCOPED_TRACE(c.text);
    ClearDevice();
    SetTextStyle(c.font, HorizDir, c.size);
    ASSERT_EQ(GraphResult(), grOk);
    SetTextJustify(CenterText, CenterText);
    OutTextXY(320, 240, c.text);
    const Box b = Lit();
    ASSERT_GT(b.count, 0);
    const double w = TextWidth(c.text), h = TextHeight(c.text);
    const double slack = c.font == DefaultFont ? 2 * c.size : 2.5 * c.size;  // blank columns / bearing
    EXPECT_GE(b.x1, 320 - w / 2 - 1);
    EXPECT_LE(b.x2, 320 + w / 2 + 1);
    EXPECT_NEAR((b.x1 + b.x2) / 2.0, 320, 1.0 + slack / 2);
    EXPECT_GE(b.x2 - b.x1 + 1, w - 2 * slack);
    if (!c.tall) {
      EXPECT_GE(b.y1, 240 - h / 2 - 1);
      EXPECT_LE(b.y2, 240 + h / 2 + 1);
      EXPECT_NEAR((b.y1 + b.y2) / 2.0, 240, c.font == DefaultFont ? 1.0 + c.size / 2.0 : 1.0);
    }
  }
  // Symmetric bearings: the ink itself is centred within a pixel.
  SetTextStyle(SimplexFont, HorizDir, 1);
  for (int x : {100, 101, 320, 555}) {
    ClearDevice();
    OutTextXY(x, 240, "HOH");
    const Box b = Lit();
    EXPECT_NEAR((b.x1 + b.x2) / 2.0, x, 1.0) << x;
    EXPECT_NEAR((b.y1 + b.y2) / 2.0, 240, 1.0) << x;
  }
}

TEST_F(Graph, JustificationPutsTheBoxEdgeAtTheAnchor) {
  struct J {
    int horiz, vert;
  };
  const J cases[] = {{LeftText, TopText}, {RightText, BottomText}, {LeftText, BottomText}, {RightText, TopText}};
  for (int font : {SimplexFont, DefaultFont}) {
    SetTextStyle(font, HorizDir, 1);
    for (const J& j : cases) {
      SCOPED_TRACE("font " + std::to_string(font) + " justify " + std::to_string(j.horiz) + "," +
                   std::to_string(j.vert));
      ClearDevice();
      SetTextJustify(j.horiz, j.vert);
      OutTextXY(300, 200, "HEH");
      const Box b = Lit();
      const int bearing = font == DefaultFont ? 1 : 2;  // 'H' stands off its box edges
      if (j.horiz == LeftText) {
        EXPECT_GE(b.x1, 300);
        EXPECT_LE(b.x1, 300 + bearing);
      } else {
        EXPECT_LE(b.x2, 300);
        EXPECT_GE(b.x2, 300 - bearing - 1);
      }
      if (j.vert == TopText) {
        EXPECT_NEAR(b.y1, 200, 0.5);
      } else {
        EXPECT_LE(b.y2, 200);
        EXPECT_GE(b.y2, 200 - (font == DefaultFont ? 2 : 0));
      }
      TextSettingsType t;
      GetTextSettings(t);
      EXPECT_EQ(t.horiz, j.horiz);
      EXPECT_EQ(t.vert, j.vert);
      EXPECT_EQ(t.font, font);
    }
  }
}

TEST_F(Graph, LessOrEqualByteIsDrawnInBothFonts) {
  for (int font : {SimplexFont, DefaultFont}) {
    SCOPED_TRACE(font);
    SetTextStyle(font, HorizDir, 1);
    SetTextJustify(LeftText, TopText);
    ClearDevice();
    OutTextXY(100, 100, "\xF3");
    const std::string le = Mask(90, 90, 130, 130);
    const Box b = Lit();
    ASSERT_GT(b.count, 4);
    // The bar under the angle: the lowest inked row is a run of several pixels.
    EXPECT_GE(Lit(0, b.y2, 639, b.y2).count, 4);
    ClearDevice();
    OutTextXY(100, 100, "<");
    EXPECT_NE(Mask(90, 90, 130, 130), le);
  }
}

TEST_F(Graph, VerticalTextRunsUpwards) {
  SetTextJustify(LeftText, TopText);
  for (int font : {SimplexFont, DefaultFont}) {
    SCOPED_TRACE(font);
    SetTextStyle(font, VertDir, 1);
    ClearDevice();
    OutTextXY(300, 300, "HHHHH");
    const Box b = Lit();
    ASSERT_GT(b.count, 0);
    EXPECT_GT(b.y2 - b.y1, 3 * (b.x2 - b.x1));
    EXPECT_LE(b.y2, 300);  // from the anchor upwards
    EXPECT_GE(b.x1, 300);
  }
}

TEST_F(Graph, TextIsClippedToTheViewport) {
  SetTextStyle(SimplexFont, HorizDir, 1);
  SetTextJustify(CenterText, CenterText);
  SetViewPort(0, 0, 639, 49, true);
  OutTextXY(319, 49, "HHHH");  // half of it below the strip
  SetViewPort(0, 0, 639, 479, true);
  const Box b = Lit();
  ASSERT_GT(b.count, 0);
  EXPECT_EQ(b.y2, 49);
}

TEST(GraphFonts, MissingFontFileFallsBackToTheBitmapFont) {
  const std::string dirs[] = {"/nonexistent-font-dir", "/tmp"};
  for (const std::string& dir : dirs) {
    SCOPED_TRACE(dir);
    int driver = Detect, mode = 0;
    InitGraph(driver, mode, dir);
    ASSERT_EQ(GraphResult(), grOk);
    SetTextStyle(SimplexFont, HorizDir, 1);
    EXPECT_EQ(GraphResult(), grFontNotFound);
    TextSettingsType t;
    GetTextSettings(t);
    EXPECT_EQ(t.font, DefaultFont);
    SetTextJustify(LeftText, TopText);
    OutTextXY(10, 10, "Ab\xF3");
    const Graph::Box b = Graph::Lit();
    EXPECT_GE(b.x1, 10);
    EXPECT_GE(b.y1, 10);
    EXPECT_LE(b.x2, 10 + 3 * 8 - 1);
    EXPECT_LE(b.y2, 10 + 8 - 1);
    EXPECT_GT(Graph::Lit(10 + 16, 10, 10 + 23, 17).count, 0) << "the 0xF3 cell";
    EXPECT_EQ(TextHeight("Ab"), 8);
    CloseGraph();
  }
}

TEST(GraphFonts, FontsWeLackFallBackToTheBitmapFont) {
  struct FontCase {
    int font;
    int result;
    int settled;  // the font GetTextSettings then reports
  };
  const FontCase cases[] = {
      {SimplexFont, grOk, SimplexFont},      {TriplexFont, grOk, TriplexFont},
      {SmallFont, grFontNotFound, DefaultFont}, {10, grFontNotFound, DefaultFont},
      {42, grInvalidFontNum, DefaultFont},   {-1, grInvalidFontNum, DefaultFont},
      {DefaultFont, grOk, DefaultFont},
  };
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), grOk);
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.font);
    SetTextStyle(SimplexFont, HorizDir, 1);
    SetTextStyle(c.font, HorizDir, 2);
    EXPECT_EQ(GraphResult(), c.result);
    TextSettingsType t;
    GetTextSettings(t);
    EXPECT_EQ(t.font, c.settled);
    EXPECT_EQ(t.charsize, 2);
    if (c.settled == DefaultFont) {
      EXPECT_EQ(TextHeight("H"), 16);
    }
  }
  EXPECT_EQ(GraphErrorMsg(grInvalidFontNum), "Invalid font number");
  CloseGraph();
}

TEST(GraphFonts, BrokenFontFileFallsBackToo) {
  char dir[] = "/tmp/graph_font_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/rowmans.jhf";
  {
    std::ofstream out(file);
    out << "   32  9JZ\n  700 18H\\QFNG\n";  // the second glyph is cut short
  }
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, dir);
  ASSERT_EQ(GraphResult(), grOk);
  SetTextStyle(SimplexFont, HorizDir, 1);
  EXPECT_EQ(GraphResult(), grFontNotFound);
  TextSettingsType t;
  GetTextSettings(t);
  EXPECT_EQ(t.font, DefaultFont);
  CloseGraph();
  std::remove(file.c_str());
  rmdir(dir);
}

// ---- the fast paths set the pixels of the plain ones ----

// Text comes from cached glyph masks and thin solid lines inside the clip box
// are set straight into the surface; with SpeedTricks().DrawingShortcuts off
// both are drawn the plain way. Each scene is drawn from the same seed both
// ways, on the whole surface.
using SceneRng = std::mt19937;

// A viewport: the whole screen or a random box, clipping mostly on.
void RandomViewport(SceneRng& rng) {
  const bool clip = rng() % 4 != 0;
  int x1 = static_cast<int>(rng() % 640), x2 = static_cast<int>(rng() % 640);
  int y1 = static_cast<int>(rng() % 480), y2 = static_cast<int>(rng() % 480);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (rng() % 3 == 0)
    SetViewPort(0, 0, 639, 479, clip);
  else
    SetViewPort(x1, y1, x2, y2, clip);
}

// Random bytes: mostly printable, some 0xF3 (drawn as <=), some any byte
// (those the font lacks are blanks).
std::string RandomText(SceneRng& rng) {
  std::string t;
  const int n = static_cast<int>(rng() % 12);
  for (int i = 0; i < n; ++i) {
    const auto r = rng() % 20;
    t += static_cast<char>(r == 0 ? 0xF3 : r == 1 ? rng() % 256 : 32 + rng() % 95);
  }
  return t;
}

// Anchors around the screen, so texts stand partly outside the viewport and
// the screen; now and then far away.
int RandomAnchor(SceneRng& rng, int span) {
  if (rng() % 40 == 0) return rng() % 2 ? 2147483647 - static_cast<int>(rng() % 300) : -2147483647 + static_cast<int>(rng() % 300);
  return static_cast<int>(rng() % static_cast<unsigned>(span + 300)) - 150;
}

void RandomTexts(SceneRng& rng, const std::vector<int>& fonts, int maxSize) {
  for (int k = 0; k < 25; ++k) {
    RandomViewport(rng);
    SetColor(static_cast<int>(rng() % 16));
    const int font = fonts[rng() % fonts.size()];
    SetTextStyle(font, static_cast<int>(rng() % 2), 1 + static_cast<int>(rng() % static_cast<unsigned>(maxSize)));
    SetTextJustify(static_cast<int>(rng() % 3), static_cast<int>(rng() % 3));
    const std::string text = RandomText(rng);
    const int x = RandomAnchor(rng, 640);
    OutTextXY(x, RandomAnchor(rng, 480), text);
  }
}

void RandomShapes(SceneRng& rng) {
  for (int k = 0; k < 60; ++k) {
    RandomViewport(rng);
    SetColor(static_cast<int>(rng() % 16));
    const int style = rng() % 3 ? SolidLn : static_cast<int>(rng() % 5);
    SetLineStyle(style, rng() % 2 ? 0xFFFF : rng() & 0xFFFF, rng() % 4 ? NormWidth : ThickWidth);
    auto coord = [&](int span) {
      return rng() % 20 == 0 ? static_cast<int>(rng()) : static_cast<int>(rng() % static_cast<unsigned>(span + 200)) - 100;
    };
    const int a = coord(640), b = coord(480);
    int c = coord(640), d = coord(480);
    if (rng() % 4 == 0) {  // short lines: every slope and the halves of small steps
      c = a + static_cast<int>(rng() % 9) - 4;
      d = b + static_cast<int>(rng() % 9) - 4;
    }
    switch (rng() % 3) {
      case 0: Line(a, b, c, d); break;
      case 1:
        MoveTo(a, b);
        LineTo(c, d);
        break;
      default: {
        const PointType p[3] = {{a, b}, {c, d}, {coord(640), coord(480)}};
        FillPoly(3, p);
      }
    }
  }
}

struct FastPathScene {
  const char* name;
  const char* fontDir;  // "" = the system's fonts; elsewhere the bitmap font stands in
  void (*draw)(SceneRng&);
};

const FastPathScene kFastPathScenes[] = {
    {"stroked texts, sizes 1 to 4", "",
     [](SceneRng& r) { RandomTexts(r, {SimplexFont, TriplexFont, SansSerifFont, GothicFont}, 4); }},
    {"stroked texts, sizes up to 10", "", [](SceneRng& r) { RandomTexts(r, {SimplexFont, GothicFont}, 10); }},
    {"bitmap and stroked texts", "", [](SceneRng& r) { RandomTexts(r, {SimplexFont, DefaultFont}, 4); }},
    {"stroked fonts missing: the bitmap font", "/nonexistent-font-dir",
     [](SceneRng& r) { RandomTexts(r, {SimplexFont, TriplexFont}, 4); }},
    {"lines and polygons", "", RandomShapes},
};

std::vector<int> Surface() {
  std::vector<int> p(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) p[static_cast<std::size_t>(y * 640 + x)] = GetPixel(x, y);
  return p;
}

TEST(GraphFastPaths, SetThePixelsOfThePlainWay) {
  for (const FastPathScene& scene : kFastPathScenes) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE(std::string(scene.name) + ", seed " + std::to_string(seed));
      std::vector<int> pictures[2];
      for (int plain = 0; plain < 2; ++plain) {
        Graph::Open(scene.fontDir);
        {
          TScopedSpeedTrick shortcuts(&TSpeedTricks::DrawingShortcuts, plain == 0);
          SceneRng rng(seed);
          scene.draw(rng);
        }
        pictures[plain] = Surface();
        CloseGraph();
      }
      ASSERT_GT(std::count_if(pictures[1].begin(), pictures[1].end(), [](int v) { return v != 0; }), 100);
      const auto diff = std::mismatch(pictures[0].begin(), pictures[0].end(), pictures[1].begin());
      if (diff.first != pictures[0].end()) {
        const long at = diff.first - pictures[0].begin();
        ADD_FAILURE() << "pixel (" << at % 640 << ", " << at / 640 << "): " << *diff.first << " instead of "
                      << *diff.second;
      }
    }
  }
}

// ---- opening, closing and the window ----

TEST(GraphLifecycle, InitGraphAfterCloseGraphStartsFromTheDefaults) {
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), grOk);
  EXPECT_TRUE(GraphIsOpen());
  EXPECT_EQ(GetMaxX(), 639);
  EXPECT_EQ(GetMaxY(), 479);
  SetColor(3);
  SetBkColor(4);
  SetFillStyle(EmptyFill, 5);
  SetLineStyle(DashedLn, 0, ThickWidth);
  SetTextStyle(SimplexFont, VertDir, 3);
  SetTextJustify(CenterText, CenterText);
  SetViewPort(10, 10, 20, 20, false);
  MoveTo(7, 8);
  Line(0, 0, 5, 5);
  CloseGraph();
  EXPECT_FALSE(GraphIsOpen());

  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), grOk);
  EXPECT_EQ(GetColor(), kWhite);
  FillSettingsType f;
  GetFillSettings(f);
  EXPECT_EQ(f.pattern, SolidFill);
  EXPECT_EQ(f.color, kWhite);
  LineSettingsType l;
  GetLineSettings(l);
  EXPECT_EQ(l.linestyle, SolidLn);
  EXPECT_EQ(l.thickness, NormWidth);
  TextSettingsType t;
  GetTextSettings(t);
  EXPECT_EQ(t.font, DefaultFont);
  EXPECT_EQ(t.direction, HorizDir);
  EXPECT_EQ(t.charsize, 1);
  EXPECT_EQ(t.horiz, LeftText);
  EXPECT_EQ(t.vert, TopText);
  EXPECT_EQ(GetX(), 0);
  EXPECT_EQ(GetY(), 0);
  EXPECT_EQ(GetPixel(15, 15), 0);  // the surface starts black
  ClearDevice();
  EXPECT_EQ(GetPixel(0, 0), 0);  // background black
  PutPixel(0, 0, kRed);
  EXPECT_EQ(GetPixel(0, 0), kRed);  // viewport full screen again
  CloseGraph();
}

TEST(GraphLifecycle, DrawingWhileClosedIsRefused) {
  CloseGraph();
  Line(0, 0, 10, 10);
  EXPECT_EQ(GraphResult(), grNoInitGraph);
  FillEllipse(5, 5, 2, 2);
  EXPECT_EQ(GraphResult(), grNoInitGraph);
  EXPECT_EQ(GetPixel(-1, 0), 0);
  EXPECT_EQ(GetPixel(640, 0), 0);
}

TEST(GraphLifecycle, DummyDriverOpensAnUnseenWindowTitledWithTheProgram) {
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), grOk);
  EXPECT_FALSE(GraphWindowIsReal());
  ASSERT_NE(GraphWindowId(), 0u);
  SDL_Window* w = SDL_GetWindowFromID(GraphWindowId());
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(w), "graph_test");
  EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_RESIZABLE);
  SetWindowTitle("graph_test window");
  EXPECT_STREQ(SDL_GetWindowTitle(w), "graph_test window");
  Circle(10, 10, 3);
  PresentSurface();  // shows nothing, must not fail
  CloseGraph();
  EXPECT_EQ(GraphWindowId(), 0u);
}

// One window serves the whole run, so that a size and place the user gave it
// stay from task to task; it may not become smaller than the picture.
TEST(GraphLifecycle, TheWindowIsKeptFromOneOpeningToTheNext) {
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), grOk);
  const std::uint32_t id = GraphWindowId();
  SDL_Window* w = SDL_GetWindowFromID(id);
  ASSERT_NE(w, nullptr);
  int minW = 0, minH = 0;
  SDL_GetWindowMinimumSize(w, &minW, &minH);
  EXPECT_EQ(minW, 640);
  EXPECT_EQ(minH, 480);
  SetWindowCaption("point (4, 0)");
  CloseGraph();
  EXPECT_EQ(GraphWindowId(), 0u) << "no window while graphics is closed";
  EXPECT_EQ(WindowTitle(), "graph_test") << "closing clears what the window asked";
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), grOk);
  EXPECT_EQ(GraphWindowId(), id);
  EXPECT_EQ(GetPixel(15, 15), 0);
  CloseGraph();
}

TEST(GraphLifecycle, TheCaptionFollowsTheProgramNameAfterADash) {
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), grOk);
  SDL_Window* w = SDL_GetWindowFromID(GraphWindowId());
  ASSERT_NE(w, nullptr);
  SetWindowCaption("point (4, 0)");
  EXPECT_STREQ(SDL_GetWindowTitle(w), "graph_test \u2014 point (4, 0)");
  EXPECT_EQ(WindowTitle(), "graph_test \u2014 point (4, 0)");
  SetWindowTitle("probeview");
  EXPECT_STREQ(SDL_GetWindowTitle(w), "probeview \u2014 point (4, 0)");
  SetWindowCaption("");
  EXPECT_STREQ(SDL_GetWindowTitle(w), "probeview");
  CloseGraph();
}

// In a child, as the programs open it: under the dummy driver the window
// opens and keeps its title and caption without SDL, whose library (and the
// display stack behind it) never enters the process; nothing is drawn, and
// a call keeps its status.
[[noreturn]] void OpenUnseenWithoutSdl() {
  TScopedSpeedTrick unseen(&TSpeedTricks::UnseenWithoutSdl, true);
  int driver = Detect, mode = 0;
  bool ok = true;
  for (int task = 0; task < 2; ++task) {
    InitGraph(driver, mode, "");
    ok = ok && GraphResult() == grOk && GraphIsOpen() && !GraphWindowIsReal() && GraphWindowId() == 0;
    ok = ok && GetPixel(13, 10) == 0;  // every task starts from a clear surface
    SetWindowCaption("point (4, 0)");
    ok = ok && WindowTitle() == "graph_test \u2014 point (4, 0)";
    Circle(10, 10, 3);
    Line(0, 10, 20, 10);
    OutTextXY(0, 0, "x");
    ok = ok && GraphResult() == grOk && GetPixel(13, 10) == 0;
    Circle(10, 10, -1);
    ok = ok && GraphResult() == grError;
    MoveTo(1, 2);
    LineTo(30, 40);
    ok = ok && GetX() == 30 && GetY() == 40;
    PresentSurface();
    CloseGraph();
    ok = ok && WindowTitle() == "graph_test";
  }
  const bool sdlLoaded = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD) != nullptr;
  const bool xlibLoaded = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD) != nullptr;
  std::fprintf(stderr, "ok %d, SDL loaded %d, Xlib loaded %d\n", ok, sdlLoaded, xlibLoaded);
  std::_Exit(ok && !sdlLoaded && !xlibLoaded ? 0 : 1);
}

TEST(GraphLifecycleDeathTest, DummyDriverOpensWithoutLoadingSdl) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(OpenUnseenWithoutSdl(), ::testing::ExitedWithCode(0), "ok 1, SDL loaded 0, Xlib loaded 0");
}

// In a child: no display of any kind and no driver chosen.
[[noreturn]] void InitGraphWithoutDisplay() {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  int driver = Detect;
  int mode = 0;
  InitGraph(driver, mode, "");
  const int r = GraphResult();
  std::fprintf(stderr, "%s\n", GraphErrorMsg(r).c_str());
  std::_Exit(r == grNotDetected && !GraphIsOpen() ? 0 : 1);
}

// In a child: an X11 display that does not answer.
[[noreturn]] void InitGraphWithDeadDisplay() {
  setenv("DISPLAY", ":12345", 1);
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  int driver = Detect;
  int mode = 0;
  InitGraph(driver, mode, "");
  const int r = GraphResult();
  std::fprintf(stderr, "%s\n", GraphErrorMsg(r).c_str());
  std::_Exit(r == grNotDetected && !GraphIsOpen() ? 0 : 1);
}

TEST(GraphLifecycleDeathTest, WithoutAnyDisplayDetectionFails) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(InitGraphWithDeadDisplay(), ::testing::ExitedWithCode(0),
              "Graphics hardware not detected: .*SDL_VIDEODRIVER=dummy");
  EXPECT_EXIT(InitGraphWithoutDisplay(), ::testing::ExitedWithCode(0), "Graphics hardware not detected: .*SDL_VIDEODRIVER=dummy");
}

TEST(GraphLifecycle, ErrorMessagesAreBgiTexts) {
  EXPECT_EQ(GraphErrorMsg(grOk), "No error");
  EXPECT_EQ(GraphErrorMsg(grFontNotFound), "Font file not found");
  EXPECT_EQ(GraphErrorMsg(grNoInitGraph), "(BGI) graphics not installed");
  EXPECT_EQ(GraphErrorMsg(-99), "Graphics error (-99)");
}

// ---- PNG output ----

std::uint32_t Be32(const std::string& s, std::size_t at) {
  return (std::uint32_t(std::uint8_t(s[at])) << 24) | (std::uint32_t(std::uint8_t(s[at + 1])) << 16) |
         (std::uint32_t(std::uint8_t(s[at + 2])) << 8) | std::uint32_t(std::uint8_t(s[at + 3]));
}

// Bit by bit, as the PNG and zlib documents define them.
std::uint32_t SlowCrc(const std::string& bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char ch : bytes) {
    c ^= static_cast<unsigned char>(ch);
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

std::uint32_t SlowAdler(const std::string& bytes) {
  std::uint64_t a = 1, b = 0;
  for (const char ch : bytes) {
    a = (a + static_cast<unsigned char>(ch)) % 65521;
    b = (b + a) % 65521;
  }
  return static_cast<std::uint32_t>(b << 16 | a);
}

TEST_F(Graph, PngHoldsTheSurface) {
  SetColor(kRed);
  Line(0, 0, 639, 479);
  PutPixel(639, 0, 9);
  char path[] = "/tmp/graph_png_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_TRUE(SaveSurfacePng(path));
  std::ifstream in(path, std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path);
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(Be32(png, 8), 13u);
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(Be32(png, 16), 640u);
  EXPECT_EQ(Be32(png, 20), 480u);
  EXPECT_EQ(png[24], 8);  // bit depth
  EXPECT_EQ(png[25], 3);  // palette colour
  // Walk the chunks and undo the stored deflate blocks of IDAT.
  std::string idat;
  std::string palette;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t len = Be32(png, at);
    const std::string type = png.substr(at + 4, 4);
    ASSERT_LE(at + 12 + len, png.size());
    EXPECT_EQ(Be32(png, at + 8 + len), SlowCrc(png.substr(at + 4, 4 + len))) << type;
    if (type == "IDAT") idat += png.substr(at + 8, len);
    if (type == "PLTE") palette = png.substr(at + 8, len);
    at += 12 + len;
  }
  ASSERT_EQ(palette.size(), 48u);
  EXPECT_EQ(palette.substr(4 * 3, 3), std::string("\xAA\x00\x00", 3));  // red
  ASSERT_GE(idat.size(), 2u);
  EXPECT_EQ((std::uint8_t(idat[0]) * 256 + std::uint8_t(idat[1])) % 31, 0) << "zlib header check";
  std::string raw;
  std::size_t at = 2;
  for (bool last = false; !last;) {
    ASSERT_LT(at + 5, idat.size());
    last = idat[at] & 1;
    ASSERT_EQ((idat[at] >> 1) & 3, 0) << "a stored block";
    const unsigned len = std::uint8_t(idat[at + 1]) | (static_cast<unsigned>(std::uint8_t(idat[at + 2])) << 8);
    const unsigned nlen = std::uint8_t(idat[at + 3]) | (static_cast<unsigned>(std::uint8_t(idat[at + 4])) << 8);
    ASSERT_EQ(len ^ 0xFFFFu, nlen);
    raw += idat.substr(at + 5, len);
    at += 5 + len;
  }
  ASSERT_EQ(raw.size(), 641u * 480u);
  ASSERT_EQ(at + 4, idat.size());
  EXPECT_EQ(Be32(idat, at), SlowAdler(raw));
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 640; x += 3) ASSERT_EQ(raw[static_cast<std::size_t>(y * 641 + 1 + x)], GetPixel(x, y)) << x << "," << y;
  EXPECT_EQ(raw[1 + 639], 9);
  EXPECT_FALSE(SaveSurfacePng("/nonexistent-dir/x.png"));
}

}  // namespace
