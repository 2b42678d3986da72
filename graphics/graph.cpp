// The BGI-style graphics library: its state (viewport, colours, line, fill
// and text settings, the pen) and the drawing operations of graph.h.
//
// Everything is drawn into our own 640 x 480 surface of palette indices by
// the rasterisers of raster.h; the window (graph_window.cpp) only shows that
// surface, so drawing never depends on a video driver.
#include "graphics/graph.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/RunError.h"
#include "numbers/SpeedTricks.h"
#include "graphics/graph_internal.h"
#include "graphics/raster.h"

namespace graph_detail {

const std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

TState g_state;

namespace {
// Source of copy identities: it is pre-incremented, so every copy's Id_ is nonzero and 0 keeps
// meaning not a copy.
std::uint64_t g_lastCopyId = 0;
}  // namespace

// A pending fill is the whole content, so stale bytes are not copied. Base_ stays 0, and the
// source learns that its bytes equal this copy only through SameAs.
TSurface::TSurface(const TSurface& Other) : Pending_(Other.Pending_), Id_(++g_lastCopyId) {
  if (Pending_ < 0) Bytes_ = Other.Bytes_;
  ForgetDrawn();
}

TSurface& TSurface::operator=(const TSurface& Other) {
  if (this == &Other) return *this;
  Pending_ = Other.Pending_;
  // Settle overwrites every byte before anything reads them, so copying them here would be wasted
  // work.
  if (Pending_ >= 0) return *this;  // the bytes, and what is known of them, stay
  // Base_ names Other only after an assignment from it or a SameAs. A stroke over columns 5..7 of
  // one row then costs 3 copied bytes instead of all 307200.
  if (Other.Id_ != 0 && Base_ == Other.Id_) {
    // Only the pixels drawn since the bytes equalled Other.
    for (std::size_t y = 0; y < static_cast<std::size_t>(kHeight); ++y) {
      // Lo > Hi marks a row untouched since the notes were last cleared.
      if (Lo_[y] > Hi_[y]) continue;
      const std::size_t at = y * kWidth + static_cast<std::size_t>(Lo_[y]);
      std::copy_n(Other.Bytes_.begin() + static_cast<std::ptrdiff_t>(at), Hi_[y] - Lo_[y] + 1,
                  Bytes_.begin() + static_cast<std::ptrdiff_t>(at));
    }
  } else {
    Bytes_ = Other.Bytes_;
  }
  // The bytes now equal Other, so it becomes the base (0 when Other is not a copy) and the notes
  // start afresh.
  Base_ = Other.Id_;
  ForgetDrawn();
  return *this;
}

bool TSurface::operator==(const TSurface& Other) const {
  if (Pending_ >= 0 && Other.Pending_ >= 0) return Pending_ == Other.Pending_;
  if (Pending_ < 0 && Other.Pending_ < 0) return Bytes_ == Other.Bytes_;
  // Mixed case: the two are equal only if every byte of the drawn surface holds the pending
  // colour, so a surface blackened byte by byte equals a pending black fill.
  const TSurface& Filled = Pending_ >= 0 ? *this : Other;
  const TSurface& Drawn = Pending_ >= 0 ? Other : *this;
  const auto Color = static_cast<std::uint8_t>(Filled.Pending_);
  return std::all_of(Drawn.Bytes_.begin(), Drawn.Bytes_.end(), [Color](std::uint8_t B) { return B == Color; });
}

// Widens each row's span instead of replacing it. Noting columns 5..7 and then 20..22 of a row
// leaves 5..22, so a restore also copies the unchanged pixels between. Indices are not checked.
void TSurface::NoteRows(int Y1, int Y2, int X1, int X2) {
  for (int y = Y1; y <= Y2; ++y) {
    const auto Y = static_cast<std::size_t>(y);
    Lo_[Y] = std::min(Lo_[Y], static_cast<std::int16_t>(X1));
    Hi_[Y] = std::max(Hi_[Y], static_cast<std::int16_t>(X2));
  }
}

// With a pending fill on either side the bytes are not the content, so no base is recorded and a
// later restore copies everything.
void TSurface::SameAs(const TSurface& Copy) {
  if (Pending_ >= 0 || Copy.Pending_ >= 0) return;
  Base_ = Copy.Id_;
  ForgetDrawn();
}

// Const so that reading through Bytes() can write the pending fill, which is why those members are
// mutable.
void TSurface::Settle() const {
  if (Pending_ < 0) return;
  Bytes_.fill(static_cast<std::uint8_t>(Pending_));
  Pending_ = -1;
  Base_ = 0;  // every byte written
}

// Lo at kWidth and Hi at -1 make every row empty, so the first min and max in NoteRows set both
// ends.
void TSurface::ForgetDrawn() const {
  Lo_.fill(static_cast<std::int16_t>(kWidth));
  Hi_.fill(-1);
}

// Writable settles any pending fill before the pointer is handed out. The box is in viewport
// coordinates. For viewport (100,50)-(299,149) with clipping, X1 = max(-100, 0) = 0 and X2 =
// min(539, 199) = 199; without clipping it is -100..539.
raster::TCanvas Canvas() {
  TState& s = State();
  raster::TCanvas c;
  c.Pixels = s.Pixels.Writable();
  c.RowLo = s.Pixels.RowLo();
  c.RowHi = s.Pixels.RowHi();
  c.Width = kWidth;
  c.Height = kHeight;
  c.OX = s.VX1;
  c.OY = s.VY1;
  c.X1 = -s.VX1;
  c.Y1 = -s.VY1;
  c.X2 = kWidth - 1 - s.VX1;
  c.Y2 = kHeight - 1 - s.VY1;
  if (s.Clip) {
    c.X1 = std::max(c.X1, 0);
    c.Y1 = std::max(c.Y1, 0);
    c.X2 = std::min(c.X2, s.VX2 - s.VX1);
    c.Y2 = std::min(c.Y2, s.VY2 - s.VY1);
  }
  return c;
}

void ClipBox(int& x1, int& y1, int& x2, int& y2) {
  const raster::TCanvas c = Canvas();
  x1 = c.X1;
  y1 = c.Y1;
  x2 = c.X2;
  y2 = c.Y2;
}

bool PlainDrawing() { return !SpeedTricks().DrawingShortcuts; }

// Pattern 0xFFFF sets every pixel of the line, in normal width.
void ThinLine(int x1, int y1, int x2, int y2, int color) {
  raster::TCanvas c = Canvas();
  raster::Line(c, x1, y1, x2, y2, color, 0xFFFF, NormWidth, PlainDrawing());
  if (c.Touched) State().Dirty = true;
}

void ThinLinePixels(int x1, int y1, int x2, int y2, std::vector<std::pair<int, int>>& out) {
  raster::LinePixels(x1, y1, x2, y2, out);
}

}  // namespace graph_detail

