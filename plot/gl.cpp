// Module gl: the module state, the window and its world coordinates, titles,
// pen, lines, discs, text and the mouse service.
#include "plot/gl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/RunError.h"
#include "platform/TextFile.h"
#include "graphics/graph.h"
#include "graphics/input.h"

std::int16_t XMargin = 0;
std::int16_t YMargin = 0;
std::int16_t ArrowLength = 0;
std::int16_t LegendHeight = 0;
bool MouseInstalled = false;
double XFact = 0, YFact = 0;
double XMinus = 0, XMaxus = 0;
double YMinus = 0, YMaxus = 0;
std::int16_t XMax = 0, YMax = 0;
std::uint8_t GlTextSpX = 0, GlTextSpY = 0;

namespace {
// The driver directory: "" lets the library look in the system's font folder.
const char* const kDriverPath = "";

// Texts are at most 255 characters long.
std::string ShortText(std::string_view Text) { return std::string(Text.substr(0, 255)); }

// A double rounded to the nearest integer, halves to even, checked against
// the 16-bit range (201 outside it, NaN included).
std::int16_t Round16(double V) {
  double R = std::nearbyint(V);
  if (!(R >= INT16_MIN && R <= INT16_MAX)) RunError(rt::kRangeCheck);
  return static_cast<std::int16_t>(R);
}

// Rounded to the nearest integer, halves away from zero.
std::int64_t RoundAway(double V) {
  double R = std::round(V);
  if (!(R >= -9.0e15 && R <= 9.0e15)) RunError(rt::kRangeCheck);
  return static_cast<std::int64_t>(R);
}

// A world extent of zero width becomes one unit wide, centred on its value.
void WidenEmpty(double& Lo, double& Hi) {
  if (Lo == Hi) {
    double mid = Lo;
    Lo = mid - 0.5;
    Hi = mid + 0.5;
  }
}

// Pen position of the library in whole-screen pixels (gl keeps the viewport
// on the whole screen between its operations).
struct SavedPen {
  int X = GetX(), Y = GetY();
  void Restore() const { MoveTo(X, Y); }
};

void Strip(int Top, int Bottom, int AnchorY, std::string_view Text) {
  SavedPen pen;
  SetViewPort(0, Top, XMax, Bottom, true);
  ClearViewPort();
  OutTextXY(XMax / 2, AnchorY, ShortText(Text));
  SetViewPort(0, 0, XMax, YMax, true);
  pen.Restore();
}
}  // namespace

// ---------------------------------------------------------------------------
// Window and world coordinates

void GraphInit(double AXMinus, double AYMinus, double AXMaxus, double AYMaxus, bool Equal) {
  YMargin = 60;
  XMargin = 50;
  ArrowLength = 11;
  LegendHeight = 40;
  MouseInstalled = false;
  // A zero-width world window would divide by zero below.
  WidenEmpty(AXMinus, AXMaxus);
  WidenEmpty(AYMinus, AYMaxus);
  XMinus = AXMinus;
  YMinus = AYMinus;
  XMaxus = AXMaxus;
  YMaxus = AYMaxus;

  int driver = Detect, mode = 0;
  InitGraph(driver, mode, kDriverPath);
  int result = GraphResult();
  if (result != grOk) {
    // Whatever the program wrote before stays ahead of the message.
    TText::CloseAllForExit();
    TText out;
    out.AssignStdout();
    out.WriteLn("Graphics error:" + GraphErrorMsg(result));
    out.Close();
    Halt(1, "");
  }
  XMax = CheckRange16(GetMaxX());
  YMax = CheckRange16(GetMaxY());

  XFact = static_cast<double>(XMax - 2 * XMargin) / (XMaxus - XMinus);
  YFact = static_cast<double>(YMax - 2 * YMargin) / (YMaxus - YMinus);
  if (Equal) {
    if (XFact > YFact) {
      XFact = YFact;
      std::int64_t R = RoundAway((XMaxus - XMinus) * XFact);
      XMargin = CheckRange16((XMax - R) / 2);
    } else {
      YFact = XFact;
      std::int64_t R = RoundAway((YMaxus - YMinus) * YFact);
      YMargin = CheckRange16((YMax - R) / 2);
    }
  }
  MouseInit(0, 0, XMax, YMax);
  SetTextJustify(CenterText, CenterText);
  SetTextStyle(SimplexFont, HorizDir, 1);
  GlTextSpX = 0;
  GlTextSpY = 0;
}

