// Snapshots of the graphics state put back: the surface comes back byte for
// byte whatever was drawn in between, also when only what was drawn since
// the surface last equalled the snapshot is written again (the common case:
// the same stored grid put back record after record), and a whole-surface
// fill that is only noted compares and copies like the filled bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "numbers/SpeedTricks.h"
#include "graphics/graph.h"
#include "graphics/graph_snapshot.h"
#include "tests/support/SdlDummyWindow.h"

namespace {

constexpr int kRed = 4;

std::vector<int> Screen() {
  std::vector<int> P;
  P.reserve(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) P.push_back(GetPixel(x, y));
  return P;
}

// A picture with something everywhere: a background, lines, text.
void Base() {
  SetBkColor(1);  // blue
  ClearDevice();
  SetColor(White);
  for (int i = 0; i < 640; i += 37) Line(i, 0, 639 - i, 479);
  SetTextStyle(DefaultFont, HorizDir, 2);
  OutTextXY(20, 200, "base picture");
}

struct TDrawing {
  const char* Name;
  std::function<void()> Draw;
};

const std::vector<TDrawing>& Drawings() {
  static const std::vector<TDrawing> D = {
      {"thin line inside", [] { SetColor(Yellow); Line(3, 470, 630, 9); }},
      {"thick dashed line, clipped", [] { SetLineStyle(DashedLn, 0, ThickWidth); Line(-50, 100, 700, 300); }},
      {"circle and filled ellipse", [] { Circle(320, 240, 60); SetFillStyle(HatchFill, LightGreen); FillEllipse(100, 100, 30, 50); }},
      {"polygon", [] {
         const PointType P[] = {{10, 10}, {200, 40}, {120, 300}, {5, 200}};
         FillPoly(4, P);
       }},
      {"pixels at the corners", [] { PutPixel(0, 0, LightCyan); PutPixel(639, 479, LightCyan); PutPixel(639, 0, Yellow); }},
      {"stroked text", [] { SetTextStyle(SimplexFont, HorizDir, 3); OutTextXY(300, 400, "x + y <= 17"); }},
      {"vertical stroked text", [] { SetTextStyle(SimplexFont, VertDir, 2); OutTextXY(600, 300, "upwards"); }},
      {"bitmap text cut by the viewport", [] {
         SetViewPort(100, 100, 180, 140, true);
         SetTextStyle(DefaultFont, HorizDir, 3);
         OutTextXY(-10, 0, "clipped text");
         SetViewPort(0, 0, 639, 479, true);
       }},
      {"a viewport cleared", [] {
         SetViewPort(200, 50, 400, 120, true);
         SetBkColor(DarkGray);
         ClearViewPort();
         SetViewPort(0, 0, 639, 479, true);
       }},
      {"the whole device cleared", [] { SetBkColor(Black); ClearDevice(); }},
      {"cleared, then drawn on", [] { ClearDevice(); SetColor(LightGreen); Line(0, 479, 639, 0); }},
  };
  return D;
}

class GraphSnapshot : public ::testing::TestWithParam<bool> {
 public:
  void SetUp() override {
    int driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), grOk);
  }
  void TearDown() override { CloseGraph(); }
};

// Each drawing after the snapshot, several rounds in a row (the later rounds
// write back only what was drawn), then every drawing at once.
TEST_P(GraphSnapshot, PutBackUndoesDrawingOfEveryKind) {
  TScopedSpeedTrick Shortcuts(&TSpeedTricks::DrawingShortcuts, GetParam());
  Base();
  const TGraphSnapshot S = TGraphSnapshot::Take();
  const std::vector<int> Before = Screen();
  for (int Round = 0; Round < 2; ++Round) {
    for (const TDrawing& D : Drawings()) {
      SCOPED_TRACE(std::string(D.Name) + ", round " + std::to_string(Round));
      D.Draw();
      S.Restore();
      EXPECT_TRUE(S.IsNow());
      EXPECT_TRUE(Screen() == Before);
    }
  }
  for (const TDrawing& D : Drawings()) D.Draw();
  S.Restore();
  EXPECT_TRUE(Screen() == Before);
}

// A fill that is only noted: equal to the same fill drawn, different from
// one pixel off, and put back over a drawn surface whole.
TEST_P(GraphSnapshot, ANotedFillIsTheFilledSurface) {
  TScopedSpeedTrick Shortcuts(&TSpeedTricks::DrawingShortcuts, GetParam());
  SetBkColor(kRed);
  ClearDevice();  // noted only
  const TGraphSnapshot Noted = TGraphSnapshot::Take();
  SetViewPort(0, 0, 639, 479, true);
  ClearViewPort();  // the whole screen again
  EXPECT_TRUE(Noted.IsNow());
  PutPixel(0, 0, kRed);  // the bytes written now, the same colour
  EXPECT_TRUE(Noted.IsNow());
  const TGraphSnapshot Written = TGraphSnapshot::Take();
  PutPixel(639, 479, Yellow);
  EXPECT_FALSE(Noted.IsNow());
  EXPECT_FALSE(Written.IsNow());
  Base();
  Noted.Restore();
  EXPECT_TRUE(Written.IsNow());
  const std::vector<int> P = Screen();
  EXPECT_TRUE(std::all_of(P.begin(), P.end(), [](int C) { return C == kRed; }));
  // From the noted fill back to a drawn picture and on.
  Written.Restore();
  Base();
  const TGraphSnapshot Drawn = TGraphSnapshot::Take();
  const std::vector<int> Picture = Screen();
  Noted.Restore();
  PutPixel(5, 5, Yellow);
  Drawn.Restore();
  EXPECT_TRUE(Screen() == Picture);
}

INSTANTIATE_TEST_SUITE_P(Drawing, GraphSnapshot, ::testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& I) { return I.param ? "Shortcuts" : "Plain"; });

}  // namespace