using namespace graph_detail;

namespace {

constexpr const char* kDefaultFontDir = "/usr/share/hershey-fonts";
constexpr int kMaxRadius = 32767;  // radii stay in BGI's 16-bit range

// Marks the call as failing with grNoInitGraph; callers then return without touching the surface
// or the settings.
bool RequireOpen() {
  if (State().Open) return true;
  State().Result = grNoInitGraph;
  return false;
}

// Registered by InitGraph for a run-error exit: it destroys the window instead of leaving it up as
// CloseGraph does.
void ExitHook() {
  DestroyGraphWindow();
  State().Open = false;
}

raster::TFill CurrentFill() {
  const TState& s = State();
  return raster::TFill{s.Fill.pattern, s.Fill.color, s.BkColor};
}

// Marks the surface changed when the canvas was drawn on.
void MarkDrawn(const raster::TCanvas& c) {
  if (c.Touched) State().Dirty = true;
}

// Draws in the current colour, line style, user pattern and thickness; the lines of LineTo and
// Line come through here.
void StyledLine(int x1, int y1, int x2, int y2) {
  const TState& s = State();
  raster::TCanvas c = Canvas();
  raster::Line(c, x1, y1, x2, y2, s.Color, raster::LinePattern(s.Line.linestyle, s.Line.upattern),
               s.Line.thickness, PlainDrawing());
  MarkDrawn(c);
}

}  // namespace

// ---- opening and closing ----

void InitGraph(int& GraphDriver, int& GraphMode, const std::string& PathToDriver) {
  // Static flag, so the exit hook is registered once however often InitGraph runs.
  static bool hooked = false;
  if (!hooked) {
    AtRunErrorExit(ExitHook);
    hooked = true;
  }
  if (State().Open) CloseGraph();
  TState& s = State();
  // Every setting back to its default, the surface black (in place: the
  // surface is neither made again nor put on the stack).
  static_cast<TSettings&>(s) = TSettings{};
  s.Pixels.Fill(Black);
  s.FontDir = PathToDriver.empty() ? std::string(kDefaultFontDir) : PathToDriver;
  std::string why;
  // On failure the settings are already reset and Open stays false, so later drawing calls fail
  // with grNoInitGraph; GraphMode is left unchanged.
  if (!OpenGraphWindow(why)) {
    s.Result = grNotDetected;
    s.ResultDetail = why;
    GraphDriver = grNotDetected;
    return;
  }
  s.Open = true;
  s.Result = grOk;
  GraphDriver = 9;  // VGA
  GraphMode = 2;    // VGAHi, 640 x 480 x 16
}

