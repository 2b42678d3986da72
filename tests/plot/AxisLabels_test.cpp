// The spacing of axis labels: which label boxes are taken, and the box of a
// label against the pixels the text really sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/graph.h"
#include "plot/AxisLabels.h"
#include "plot/gl.h"
#include "tests/support/SdlDummyWindow.h"

namespace {

TEST(AxisLabels, ABoxIsTakenOnlyWithAFreeColumnOrRowToEveryTakenOne) {
  // Boxes offered in turn along one axis, with whether each is taken. The
  // first label's columns (rows) are 10..20.
  struct Offer {
    std::int64_t Lo, Hi;
    bool Taken;
  };
  const std::vector<Offer> Offers = {
      {10, 20, true},   // the first is always taken
      {21, 30, false},  // touches 20
      {20, 30, false},  // shares 20
      {0, 9, false},    // touches 10 from the other side
      {12, 14, false},  // inside
      {0, 40, false},   // around
      {22, 30, true},   // column 21 free
      {32, 32, true},   // column 31 free
      {31, 31, false},  // touches both 30 and 32
      {0, 8, true},     // column 9 free
  };
  for (bool AlongX : {true, false}) {
    SCOPED_TRACE(AlongX ? "x axis" : "y axis");
    TAxisLabels Labels(AlongX);
    for (const Offer& O : Offers) {
      SCOPED_TRACE(testing::Message() << O.Lo << ".." << O.Hi);
      // Along one axis only the columns (rows) count: the other extent is
      // far apart for every box, and the same for all.
      const TLabelBox Box = AlongX ? TLabelBox{O.Lo, 1000 + O.Lo, O.Hi, 1000 + O.Hi}
                                   : TLabelBox{1000 + O.Lo, O.Lo, 1000 + O.Hi, O.Hi};
      EXPECT_EQ(Labels.Take(Box), O.Taken);
    }
  }
}

TEST(AxisLabels, AWiderGapKeepsThatManyFreeColumns) {
  TAxisLabels Labels(true, 4);
  auto Box = [](std::int64_t Lo, std::int64_t Hi) { return TLabelBox{Lo, 0, Hi, 10}; };
  EXPECT_TRUE(Labels.Take(Box(10, 20)));
  EXPECT_FALSE(Labels.Take(Box(24, 30)));  // three free columns, 21..23
  EXPECT_FALSE(Labels.Take(Box(2, 6)));    // three free columns, 7..9
  EXPECT_TRUE(Labels.Take(Box(25, 30)));   // four free, 21..24
  EXPECT_TRUE(Labels.Take(Box(0, 5)));     // four free, 6..9
}

// The pixels a text sets, written alone on a fresh surface.
struct Ink {
  int X0 = 9999, Y0 = 9999, X1 = -1, Y1 = -1;
};
Ink InkOf(int H, int V, int X, int Y, const std::string& Text, TLabelBox& Box) {
  GraphInit(0, 0, 9, 9, true);
  GlTextSp(2, 3);
  SetTextJustify(H, V);
  MoveTo(X, Y);
  Box = LabelBox(X, Y, Text);
  GlText(Text);
  Ink I;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (GetPixel(x, y)) {
        I.X0 = std::min(I.X0, x);
        I.Y0 = std::min(I.Y0, y);
        I.X1 = std::max(I.X1, x);
        I.Y1 = std::max(I.Y1, y);
      }
  GraphDone();
  return I;
}

TEST(AxisLabels, TheBoxHoldsEveryPixelTheLabelSets) {
  for (const std::string Text : {"0", "5", "10", "-15", "995", "2147483645", "-7"})
    for (int H : {LeftText, CenterText, RightText})
      for (int V : {int{BottomText}, int{CenterText}, int{TopText}}) {
        SCOPED_TRACE(testing::Message() << "\"" << Text << "\" justified " << H << "," << V);
        TLabelBox Box;
        const Ink I = InkOf(H, V, 320, 240, Text, Box);
        ASSERT_GE(I.X1, 0);
        EXPECT_LE(Box.X1, I.X0);
        EXPECT_GE(Box.X2, I.X1);
        EXPECT_LE(Box.Y1, I.Y0);
        EXPECT_GE(Box.Y2, I.Y1);
        // No wider than the glyphs with their side bearings: a few pixels
        // around the ink.
        EXPECT_LE(I.X0 - Box.X1, 4);
        EXPECT_LE(Box.X2 - I.X1, 4);
        EXPECT_LE(I.Y0 - Box.Y1, 1);
        EXPECT_LE(Box.Y2 - I.Y1, 1);
      }
}

}  // namespace
