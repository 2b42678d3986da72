// Headless tests of the plot layer: they draw under the dummy video driver
// and read the pixels back from the surface.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <queue>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "numbers/SpeedTricks.h"
#include "platform/StdinBuffer.h"
#include "platform/TextFile.h"
#include "graphics/graph.h"
#include "graphics/graph_internal.h"
#include "graphics/input.h"
#include "plot/AxisLabels.h"
#include "plot/gl.h"
#include "tests/support/SdlDummyWindow.h"

namespace {

using Picture = std::vector<int>;  // palette index per pixel, row by row

std::size_t At(int x, int y) { return static_cast<std::size_t>(y * 640 + x); }

Picture Snapshot() {
  Picture P(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) P[At(x, y)] = GetPixel(x, y);
  return P;
}

int Lit(const Picture& P, int x, int y) { return P[At(x, y)]; }

int CountLit(const Picture& P) {
  int N = 0;
  for (int V : P) N += V != 0;
  return N;
}

// Connected groups of lit pixels (8-neighbourhood).
int CountBlobs(const Picture& P) {
  std::vector<char> Seen(P.size(), 0);
  int Blobs = 0;
  for (std::size_t Start = 0; Start < P.size(); ++Start) {
    if (!P[Start] || Seen[Start]) continue;
    ++Blobs;
    std::queue<std::size_t> Q;
    Q.push(Start);
    Seen[Start] = 1;
    while (!Q.empty()) {
      const std::size_t I = Q.front();
      Q.pop();
      const int X = static_cast<int>(I % 640), Y = static_cast<int>(I / 640);
      for (int DY = -1; DY <= 1; ++DY)
        for (int DX = -1; DX <= 1; ++DX) {
          int NX = X + DX, NY = Y + DY;
          if (NX < 0 || NY < 0 || NX >= 640 || NY >= 480) continue;
          const std::size_t J = At(NX, NY);
          if (P[J] && !Seen[J]) {
            Seen[J] = 1;
            Q.push(J);
          }
        }
    }
  }
  return Blobs;
}

// The bounding box of lit pixels inside a rectangle.
struct Box {
  int X0 = 9999, Y0 = 9999, X1 = -1, Y1 = -1;
  bool Empty() const { return X1 < 0; }
  double CX() const { return (X0 + X1) / 2.0; }
  double CY() const { return (Y0 + Y1) / 2.0; }
};
Box LitBox(const Picture& P, int X0, int Y0, int X1, int Y1) {
  Box B;
  for (int y = Y0; y <= Y1; ++y)
    for (int x = X0; x <= X1; ++x)
      if (Lit(P, x, y)) {
        B.X0 = std::min(B.X0, x);
        B.Y0 = std::min(B.Y0, y);
        B.X1 = std::max(B.X1, x);
        B.Y1 = std::max(B.Y1, y);
      }
  return B;
}

// Every lit pixel of Sub is lit (with the same colour) in Whole.
bool Covers(const Picture& Whole, const Picture& Sub) {
  for (std::size_t I = 0; I < Sub.size(); ++I)
    if (Sub[I] && Whole[I] != Sub[I]) return false;
  return true;
}

class GlTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetMouseService(nullptr);
    if (GraphIsOpen()) GraphDone();
  }
};

// ---------------------------------------------------------------------------
// World coordinates

struct MappingCase {
  double X0, Y0, X1, Y1;
  bool Equal;
  int XMargin, YMargin;
  double XFact, YFact;
  std::vector<std::pair<double, int>> IXs, IYs;
};

TEST_F(GlTest, MappingAndMargins) {
  const MappingCase Cases[] = {
      {0, 0, 9, 9, true, 140, 60, 359.0 / 9, 359.0 / 9, {{0, 140}, {9, 499}}, {{0, 419}, {9, 60}}},
      {0, 0, 99, 1, true, 50, 237, 539.0 / 99, 539.0 / 99, {{0, 50}, {99, 589}}, {{0, 242}, {1, 237}}},
      {0, 0, 9, 9, false, 50, 60, 539.0 / 9, 359.0 / 9, {{0, 50}, {9, 589}}, {{0, 419}, {9, 60}}},
      // Half a pixel per unit: halves round to the even neighbour.
      {0, 0, 1078, 718, false, 50, 60, 0.5, 0.5, {{1, 50}, {3, 52}, {5, 52}}, {{1, 418}, {3, 418}, {5, 416}}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "window " << C.X1 << " x " << C.Y1 << " equal " << C.Equal);
    GraphInit(C.X0, C.Y0, C.X1, C.Y1, C.Equal);
    EXPECT_EQ(XMax, 639);
    EXPECT_EQ(YMax, 479);
    EXPECT_EQ(XMargin, C.XMargin);
    EXPECT_EQ(YMargin, C.YMargin);
    EXPECT_DOUBLE_EQ(XFact, C.XFact);
    EXPECT_DOUBLE_EQ(YFact, C.YFact);
    EXPECT_EQ(ArrowLength, 11);
    EXPECT_EQ(LegendHeight, 40);
    EXPECT_FALSE(MouseInstalled);  // dummy driver: no mouse
    for (auto [X, Px] : C.IXs) EXPECT_EQ(IX(X), Px) << "IX(" << X << ")";
    for (auto [Y, Py] : C.IYs) EXPECT_EQ(IY(Y), Py) << "IY(" << Y << ")";
    EXPECT_EQ(RX(XMargin), XMinus);
    EXPECT_EQ(RY(static_cast<std::int16_t>(YMax - YMargin)), YMinus);
    for (double X = C.X0; X <= C.X1; X += 0.37) EXPECT_NEAR(RX(IX(X)), X, 0.5 / XFact + 1e-12);
    for (double Y = C.Y0; Y <= C.Y1; Y += 0.37) EXPECT_NEAR(RY(IY(Y)), Y, 0.5 / YFact + 1e-12);
    GraphDone();
    // The mapping stays readable after the window is closed.
    EXPECT_EQ(IX(C.IXs.back().first), C.IXs.back().second);
  }
}

