// CachedGrid and CachedGridUnderAxes against drawing: the same pixels and
// settings, over a sequence of windows where grid sizes repeat, change, and
// repeat with something else changed (the drawing colour, a pixel drawn
// before the grid, the axes over it), and where kept pictures are pushed out
// by newer ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "numbers/SpeedTricks.h"
#include "graphics/graph.h"
#include "plot/GridCache.h"
#include "plot/gl.h"
#include "tests/support/SdlDummyWindow.h"

namespace {

// Everything a later drawing can see: the surface and the settings.
struct TAfter {
  std::vector<int> Pixels;
  int Color = 0, PenX = 0, PenY = 0, Result = 0;
  LineSettingsType Line{};
  FillSettingsType Fill{};
  TextSettingsType Text{};
};

struct TStep {
  std::int32_t K1, K2;
  int Color;          // the drawing colour when the grid is drawn
  bool MarkBefore;    // a pixel drawn before the grid
  bool ExpectHit;     // the cache answers (four pictures are kept, the last used first)
  int AxesColor = -1;  // the axes drawn again over the grid in this colour; -1 not
};

// The grid as S asks for it, drawn (Cache false) or through the cache.
void DrawGridOf(const TStep& S, bool Cache) {
  if (S.AxesColor < 0) {
    (Cache ? CachedGrid : Grid)(0, 0, 5, 5);
  } else if (Cache) {
    CachedGridUnderAxes(0, 0, 5, 5, static_cast<std::uint16_t>(S.AxesColor));
  } else {
    Grid(0, 0, 5, 5);
    Color(static_cast<std::uint16_t>(S.AxesColor));
    Axis(0, 0, 5, 5, 1, 1);
  }
}

// Opens the window as a task does, draws the grid with Draw, then one more
// line from the pen (so that a wrong pen or line setting shows in pixels).
TAfter Window(const TStep& S, bool Cache) {
  GraphInit(0, 0, S.K1 - 1.0, S.K2 - 1.0, true);
  SetColor(S.Color);
  if (S.MarkBefore) PutPixel(5, 5, LightGreen);
  DrawGridOf(S, Cache);
  TAfter A;
  A.Color = GetColor();
  A.PenX = GetX();
  A.PenY = GetY();
  A.Result = GraphResult();
  GetLineSettings(A.Line);
  GetFillSettings(A.Fill);
  GetTextSettings(A.Text);
  LineTo(GetMaxX(), GetMaxY());
  A.Pixels.resize(static_cast<std::size_t>(GetMaxX() + 1) * static_cast<std::size_t>(GetMaxY() + 1));
  for (int y = 0; y <= GetMaxY(); ++y)
    for (int x = 0; x <= GetMaxX(); ++x)
      A.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(GetMaxX() + 1) + static_cast<std::size_t>(x)] =
          GetPixel(x, y);
  GraphDone();
  return A;
}

TEST(GridCacheTest, PicturesAndSettingsAreGridsOwn) {
  const TStep Steps[] = {
      {100, 100, White, false, false},     {100, 100, White, false, true},  {7, 3, White, false, false},
      {100, 100, White, false, true},      {100, 100, LightCyan, false, false},
      {100, 100, White, true, false},      {2, 1000, White, false, false},
      {7, 3, White, false, false},  // pushed out by the four after it
      {100, 100, LightCyan, false, true},  {100, 100, White, true, true},   {2, 1000, White, false, true},
      // Dim dots under white axes: kept apart from the grid alone, and by the axes' colour.
      {100, 100, DarkGray, false, false, White}, {100, 100, DarkGray, false, true, White},
      {100, 100, DarkGray, false, false, Yellow}, {100, 100, DarkGray, false, true, White},
      {100, 100, DarkGray, false, false, -1},
  };
  TScopedSpeedTrick On(&TSpeedTricks::GridCache, true);
  gridcache::Clear();
  for (const TStep& S : Steps) {
    SCOPED_TRACE(testing::Message() << S.K1 << " x " << S.K2 << " colour " << S.Color << " mark " << S.MarkBefore
                                    << " axes " << S.AxesColor);
    TAfter Plain;
    {
      TScopedSpeedTrick Off(&TSpeedTricks::GridCache, false);
      Plain = Window(S, false);
    }
    const std::uint64_t Hits = gridcache::Hits();
    const TAfter Cached = Window(S, true);
    EXPECT_EQ(gridcache::Hits() - Hits, S.ExpectHit ? 1u : 0u);
    EXPECT_TRUE(Cached.Pixels == Plain.Pixels);
    EXPECT_EQ(Cached.Color, Plain.Color);
    EXPECT_EQ(Cached.PenX, Plain.PenX);
    EXPECT_EQ(Cached.PenY, Plain.PenY);
    EXPECT_EQ(Cached.Result, Plain.Result);
    EXPECT_EQ(Cached.Line.linestyle, Plain.Line.linestyle);
    EXPECT_EQ(Cached.Line.thickness, Plain.Line.thickness);
    EXPECT_EQ(Cached.Fill.pattern, Plain.Fill.pattern);
    EXPECT_EQ(Cached.Fill.color, Plain.Fill.color);
    EXPECT_EQ(Cached.Text.font, Plain.Text.font);
    EXPECT_EQ(Cached.Text.horiz, Plain.Text.horiz);
    EXPECT_EQ(Cached.Text.vert, Plain.Text.vert);
  }
}

// With the switch off nothing is kept or put back.
TEST(GridCacheTest, OffDrawsEveryTime) {
  TScopedSpeedTrick Off(&TSpeedTricks::GridCache, false);
  gridcache::Clear();
  const std::uint64_t Hits = gridcache::Hits();
  for (int i = 0; i < 2; ++i) static_cast<void>(Window({10, 10, White, false, false}, true));
  EXPECT_EQ(gridcache::Hits(), Hits);
}

}  // namespace