// Reading the result clears it, so a second call returns grOk unless another call failed in
// between.
int GraphResult() {
  const int r = State().Result;
  State().Result = grOk;
  return r;
}

std::string GraphErrorMsg(int ErrorCode) {
  std::string msg;
  switch (ErrorCode) {
    case grOk: return "No error";
    case grNoInitGraph: msg = "(BGI) graphics not installed"; break;
    case grNotDetected: msg = "Graphics hardware not detected"; break;
    case grFileNotFound: msg = "Device driver file not found"; break;
    case grInvalidDriver: msg = "Invalid device driver file"; break;
    case grNoLoadMem: msg = "Not enough memory to load driver"; break;
    case grFontNotFound: msg = "Font file not found"; break;
    case grInvalidFont: msg = "Invalid font file"; break;
    case grInvalidFontNum: msg = "Invalid font number"; break;
    case grError: msg = "Graphics error"; break;
    default: return "Graphics error (" + std::to_string(ErrorCode) + ")";
  }
  // The window's reason is appended only for grNotDetected; it lasts until the next InitGraph
  // resets the settings.
  if (!State().ResultDetail.empty() && ErrorCode == grNotDetected)
    msg += ": " + State().ResultDetail;
  return msg;
}

int GetMaxX() { return kWidth - 1; }
int GetMaxY() { return kHeight - 1; }

void CloseGraph() {
  CloseGraphWindow();
  State().Open = false;
}

bool GraphIsOpen() { return State().Open; }

// ---- state ----

void ClearDevice() {
  if (!RequireOpen()) return;
  TState& s = State();
  // Clears the whole surface, whatever the viewport, as a pending fill; the viewport itself stays.
  s.Pixels.Fill(static_cast<std::uint8_t>(s.BkColor));
  s.Dirty = true;
  s.PenX = s.PenY = 0;
}

void SetViewPort(int x1, int y1, int x2, int y2, bool Clip) {
  if (!RequireOpen()) return;
  TState& s = State();
  // The viewport must lie on the screen with its corners in order; one pixel wide or high (x1 ==
  // x2) is allowed. A refused call keeps the old viewport.
  if (x1 < 0 || y1 < 0 || x2 > GetMaxX() || y2 > GetMaxY() || x1 > x2 || y1 > y2) {
    s.Result = grError;
    return;
  }
  // Unlike BGI the pen keeps its (viewport-relative) position, so a title
  // written into a strip does not move the pen of the plot.
  s.VX1 = x1;
  s.VY1 = y1;
  s.VX2 = x2;
  s.VY2 = y2;
  s.Clip = Clip;
}

void ClearViewPort() {
  if (!RequireOpen() || GraphWindowUnseen()) return;
  TState& s = State();
  const auto Bk = static_cast<std::uint8_t>(s.BkColor);
  // A full-screen viewport can use the cheap pending fill; a smaller one writes its rows directly.
  if (s.VX1 == 0 && s.VY1 == 0 && s.VX2 == kWidth - 1 && s.VY2 == kHeight - 1) {
    s.Pixels.Fill(Bk);
  } else {
    std::uint8_t* const Px = s.Pixels.Writable();
    for (int y = s.VY1; y <= s.VY2; ++y)
      std::fill_n(Px + static_cast<std::ptrdiff_t>(y) * kWidth + s.VX1, s.VX2 - s.VX1 + 1, Bk);
    // Bytes written outside a canvas must be noted, or assigning a snapshot back would skip them
    // and leave the cleared area.
    s.Pixels.NoteRows(s.VY1, s.VY2, s.VX1, s.VX2);
  }
  s.Dirty = true;
}

void SetBkColor(int Color) {
  if (Color < 0 || Color > 15) {
    State().Result = grError;
    return;
  }
  State().BkColor = Color;
}

void SetColor(int Color) {
  if (Color < 0 || Color > 15) {
    State().Result = grError;
    return;
  }
  State().Color = Color;
}

int GetColor() { return State().Color; }

void SetLineStyle(int LineStyle, unsigned Pattern, int Thickness) {
  // The thickness must be exactly 1 or 3, so 2 is refused; the pattern is stored whatever the
  // style.
  if (LineStyle < SolidLn || LineStyle > UserBitLn || (Thickness != NormWidth && Thickness != ThickWidth)) {
    State().Result = grError;
    return;
  }
  State().Line = LineSettingsType{LineStyle, Pattern, Thickness};
}

void GetLineSettings(LineSettingsType& L) { L = State().Line; }