TEST_F(GlTest, ZeroWidthWorldWindowIsOneUnitWideAndCentred) {
  struct Case {
    double X0, Y0, X1, Y1;
  };
  for (const Case& C : {Case{0, 0, 0, 9}, Case{0, 0, 9, 0}, Case{4, 7, 4, 7}}) {
    SCOPED_TRACE(testing::Message() << C.X1 << " x " << C.Y1);
    GraphInit(C.X0, C.Y0, C.X1, C.Y1, true);
    EXPECT_TRUE(std::isfinite(XFact) && XFact > 0);
    EXPECT_TRUE(std::isfinite(YFact) && YFact > 0);
    EXPECT_DOUBLE_EQ(XMaxus - XMinus, C.X1 == C.X0 ? 1.0 : C.X1 - C.X0);
    EXPECT_DOUBLE_EQ(YMaxus - YMinus, C.Y1 == C.Y0 ? 1.0 : C.Y1 - C.Y0);
    // The given value lies in the middle of the plot area.
    if (C.X0 == C.X1) {
      EXPECT_NEAR(IX(C.X0), XMax / 2.0, 1.0);
    }
    if (C.Y0 == C.Y1) {
      EXPECT_NEAR(IY(C.Y0), YMax / 2.0, 1.0);
    }
    // The grid of the single row or column draws.
    Grid(C.X0, C.Y0, 5, 5);
    GraphDone();
  }
}

TEST_F(GlTest, PixelOutsideSixteenBitsIsRangeError) {
  GraphInit(0, 0, 9, 9, true);
  EXPECT_EXIT(IX(1e6), testing::ExitedWithCode(201), "Runtime error 201");
  EXPECT_EXIT(IY(-1e6), testing::ExitedWithCode(201), "Runtime error 201");
  EXPECT_EXIT(IX(NAN), testing::ExitedWithCode(201), "Runtime error 201");
  EXPECT_EXIT(Point(-1, true), testing::ExitedWithCode(201), "Runtime error 201");
  // The largest values that still fit.
  EXPECT_EQ(IX((32767 - 140) / XFact), 32767);
}

// ---------------------------------------------------------------------------
// Lines

struct DrawLineCase {
  const char* Name;
  double A, B, C;
  std::vector<std::pair<double, double>> Ends;  // world points drawn, empty: nothing
};