void GraphDone() { CloseGraph(); }

void Clear() { ClearDevice(); }

void Title(std::string_view Text) {
  Strip(0, YMargin - ArrowLength, (YMargin - ArrowLength) / 2, Text);
}

void TitleBottom(std::string_view Text) {
  Strip(YMax - YMargin + LegendHeight, YMax, (YMargin - LegendHeight) / 2, Text);
}

std::int16_t IX(double XUs) { return Round16((XUs - XMinus) * XFact + XMargin); }
std::int16_t IY(double YUs) { return Round16((YMax - YMargin) - (YUs - YMinus) * YFact); }
double RX(std::int16_t X) { return (X - XMargin) / XFact + XMinus; }
double RY(std::int16_t Y) { return (YMax - YMargin - Y) / YFact + YMinus; }

void Move(double XUs, double YUs) {
  int X = IX(XUs);
  MoveTo(X, IY(YUs));
}
void Draw(double XUs, double YUs) {
  int X = IX(XUs);
  LineTo(X, IY(YUs));
}

namespace {
void SetLine(int Style, int Thickness) {
  LineSettingsType L{};
  GetLineSettings(L);
  SetLineStyle(Style < 0 ? L.linestyle : Style, L.upattern, Thickness < 0 ? L.thickness : Thickness);
}
}  // namespace

void ThinLines() { SetLine(-1, NormWidth); }
void ThickLines() { SetLine(-1, ThickWidth); }
void SolidLines() { SetLine(SolidLn, -1); }
void DashedLines() { SetLine(DashedLn, -1); }

void Color(std::uint16_t C) {
  SetColor(C);
  FillSettingsType F{};
  GetFillSettings(F);
  SetFillStyle(F.pattern, C);
}

void BkColor(std::uint16_t C) { SetBkColor(C); }

void Point(std::int16_t Radius, bool Fill) {
  if (Radius < 0) RunError(rt::kRangeCheck);
  int X = GetX(), Y = GetY();
  if (Fill)
    FillEllipse(X, Y, Radius, Radius);
  else
    Circle(X, Y, Radius);
  MoveTo(X, Y);
}

void DrawLine(double A, double B, double C) {
  if (A == 0 && B == 0) return;  // no line: nothing to draw
  if (A == 0) {
    Move(XMinus, C / B);
    Draw(XMaxus, C / B);
    return;
  }
  if (B == 0) {
    Move(C / A, YMaxus);
    Draw(C / A, YMinus);
    return;
  }
  const double cand[4][2] = {{XMinus, (C - A * XMinus) / B},
                             {XMaxus, (C - A * XMaxus) / B},
                             {(C - B * YMinus) / A, YMinus},
                             {(C - B * YMaxus) / A, YMaxus}};
  bool first = true;
  for (const auto& P : cand) {
    if (!(XMinus <= P[0] && P[0] <= XMaxus && YMinus <= P[1] && P[1] <= YMaxus)) continue;
    if (first)
      Move(P[0], P[1]);
    else
      Draw(P[0], P[1]);
    first = false;
  }
}

void GlText(std::string_view Text) {
  int X = GetX(), Y = GetY();
  TextSettingsType T{};
  GetTextSettings(T);
  int DX = -(T.horiz - 1) * GlTextSpX * T.charsize;
  int DY = (T.vert - 1) * GlTextSpY * T.charsize;
  OutTextXY(X + DX, Y + DY, ShortText(Text));
  MoveTo(X, Y);
}

void GlTextSp(std::uint8_t XSp, std::uint8_t YSp) {
  GlTextSpX = XSp;
  GlTextSpY = YSp;
}

void MouseInit(std::int16_t XLo, std::int16_t YLo, std::int16_t XHi, std::int16_t YHi) {
  if (XLo < 0 || YLo < 0 || XHi < 0 || YHi < 0) RunError(rt::kRangeCheck);
  TRegisters R;
  R.AX = 0;
  MouseIntr(R);
  if (R.AX == 0) return;
  MouseInstalled = true;
  R = TRegisters{};
  R.AX = 7;
  R.CX = static_cast<std::uint16_t>(XLo);
  R.DX = static_cast<std::uint16_t>(XHi);
  MouseIntr(R);
  R = TRegisters{};
  R.AX = 8;
  R.CX = static_cast<std::uint16_t>(YLo);
  R.DX = static_cast<std::uint16_t>(YHi);
  MouseIntr(R);
}