void SetFillStyle(int Pattern, int Color) {
  if (Pattern < 0 || Pattern > 12 || Color < 0 || Color > 15) {
    State().Result = grError;
    return;
  }
  State().Fill = FillSettingsType{Pattern, Color};
}

void GetFillSettings(FillSettingsType& F) { F = State().Fill; }

void SetTextJustify(int Horiz, int Vert) {
  if (Horiz < LeftText || Horiz > RightText || Vert < BottomText || Vert > TopText) {
    State().Result = grError;
    return;
  }
  State().Text.horiz = Horiz;
  State().Text.vert = Vert;
}

void SetTextStyle(int Font, int Direction, int CharSize) {
  TState& s = State();
  // Needs no open graphics. Any direction but VertDir becomes HorizDir, and the size is clamped: 0
  // gives 1, 12 gives 10. A font that fails to load sets no error code.
  s.Text.direction = Direction == VertDir ? VertDir : HorizDir;
  s.Text.charsize = std::clamp(CharSize, 1, 10);
  if (Font == DefaultFont) {
    s.Text.font = DefaultFont;
  } else if (LoadStrokedFont(Font)) {
    s.Text.font = Font;
  } else {
    s.Text.font = DefaultFont;  // as BGI: the bitmap font stays
  }
}

void GetTextSettings(TextSettingsType& T) { T = State().Text; }

void OutTextXY(int x, int y, const std::string& Text) {
  if (!RequireOpen() || GraphWindowUnseen()) return;
  DrawText(x, y, Text);
}

int TextWidth(const std::string& Text) { return MeasureTextWidth(Text); }
int TextHeight(const std::string& Text) { return MeasureTextHeight(Text); }

// ---- pen and shapes ----

void MoveTo(int x, int y) {
  State().PenX = x;
  State().PenY = y;
}

void LineTo(int x, int y) {
  if (!RequireOpen()) return;
  TState& s = State();
  // Under an unseen window nothing is drawn, but the pen still moves, so later LineTo calls start
  // where they would have.
  if (!GraphWindowUnseen()) StyledLine(s.PenX, s.PenY, x, y);
  s.PenX = x;
  s.PenY = y;
}

void Line(int x1, int y1, int x2, int y2) {
  if (!RequireOpen() || GraphWindowUnseen()) return;
  StyledLine(x1, y1, x2, y2);
}

int GetX() { return State().PenX; }
int GetY() { return State().PenY; }

void PutPixel(int x, int y, int Color) {
  if (!RequireOpen() || GraphWindowUnseen()) return;
  raster::TCanvas c = Canvas();
  c.Put(x, y, Color);
  MarkDrawn(c);
}

void Circle(int x, int y, int Radius) {
  if (!RequireOpen()) return;
  // Radii are checked before the unseen-window test, so the dummy driver reports the same grError
  // as a seen window.
  if (Radius < 0 || Radius > kMaxRadius) {
    State().Result = grError;
    return;
  }
  if (GraphWindowUnseen()) return;
  raster::TCanvas c = Canvas();
  raster::EllipseOutline(c, x, y, Radius, Radius, State().Color, State().Line.thickness);
  MarkDrawn(c);
}

void FillEllipse(int x, int y, int XRadius, int YRadius) {
  if (!RequireOpen()) return;
  if (XRadius < 0 || YRadius < 0 || XRadius > kMaxRadius || YRadius > kMaxRadius) {
    State().Result = grError;
    return;
  }
  if (GraphWindowUnseen()) return;
  raster::TCanvas c = Canvas();
  raster::FillEllipse(c, x, y, XRadius, YRadius, CurrentFill(), State().Color);
  MarkDrawn(c);
}

void FillPoly(int NumPoints, const PointType* Points) {
  if (!RequireOpen()) return;
  // A single point is accepted; counts below 1 and a null array are refused.
  if (NumPoints < 1 || !Points) {
    State().Result = grError;
    return;
  }
  if (GraphWindowUnseen()) return;
  std::vector<raster::TPixel> pts(static_cast<std::size_t>(NumPoints));
  for (std::size_t i = 0; i < pts.size(); ++i) pts[i] = {Points[i].x, Points[i].y};
  const TState& s = State();
  raster::TCanvas c = Canvas();
  raster::FillPolygon(c, pts.data(), NumPoints, CurrentFill(), s.Color,
                      raster::LinePattern(s.Line.linestyle, s.Line.upattern), s.Line.thickness, PlainDrawing());
  MarkDrawn(c);
}

int GetPixel(int x, int y) {
  // Works in screen coordinates, not the viewport's, with no open check; At reads a pending fill
  // without writing it.
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return 0;
  return State().Pixels.At(static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x));
}