TEST_F(GlTest, DrawLine) {
  const DrawLineCase Cases[] = {
      {"through two edges", 1, 1, 4, {{0, 4}, {4, 0}}},
      {"through a corner only", 1, 1, 0, {{0, 0}, {0, 0}}},
      {"diagonal corner to corner", 1, -1, 0, {{0, 0}, {9, 9}}},
      {"outside the window", 1, 1, 100, {}},
      {"horizontal", 0, 2, 8, {{0, 4}, {9, 4}}},
      {"vertical", 3, 0, 6, {{2, 9}, {2, 0}}},
      {"no line at all", 0, 0, 1, {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    GraphInit(0, 0, 9, 9, true);
    MoveTo(7, 7);
    DrawLine(C.A, C.B, C.C);
    Picture P = Snapshot();
    if (C.Ends.empty()) {
      EXPECT_EQ(CountLit(P), 0);
      EXPECT_EQ(GetX(), 7);  // the pen did not move
      EXPECT_EQ(GetY(), 7);
    } else {
      // Exactly the line between the two ends, drawn independently.
      auto [X0, Y0] = C.Ends.front();
      auto [X1, Y1] = C.Ends.back();
      EXPECT_EQ(GetX(), IX(X1));
      EXPECT_EQ(GetY(), IY(Y1));
      GraphDone();
      GraphInit(0, 0, 9, 9, true);
      Line(IX(X0), IY(Y0), IX(X1), IY(Y1));
      EXPECT_EQ(P, Snapshot());
      EXPECT_EQ(Lit(P, IX(X0), IY(Y0)), 15);
    }
    GraphDone();
  }
}

TEST_F(GlTest, LineSettingsChangeOneItem) {
  GraphInit(0, 0, 9, 9, true);
  LineSettingsType L{};
  DashedLines();
  ThickLines();
  GetLineSettings(L);
  EXPECT_EQ(L.linestyle, DashedLn);
  EXPECT_EQ(L.thickness, ThickWidth);
  ThinLines();
  GetLineSettings(L);
  EXPECT_EQ(L.linestyle, DashedLn);
  EXPECT_EQ(L.thickness, NormWidth);
  SolidLines();
  GetLineSettings(L);
  EXPECT_EQ(L.linestyle, SolidLn);
  EXPECT_EQ(L.thickness, NormWidth);

  Color(10);
  FillSettingsType F{};
  GetFillSettings(F);
  EXPECT_EQ(GetColor(), 10);
  EXPECT_EQ(F.color, 10);
  EXPECT_EQ(F.pattern, SolidFill);
}

TEST_F(GlTest, PointIsADiscOrARingAtThePen) {
  for (bool Fill : {true, false}) {
    for (int R = 1; R <= 5; ++R) {
      SCOPED_TRACE(testing::Message() << "fill " << Fill << " radius " << R);
      GraphInit(0, 0, 9, 9, true);
      Color(11);
      Move(3, 4);
      Point(static_cast<std::int16_t>(R), Fill);
      EXPECT_EQ(GetX(), IX(3));
      EXPECT_EQ(GetY(), IY(4));
      Picture P = Snapshot();
      GraphDone();
      GraphInit(0, 0, 9, 9, true);
      SetColor(11);
      SetFillStyle(SolidFill, 11);
      if (Fill)
        FillEllipse(IX(3), IY(4), R, R);
      else
        Circle(IX(3), IY(4), R);
      EXPECT_EQ(P, Snapshot());
      GraphDone();
    }
  }
}

// ---------------------------------------------------------------------------
// Title strips and text

TEST_F(GlTest, TitlesClearTheirStripsAndCentreTheText) {
  struct Case {
    double X1, Y1;
    bool Bottom;
  };
  for (const Case& C : {Case{9, 9, false}, Case{9, 9, true}, Case{99, 1, false}, Case{99, 1, true}}) {
    SCOPED_TRACE(testing::Message() << C.X1 << " x " << C.Y1 << (C.Bottom ? " bottom" : " top"));
    GraphInit(0, 0, C.X1, C.Y1, true);
    // Paint the whole screen, then write the strip.
    SetColor(9);
    for (int y = 0; y <= YMax; ++y) Line(0, y, XMax, y);
    SetColor(15);
    MoveTo(123, 321);
    int Top, Bottom, AnchorY;
    if (C.Bottom) {
      Top = YMax - YMargin + LegendHeight;
      Bottom = YMax;
      AnchorY = Top + (YMargin - LegendHeight) / 2;
      TitleBottom("Ab 12");
    } else {
      Top = 0;
      Bottom = YMargin - ArrowLength;
      AnchorY = (YMargin - ArrowLength) / 2;
      Title("Ab 12");
    }
    EXPECT_EQ(GetX(), 123);
    EXPECT_EQ(GetY(), 321);
    Picture P = Snapshot();
    for (int y = Top; y <= Bottom; ++y)
      for (int x = 0; x <= XMax; ++x) ASSERT_TRUE(Lit(P, x, y) == 0 || Lit(P, x, y) == 15) << x << "," << y;
    for (int x = 0; x <= XMax; ++x) {
      if (Top > 0) {
        ASSERT_EQ(Lit(P, x, Top - 1), 9);
      }
      if (Bottom < YMax) {
        ASSERT_EQ(Lit(P, x, Bottom + 1), 9);
      }
    }
    Box B = LitBox(P, 0, Top, XMax, Bottom);
    ASSERT_FALSE(B.Empty());
    EXPECT_NEAR(B.CX(), XMax / 2, 1.5);
    EXPECT_NEAR(B.CY(), AnchorY, 1.5);
    GraphDone();
  }
}

TEST_F(GlTest, TopStripOfAFlatWindowReachesRow226) {
  GraphInit(0, 0, 99, 1, true);
  SetColor(9);
  for (int y = 0; y <= YMax; ++y) Line(0, y, XMax, y);
  Title("");
  Picture P = Snapshot();
  EXPECT_EQ(Lit(P, 5, 226), 0);
  EXPECT_EQ(Lit(P, 5, 227), 9);
}

TEST_F(GlTest, GlTextMovesTheTextAwayFromThePenByTheGap) {
  struct Case {
    int H, V, DX, DY;
  };
  const Case Cases[] = {
      {LeftText, TopText, 3, 3},   {LeftText, BottomText, 3, -3}, {RightText, TopText, -3, 3},
      {RightText, BottomText, -3, -3}, {CenterText, CenterText, 0, 0}, {LeftText, CenterText, 3, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "justify " << C.H << "," << C.V);
    GraphInit(0, 0, 9, 9, true);
    GlTextSp(3, 3);
    SetTextJustify(C.H, C.V);
    MoveTo(200, 200);
    GlText("Hx5");
    EXPECT_EQ(GetX(), 200);
    EXPECT_EQ(GetY(), 200);
    Picture P = Snapshot();
    GraphDone();
    GraphInit(0, 0, 9, 9, true);
    SetTextJustify(C.H, C.V);
    OutTextXY(200 + C.DX, 200 + C.DY, "Hx5");
    Picture Expected = Snapshot();
    EXPECT_GT(CountLit(Expected), 0);
    EXPECT_EQ(P, Expected);
    GraphDone();
  }
  // GraphInit resets the gap.
  GraphInit(0, 0, 9, 9, true);
  EXPECT_EQ(GlTextSpX, 0);
  EXPECT_EQ(GlTextSpY, 0);
}

// ---------------------------------------------------------------------------
// Axes and grid

// The picture of the grid's dots alone: the crossing point lies far outside,
// so the axes, ticks and labels are all off the screen.
Picture DotsOnly(double X1, double Y1) {
  GraphInit(0, 0, X1, Y1, true);
  Grid(-300, -300, 5, 5);
  Picture P = Snapshot();
  GraphDone();
  return P;
}

TEST_F(GlTest, GridPutsOneDotOnEveryLatticePoint) {
  struct Case {
    double X1, Y1;
    int Dots;
  };
  for (const Case& C : {Case{9, 9, 100}, Case{99, 1, 200}}) {
    SCOPED_TRACE(testing::Message() << C.X1 << " x " << C.Y1);
    Picture Dots = DotsOnly(C.X1, C.Y1);
    EXPECT_EQ(CountBlobs(Dots), C.Dots);
    GraphInit(0, 0, C.X1, C.Y1, true);
    for (int i = 0; i <= C.X1; ++i)
      for (int j = 0; j <= C.Y1; ++j) EXPECT_EQ(Lit(Dots, IX(i), IY(j)), 15);
    // The full grid is exactly the axes plus the dots.
    Axis(0, 0, 5, 5, 1, 1);
    EXPECT_EQ(GetX(), IX(0) + 5);  // the pen ends down-right of the crossing point
    EXPECT_EQ(GetY(), IY(0) + 9);
    Picture Axes = Snapshot();
    GraphDone();
    GraphInit(0, 0, C.X1, C.Y1, true);
    Grid(0, 0, 5, 5);
    Picture Full = Snapshot();
    GraphDone();
    Picture Union = Axes;
    for (std::size_t I = 0; I < Union.size(); ++I)
      if (Dots[I]) Union[I] = Dots[I];
    EXPECT_EQ(Full, Union);
  }
}

// The label text drawn alone at the anchor where the axes put it.
Picture LabelAlone(double X1, double Y1, int H, int V, int X, int Y, const std::string& Text) {
  GraphInit(0, 0, X1, Y1, true);
  SetTextJustify(H, V);
  OutTextXY(X, Y, Text);
  Picture P = Snapshot();
  GraphDone();
  return P;
}

TEST_F(GlTest, AxisTicksAndLabelsWhereTheyBelong) {
  // Grid(0, 0, 5, 5) on [0, 9]^2: one labelled tick "5" on each axis, the
  // crossing point's "0" up-left and down-right of it.
  GraphInit(0, 0, 9, 9, true);
  const int XC = IX(0), YC = IY(0), X5 = IX(5), Y5 = IY(5);
  Grid(0, 0, 5, 5);
  Picture P = Snapshot();
  GraphDone();
  // Axis lines with their overhang and arrow tips.
  EXPECT_EQ(Lit(P, 140 - 11, YC), 15);
  EXPECT_EQ(Lit(P, 639 - 140 + 11, YC), 15);
  EXPECT_EQ(Lit(P, 639 - 140 + 12, YC), 0);
  EXPECT_EQ(Lit(P, XC, 60 - 11), 15);
  EXPECT_EQ(Lit(P, XC, 60 - 12), 0);
  EXPECT_EQ(Lit(P, 639 - 140 + 11 - 9, YC - 2), 15);  // arrow head, right
  EXPECT_EQ(Lit(P, XC + 2, 60 - 11 + 9), 15);         // arrow head, up
  // Labelled ticks, 11 pixels across the axis.
  for (int d = -5; d <= 5; ++d) {
    EXPECT_EQ(Lit(P, X5, YC + d), 15) << d;
    EXPECT_EQ(Lit(P, XC + d, Y5), 15) << d;
  }
  EXPECT_EQ(Lit(P, X5, YC - 6), 0);
  EXPECT_EQ(Lit(P, XC + 6, Y5), 0);
  struct Label {
    int H, V, X, Y;
    const char* Text;
  };
  const Label Labels[] = {
      {CenterText, TopText, X5, YC + 9, "5"},
      {RightText, CenterText, XC - 9, Y5, "5"},
      {RightText, BottomText, XC - 9, YC - 5, "0"},
      {LeftText, TopText, XC + 5, YC + 9, "0"},
  };
  for (const auto& L : Labels) {
    SCOPED_TRACE(testing::Message() << "label " << L.Text << " at " << L.X << "," << L.Y);
    Picture Alone = LabelAlone(9, 9, L.H, L.V, L.X, L.Y, L.Text);
    EXPECT_GT(CountLit(Alone), 0);
    EXPECT_TRUE(Covers(P, Alone));
  }
  // No label "10" (outside the window): nothing right of the "5" tick's label
  // below the axis except dots and the axis itself.
  Box Right = LitBox(P, X5 + 20, YC + 6, 639, 479);
  EXPECT_TRUE(Right.Empty());
}

// One label that the axes of Grid(0, 0, 5, 5) may write, and its pixels when
// written alone.
struct AxisLabel {
  std::string Text;
  Picture Alone;
  Box Ink;
};

// The labels of one axis that a picture shows, found by their pixels: each
// candidate (the crossing point's "0" and every tick value) is written alone
// at its anchor, and it counts as shown when the picture has all its pixels.
std::vector<AxisLabel> ShownLabels(const Picture& P, double X1, double Y1, bool AlongX) {
  GraphInit(0, 0, X1, Y1, true);
  const int XC = IX(0), YC = IY(0);
  struct Anchor {
    int H, V, X, Y;
    std::string Text;
  };
  std::vector<Anchor> Anchors;
  if (AlongX) {
    Anchors.push_back({LeftText, TopText, XC + 5, YC + 9, "0"});
    for (int v = 5; v <= X1; v += 5) Anchors.push_back({CenterText, TopText, IX(v), YC + 9, std::to_string(v)});
  } else {
    Anchors.push_back({RightText, BottomText, XC - 9, YC - 5, "0"});
    for (int v = 5; v <= Y1; v += 5) Anchors.push_back({RightText, CenterText, XC - 9, IY(v), std::to_string(v)});
  }
  GraphDone();
  std::vector<AxisLabel> Shown;
  for (const Anchor& A : Anchors) {
    Picture Alone = LabelAlone(X1, Y1, A.H, A.V, A.X, A.Y, A.Text);
    if (Covers(P, Alone)) Shown.push_back({A.Text, Alone, LitBox(Alone, 0, 0, 639, 479)});
  }
  return Shown;
}

// The labels of the axes never share or touch a pixel column (x axis) or row
// (y axis); every tick keeps its tick line, and the labels shown are all the
// text there is beside the axes.
TEST_F(GlTest, AxisLabelsKeepAFreeColumnOrRowBetweenThem) {
  struct Case {
    double X1, Y1;
    std::vector<std::string> X, Y;  // the labels expected, when given
    std::size_t MinX, MinY;         // at least so many labels
  };
  const Case Cases[] = {
      {9, 9, {"0", "5"}, {"0", "5"}, 2, 2},
      {99, 99, {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90"}, {}, 10, 15},
      {1, 999, {"0"}, {}, 1, 20},
      {999, 1, {}, {"0"}, 12, 1},
      {999, 999, {}, {}, 8, 20},
      {29, 19, {"0", "5", "10", "15", "20", "25"}, {"0", "5", "10", "15"}, 6, 4},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.X1 + 1 << " x " << C.Y1 + 1);
    GraphInit(0, 0, C.X1, C.Y1, true);
    const int XC = IX(0), YC = IY(0);
    std::vector<int> XTicks, YTicks;
    for (int v = 5; v <= C.X1; v += 5) XTicks.push_back(IX(v));
    for (int v = 5; v <= C.Y1; v += 5) YTicks.push_back(IY(v));
    Grid(0, 0, 5, 5);
    const Picture P = Snapshot();
    GraphDone();
    for (bool AlongX : {true, false}) {
      SCOPED_TRACE(AlongX ? "x axis" : "y axis");
      const std::vector<AxisLabel> Shown = ShownLabels(P, C.X1, C.Y1, AlongX);
      std::vector<std::string> Texts;
      for (const auto& L : Shown) Texts.push_back(L.Text);
      const std::vector<std::string>& Expected = AlongX ? C.X : C.Y;
      if (!Expected.empty()) {
        EXPECT_EQ(Texts, Expected);
      }
      EXPECT_GE(Shown.size(), AlongX ? C.MinX : C.MinY);
      for (std::size_t i = 0; i < Shown.size(); ++i)
        for (std::size_t j = i + 1; j < Shown.size(); ++j) {
          const Box &A = Shown[i].Ink, &B = Shown[j].Ink;
          const bool Apart = AlongX ? A.X1 + 1 < B.X0 || B.X1 + 1 < A.X0 : A.Y1 + 1 < B.Y0 || B.Y1 + 1 < A.Y0;
          EXPECT_TRUE(Apart) << Shown[i].Text << " and " << Shown[j].Text;
        }
      // Beside the axis (below the x axis, left of the y axis) every lit
      // pixel belongs to a label shown: no label hides under the others.
      int Stray = 0;
      for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
          const bool Beside = AlongX ? y >= YC + 6 && x != XC : x <= XC - 6 && y <= YC + 5 && y != YC;
          if (!Beside || !Lit(P, x, y)) continue;
          bool Own = false;
          for (const auto& L : Shown) Own = Own || Lit(L.Alone, x, y);
          Stray += !Own;
        }
      EXPECT_EQ(Stray, 0);
    }
    for (int XT : XTicks) EXPECT_TRUE(Lit(P, XT, YC - 5) && Lit(P, XT, YC + 5)) << "x tick at column " << XT;
    for (int YT : YTicks) EXPECT_TRUE(Lit(P, XC - 5, YT) && Lit(P, XC + 5, YT)) << "y tick at row " << YT;
  }
}

TEST_F(GlTest, AxisMinorTicksAndSpacings) {
  // MedNumberX = 4, XDelta = 2: minor ticks every 0.5 on both sides of the
  // labelled ones; YDelta = 3 with MedNumberY 3: every 1 along y.
  GraphInit(-4, -6, 9, 9, true);
  Axis(0, 0, 2, 3, 4, 3);
  Picture P = Snapshot();
  EXPECT_EQ(Lit(P, IX(8.5), IY(0) - 2), 0);
  const int XC = IX(0), YC = IY(0);
  // Positive labelled ticks at 2 .. 8 (10 lies outside), so minor ticks up to 7.5.
  for (double X = -4; X <= 8; X += 0.5) {
    if (X == 0) continue;  // the crossing point gets no tick
    const bool Labelled = std::fmod(X, 2.0) == 0;
    const int Half = Labelled ? 5 : 2;
    SCOPED_TRACE(testing::Message() << "x tick " << X);
    EXPECT_EQ(Lit(P, IX(X), YC - Half), 15);
    EXPECT_EQ(Lit(P, IX(X), YC + Half), 15);
    if (!Labelled) {
      EXPECT_EQ(Lit(P, IX(X), YC - Half - 1), 0);
    }
  }
  for (double Y = -6; Y <= 9; Y += 1) {
    if (Y == 0) continue;
    const bool Labelled = std::fmod(Y, 3.0) == 0;
    const int Half = Labelled ? 5 : 3;
    SCOPED_TRACE(testing::Message() << "y tick " << Y);
    EXPECT_EQ(Lit(P, XC - Half, IY(Y)), 15);
    EXPECT_EQ(Lit(P, XC + Half, IY(Y)), 15);
    if (!Labelled) {
      EXPECT_EQ(Lit(P, XC + Half + 1, IY(Y)), 0);
    }
  }
  // The negative labels carry a minus sign: "-6" ends 9 pixels left of the axis.
  GraphDone();
  GraphInit(-4, -6, 9, 9, true);
  SetTextJustify(RightText, CenterText);
  OutTextXY(XC - 9, IY(-6), "-6");
  Picture Alone = Snapshot();
  EXPECT_GT(CountLit(Alone), 0);
  EXPECT_TRUE(Covers(P, Alone));
}

TEST_F(GlTest, CrossingPointOutsideTheWindowStillSpansThePlotArea) {
  GraphInit(0, 0, 9, 9, true);
  Axis(-2, 4, 5, 5, 1, 1);
  Picture P = Snapshot();
  // The horizontal axis spans the plot area at y = 4; the vertical one lies
  // left of the plot area at x = -2.
  for (int X = XMargin - ArrowLength; X <= XMax - XMargin + ArrowLength; ++X) EXPECT_EQ(Lit(P, X, IY(4)), 15);
  EXPECT_EQ(Lit(P, IX(-2), IY(0)), 15);
  EXPECT_EQ(Lit(P, IX(3), IY(4) - 5), 15);  // tick at -2 + 5
  EXPECT_EQ(Lit(P, IX(8), IY(4) - 5), 15);  // tick at -2 + 10
}

// Grid drawn the plain way: every lattice point's dot in turn.
void NaiveGrid(double XUs, double YUs, double XDelta, double YDelta) {
  Axis(XUs, YUs, XDelta, YDelta, 1, 1);
  for (int i = static_cast<int>(XMinus); i <= static_cast<int>(XMaxus); ++i)
    for (int j = static_cast<int>(YMinus); j <= static_cast<int>(YMaxus); ++j) {
      Move(i, j);
      Point(1, true);
    }
}

TEST_F(GlTest, DenseGridDrawsLikeEveryPointInTurn) {
  struct Case {
    double X0, Y0, X1, Y1;
    bool Equal;
  };
  const Case Cases[] = {
      {0, 0, 9, 9, true},        {0, 0, 2999, 9, false}, {0, 0, 9, 2999, false},
      {0, 0, 599, 599, false},   {-3.5, -2.5, 7.5, 1200, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "[" << C.X0 << "," << C.X1 << "] x [" << C.Y0 << "," << C.Y1 << "]");
    // Outline and inside in different colours, so the drawing order shows.
    auto Paint = [&](void (*G)(double, double, double, double)) {
      GraphInit(C.X0, C.Y0, C.X1, C.Y1, C.Equal);
      SetColor(14);
      SetFillStyle(SolidFill, 9);
      G(0, 0, 500, 500);
      Picture P = Snapshot();
      GraphDone();
      return P;
    };
    Picture Fast = Paint(Grid);
    Picture Naive = Paint(NaiveGrid);
    EXPECT_EQ(Fast, Naive);
  }
}

// Long thin grids stack thousands of labelled ticks on each other; the text
// and the ticks are drawn through the graphics library's fast paths, which
// must leave the picture of the plain ones.
TEST_F(GlTest, ThinGridsDrawAsThePlainWayDoes) {
  const double Windows[][2] = {{99999, 1}, {1, 99999}, {20000, 3}};
  for (const auto& W : Windows) {
    SCOPED_TRACE(testing::Message() << W[0] + 1 << " x " << W[1] + 1);
    Picture P[2];
    for (int Plain = 0; Plain < 2; ++Plain) {
      GraphInit(0, 0, W[0], W[1], true);
      {
        TScopedSpeedTrick Shortcuts(&TSpeedTricks::DrawingShortcuts, Plain == 0);
        Grid(0, 0, 5, 5);
      }
      P[Plain] = Snapshot();
      GraphDone();
    }
    EXPECT_GT(CountLit(P[1]), 1000);
    EXPECT_TRUE(P[0] == P[1]);
  }
}

TEST_F(GlTest, HugeGridsDraw) {
  struct Case {
    double X1, Y1, Delta;
  };
  const Case Cases[] = {{99999, 99999, 5000}, {1, 999999, 5000}, {2147483646, 2147483646, 1e9}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.X1 << " x " << C.Y1);
    GraphInit(0, 0, C.X1, C.Y1, true);
    Grid(0, 0, C.Delta, C.Delta);
    Picture P = Snapshot();
    GraphDone();
    // Dots everywhere along the plot area's edges.
    for (int X = XMargin; X <= XMax - XMargin; ++X) ASSERT_EQ(Lit(P, X, YMargin), 15) << X;
    for (int Y = YMargin; Y <= YMax - YMargin; ++Y) ASSERT_EQ(Lit(P, XMax - XMargin, Y), 15) << Y;
  }
}

// Axis drawn the plain way: every tick in turn, with its label and minor
// ticks, the tick values summed up step by step. Labels:
// - kEveryLabel: every tick writes its label, as the axes did before ticks
//   that share a pixel were drawn once and labels were spaced;
// - kSpacedLabels: a tick on the same pixel as the previous tick of its half
//   axis writes none, and a label is written only where it keeps a free
//   column (row) to the labels of its axis, the crossing point's first.
enum TLabels { kEveryLabel, kSpacedLabels };

double NextTick(double V, double Step) {
  const double N = V + Step;
  return N == V ? NAN : N;
}

void EveryTickAxis(double XUs, double YUs, double XDelta, double YDelta, std::int16_t MedNumberX,
                   std::int16_t MedNumberY, TLabels Labels) {
  const int XC = IX(XUs), YC = IY(YUs);
  Line(XMargin - ArrowLength, YC, XMax - XMargin + ArrowLength, YC);
  Line(XC, YMargin - ArrowLength, XC, YMax - YMargin + ArrowLength);
  const int TX = XMax - XMargin + ArrowLength;
  const PointType XHead[4] = {{TX, YC}, {TX - 10, YC + 3}, {TX - 10, YC - 3}, {TX, YC}};
  FillPoly(4, XHead);
  const int TY = YMargin - ArrowLength;
  const PointType YHead[4] = {{XC, TY}, {XC + 3, TY + 10}, {XC - 3, TY + 10}, {XC, TY}};
  FillPoly(4, YHead);

  TAxisLabels XLabels(true, SideBySideGap()), YLabels(false, OneAboveTheOtherGap());
  SetTextJustify(RightText, BottomText);
  YLabels.Take(LabelBox(XC - 9, YC - 5, Real2Str(YUs, 0, 0)));
  SetTextJustify(LeftText, TopText);
  XLabels.Take(LabelBox(XC + 5, YC + 9, Real2Str(XUs, 0, 0)));
  int Last = INT32_MIN;  // the previous tick's pixel on this half axis
  auto Label = [&](TAxisLabels& Axis, int Px, int X, int Y, double V) {
    const std::string Text = Real2Str(V, 0, 0);
    if (Labels == kEveryLabel || (Px != Last && Axis.Take(LabelBox(X, Y, Text)))) GlText(Text);
    Last = Px;
  };

  const double SmallStepX = XDelta / MedNumberX;
  SetTextJustify(CenterText, TopText);
  auto XTick = [&](double X, double Towards) {
    const int XT = IX(X);
    Line(XT, YC - 5, XT, YC + 5);
    MoveTo(XT, YC + 9);
    Label(XLabels, XT, XT, YC + 9, X);
    for (int j = 1; j <= MedNumberX - 1; ++j) {
      const int XM = IX(X + Towards * j * SmallStepX);
      Line(XM, YC - 2, XM, YC + 2);
    }
  };
  for (double X = XUs + XDelta; X <= XMaxus; X = NextTick(X, XDelta)) XTick(X, -1);
  Last = INT32_MIN;
  for (double X = XUs - XDelta; X >= XMinus; X = NextTick(X, -XDelta)) XTick(X, +1);

  const double SmallStepY = YDelta / MedNumberY;
  SetTextJustify(RightText, CenterText);
  Last = INT32_MIN;
  auto YTick = [&](double Y, double Towards) {
    const int YT = IY(Y);
    Line(XC - 5, YT, XC + 5, YT);
    MoveTo(XC - 9, YT);
    Label(YLabels, YT, XC - 9, YT, Y);
    for (int j = 1; j <= MedNumberY - 1; ++j) {
      const int YM = IY(Y + Towards * j * SmallStepY);
      Line(XC - 3, YM, XC + 3, YM);
    }
  };
  for (double Y = YUs + YDelta; Y <= YMaxus; Y = NextTick(Y, YDelta)) YTick(Y, -1);
  Last = INT32_MIN;
  for (double Y = YUs - YDelta; Y >= YMinus; Y = NextTick(Y, -YDelta)) YTick(Y, +1);

  SetTextJustify(RightText, BottomText);
  MoveTo(XC - 9, YC - 5);
  GlText(Real2Str(YUs, 0, 0));
  SetTextJustify(LeftText, TopText);
  MoveTo(XC + 5, YC + 9);
  GlText(Real2Str(XUs, 0, 0));
  SetTextJustify(CenterText, CenterText);
}

// The axes look exactly as when every tick is drawn in turn with spaced
// labels; where the ticks lie at least a pixel apart and no two labels run
// together, exactly as when every tick writes its label (the 10 x 10 grid of
// the worked example among them). Grids from small to long, crossing points
// inside and outside, minor ticks, thick lines, and arrow heads whose fill
// colour differs from the lines, so that the drawing order would show.
TEST_F(GlTest, AxisDrawsAsEveryTickInTurn) {
  struct Case {
    double X0, Y0, X1, Y1;
    bool Equal;
    double XUs, YUs, XDelta, YDelta;
    int MedX, MedY;
    bool Thick;
    bool Unchanged;  // ticks and labels apart: every tick writes its label
  };
  const Case Cases[] = {
      {0, 0, 9, 9, true, 0, 0, 5, 5, 1, 1, false, true},
      {0, 0, 1, 1, true, 0, 0, 5, 5, 1, 1, false, true},
      {0, 0, 29, 19, true, 0, 0, 5, 5, 1, 1, false, true},
      {0, 0, 11, 7, true, 0, 0, 5, 5, 1, 1, false, true},
      {0, 0, 99, 99, true, 0, 0, 5, 5, 1, 1, false, false},
      {0, 0, 999, 999, true, 0, 0, 5, 5, 1, 1, false, false},
      {0, 0, 1, 999, true, 0, 0, 5, 5, 1, 1, false, false},
      {0, 0, 99999, 1, true, 0, 0, 5, 5, 1, 1, true, false},
      {0, 0, 1, 999999, true, 0, 0, 5, 5, 1, 1, false, false},
      {0, 0, 2999, 1, true, 0, 0, 5, 5, 1, 1, false, false},
      {-4, -6, 9, 9, true, 0, 0, 2, 3, 4, 3, false, true},
      {-4, -6, 9, 9, true, 0, 0, 2, 3, 4, 3, true, true},
      {-40, -60, 90, 90, false, 3, -7, 2, 1.5, 4, 3, false, false},
      {-40, -60, 90, 90, false, 3, -7, 10, 15, 4, 3, false, false},  // -40 and -30 closer than a digit
      {-40, -60, 90, 90, false, 3, -7, 20, 15, 4, 3, false, true},
      {-400, -600, 900, 900, true, 0, 0, 2, 2.5, 8, 5, false, false},
      {0, 0, 9, 9, true, -2, 4, 5, 5, 1, 1, false, true},
      {0, 0, 9, 9, true, 2, 8, 0.25, 0.5, 2, 2, false, false},
      {0, 0, 9, 9, true, 11, -1, 2, 1, 2, 2, false, true},
      {-3.5, -2.5, 7.5, 1200, false, 0.5, 0.5, 0.75, 1.25, 3, 7, true, false},
      {-1000, -5, 1000, 5, false, 0, 0, 0.5, 0.125, 1000, 2, false, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "[" << C.X0 << "," << C.X1 << "] x [" << C.Y0 << "," << C.Y1
                                    << "] crossing (" << C.XUs << "," << C.YUs << ") deltas " << C.XDelta << ","
                                    << C.YDelta << " sub-intervals " << C.MedX << "," << C.MedY);
    auto Paint = [&](auto Draw) {
      GraphInit(C.X0, C.Y0, C.X1, C.Y1, C.Equal);
      SetColor(14);
      SetFillStyle(SolidFill, 9);
      if (C.Thick) ThickLines();
      Draw(C.XUs, C.YUs, C.XDelta, C.YDelta, static_cast<std::int16_t>(C.MedX), static_cast<std::int16_t>(C.MedY));
      Picture P = Snapshot();
      const int PenX = GetX(), PenY = GetY();
      GraphDone();
      return std::tuple{P, PenX, PenY};
    };
    auto Plainly = [](TLabels L) {
      return [L](double XUs, double YUs, double XD, double YD, std::int16_t MX, std::int16_t MY) {
        EveryTickAxis(XUs, YUs, XD, YD, MX, MY, L);
      };
    };
    const auto [Fast, FastX, FastY] = Paint(Axis);
    const auto [Plain, PlainX, PlainY] = Paint(Plainly(kSpacedLabels));
    EXPECT_GT(CountLit(Plain), 50);
    EXPECT_TRUE(Fast == Plain);
    EXPECT_EQ(FastX, PlainX);
    EXPECT_EQ(FastY, PlainY);
    const auto [Before, BeforeX, BeforeY] = Paint(Plainly(kEveryLabel));
    EXPECT_EQ(Fast == Before, C.Unchanged);
  }
}

TEST_F(GlTest, TickSweepEndsWhenTheStepCannotMoveTheValue) {
  // Near 1e17 doubles lie 16 apart: a spacing of 1 cannot advance.
  GraphInit(1e17, 0, 1e17 + 64, 9, false);
  Axis(1e17, 0, 1, 1, 1, 1);
  EXPECT_EQ(GetX(), IX(1e17) + 5);
}

// ---------------------------------------------------------------------------
// Events

// A scripted mouse service: presses per button waiting to be reported.
struct Script {
  int Presses[2] = {0, 0};
  std::uint16_t X[2] = {0, 0}, Y[2] = {0, 0};
  int Calls5 = 0;
  int Shown = 0;
};
Script g_script;

void ScriptedMouse(TRegisters& R) {
  switch (R.AX) {
    case 0: R.AX = 0xFFFF; R.BX = 2; break;
    case 1: ++g_script.Shown; break;
    case 2: --g_script.Shown; break;
    case 5: {
      const int B = R.BX;
      ++g_script.Calls5;
      R.AX = 0;
      R.BX = static_cast<std::uint16_t>(g_script.Presses[B]);
      R.CX = g_script.X[B];
      R.DX = g_script.Y[B];
      g_script.Presses[B] = 0;
      break;
    }
    default: break;
  }
}

TEST_F(GlTest, WaitEventReportsKeyThenLeftThenRight) {
  g_script = Script{};
  SetMouseService(ScriptedMouse);
  GraphInit(0, 0, 9, 9, true);
  ASSERT_TRUE(MouseInstalled);
  g_script.Presses[0] = 2;  // two left presses, the last at the plot area's lower-left corner
  g_script.X[0] = static_cast<std::uint16_t>(XMargin);
  g_script.Y[0] = static_cast<std::uint16_t>(YMax - YMargin);
  g_script.Presses[1] = 1;
  g_script.X[1] = static_cast<std::uint16_t>(IX(9));
  g_script.Y[1] = static_cast<std::uint16_t>(IY(9));
  StdinBuffer::InjectForTest("k");
  TEvent E;
  WaitEvent(E);
  EXPECT_EQ(E.What, evKey);
  EXPECT_EQ(E.Key, 'k');
  WaitEvent(E);
  EXPECT_EQ(E.What, evLeftButton);
  EXPECT_EQ(E.X, XMinus);
  EXPECT_EQ(E.Y, YMinus);
  WaitEvent(E);
  EXPECT_EQ(E.What, evRightButton);
  EXPECT_DOUBLE_EQ(E.X, 9);
  EXPECT_DOUBLE_EQ(E.Y, 9);
  MouseOn();
  MouseOff();
  MouseOn();
  EXPECT_EQ(g_script.Shown, 1);
}

TEST_F(GlTest, WaitIgnoresOtherKeysAndEveryPress) {
  struct Case {
    const char* Typed;
    const char* Set;
    char Rest;  // the key still pending after Wait returns
  };
  const Case Cases[] = {{"x0Q1", "qQ", '1'}, {"q2", "qQ", '2'}, {"abcYz", "0Yy1Nn", 'z'}, {"\x01\xffq.", "q", '.'}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Typed);
    g_script = Script{};
    SetMouseService(ScriptedMouse);
    GraphInit(0, 0, 9, 9, true);
    g_script.Presses[0] = 3;
    g_script.Presses[1] = 1;
    StdinBuffer::InjectForTest(C.Typed);
    Wait(CharSet(C.Set));
    ASSERT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), C.Rest);
    EXPECT_FALSE(KeyPressed());
    GraphDone();
  }
}

TEST_F(GlTest, WithoutMouseEveryEventIsAKey) {
  GraphInit(0, 0, 9, 9, true);
  ASSERT_FALSE(MouseInstalled);
  StdinBuffer::InjectForTest("7");
  TEvent E;
  WaitEvent(E);
  EXPECT_EQ(E.What, evKey);
  EXPECT_EQ(E.Key, '7');
  MouseOn();
  MouseOff();
}

// ---------------------------------------------------------------------------
// Ending the program

std::string ReadAll(const std::string& Path) {
  std::ifstream F(Path, std::ios::binary);
  std::stringstream S;
  S << F.rdbuf();
  return S.str();
}

TEST(GlDeathTest, NoDisplayPrintsGraphicsErrorAndExitsWithOne) {
  const std::string Out = testing::TempDir() + "gl_graphics_error.txt";
  std::remove(Out.c_str());
  EXPECT_EXIT(
      {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("SDL_VIDEODRIVER");
        int Fd = ::open(Out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(Fd, 1);
        GraphInit(0, 0, 9, 9, true);
      },
      testing::ExitedWithCode(1), "");
  const std::string Text = ReadAll(Out);
  EXPECT_EQ(Text.rfind("Graphics error:", 0), 0u) << Text;
  EXPECT_GT(Text.size(), std::string("Graphics error:\r\n").size()) << "the library's message is missing";
  EXPECT_EQ(Text.substr(Text.size() - 2), "\r\n");
  EXPECT_EQ(Text.find('\n'), Text.size() - 1) << "one line only";
}

TEST(GlDeathTest, WaitWithStdinEndedStopsWith255AndKeepsTheFiles) {
  const std::string Out = testing::TempDir() + "gl_wait_ended.txt";
  EXPECT_EXIT(
      {
        int Null = ::open("/dev/null", O_RDONLY);
        ::dup2(Null, 0);
        TText F;
        if (F.Rewrite(Out) != 0) std::_Exit(3);
        F.Write("written before the wait");
        GraphInit(0, 0, 9, 9, true);
        Wait(CharSet("qQ"));
      },
      testing::ExitedWithCode(255), "standard input has ended");
  EXPECT_EQ(ReadAll(Out), "written before the wait");
}

}  // namespace
