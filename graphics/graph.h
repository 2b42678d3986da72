// BGI-style graphics library of the platform: a 640 x 480 surface with the
// 16-colour palette that we draw into ourselves (tests read its pixels without
// any video driver), shown in a resizable SDL2 window scaled with a fixed
// logical size. Coordinates are pixels, row 0 at the top.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Error codes of GraphResult (BGI numbering).
enum : int {
  grOk = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grFileNotFound = -3,
  grInvalidDriver = -4,
  grNoLoadMem = -5,
  grError = -11,
  grFontNotFound = -8,
  grInvalidFont = -13,
  grInvalidFontNum = -14,
};
// The colours of the 16-colour palette that the system draws with (BGI
// numbering; the palette index is the value).
enum : int { Black = 0, LightGray = 7, DarkGray = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11, Yellow = 14,
             White = 15 };
enum : int { Detect = 0 };
enum : int { SolidLn = 0, DottedLn = 1, CenterLn = 2, DashedLn = 3, UserBitLn = 4 };
enum : int { NormWidth = 1, ThickWidth = 3 };
enum : int { EmptyFill = 0, SolidFill = 1, LineFill = 2, LtSlashFill = 3, SlashFill = 4, BkSlashFill = 5,
             LtBkSlashFill = 6, HatchFill = 7, XHatchFill = 8, InterleaveFill = 9, WideDotFill = 10,
             CloseDotFill = 11, UserFill = 12 };
enum : int { LeftText = 0, CenterText = 1, RightText = 2 };
enum : int { BottomText = 0, TopText = 2 };
enum : int { DefaultFont = 0, TriplexFont = 1, SmallFont = 2, SansSerifFont = 3, GothicFont = 4,
             SimplexFont = 6 };
enum : int { HorizDir = 0, VertDir = 1 };

struct PointType { int x, y; };
struct LineSettingsType { int linestyle; unsigned upattern; int thickness; };
struct FillSettingsType { int pattern; int color; };
struct TextSettingsType { int font; int direction; int charsize; int horiz; int vert; };

// Opens the window (driver Detect). On a real display (X11 or Wayland) the
// window is shown; under SDL_VIDEODRIVER=dummy it opens unseen; where no video
// driver can start, GraphResult reports grNotDetected. The driver path is where
// stroked-font files are looked for ("" = the system's hershey-fonts folder).
void InitGraph(int& GraphDriver, int& GraphMode, const std::string& PathToDriver);
int GraphResult();  // the last error code, reset to grOk by the call
std::string GraphErrorMsg(int ErrorCode);
int GetMaxX();  // 639
int GetMaxY();  // 479
void CloseGraph();
bool GraphIsOpen();

// Library state, as BGI keeps it. Bad arguments are refused with grError.
// The pen is kept relative to the viewport; unlike BGI, SetViewPort and
// ClearViewPort leave it where it is (ClearDevice moves it to 0,0).
// ClearDevice and ClearViewPort fill with the background colour's index.
void ClearDevice();
void SetViewPort(int x1, int y1, int x2, int y2, bool Clip);
void ClearViewPort();
void SetBkColor(int Color);
void SetColor(int Color);
int GetColor();
void SetLineStyle(int LineStyle, unsigned Pattern, int Thickness);
void GetLineSettings(LineSettingsType& L);
void SetFillStyle(int Pattern, int Color);
void GetFillSettings(FillSettingsType& F);
void SetTextJustify(int Horiz, int Vert);
void SetTextStyle(int Font, int Direction, int CharSize);
void GetTextSettings(TextSettingsType& T);
void OutTextXY(int x, int y, const std::string& Text);  // bytes; 0xF3 is drawn as <=
void MoveTo(int x, int y);
void LineTo(int x, int y);
void Line(int x1, int y1, int x2, int y2);
int GetX();
int GetY();
// Circle: outline in the drawing colour and line thickness (style ignored).
// FillEllipse: inside in the fill pattern (its set pixels in the fill colour,
// the others in the background colour; patterns are aligned to the screen), border
// thin in the drawing colour. Radii 0..32767. FillPoly: the polygon closed,
// filled, and outlined with the current line settings.
void Circle(int x, int y, int Radius);
void FillEllipse(int x, int y, int XRadius, int YRadius);
void FillPoly(int NumPoints, const PointType* Points);
int GetPixel(int x, int y);  // palette index at a screen pixel (0 outside the screen)
void PutPixel(int x, int y, int Color);  // viewport coordinates, clipped
// Size in pixels of the text in the current text style (the box that
// justification places: capitals' top to baseline for stroked fonts).
int TextWidth(const std::string& Text);
int TextHeight(const std::string& Text);

// Beyond BGI: the window.
// Sets the title of the window (the program's name); call before InitGraph.
void SetWindowTitle(const std::string& Title);
// Names what the window asks about in the window's title, after the program's
// name and a dash ("probeview — point (4, 0)"); "" shows the plain name again.
// CloseGraph and InitGraph clear it.
void SetWindowCaption(const std::string& Caption);
// The window shows the palette's colours that carry meaning (light blue,
// light green, light cyan, yellow) in colours that people with red-green
// colour blindness tell apart; the surface keeps the palette's indices, so
// every picture is the same but for the colours shown. Off at the start.
void UseColourBlindPalette(bool On);
bool ColourBlindPaletteInUse();
// The caption set last ("" none).
std::string WindowCaption();
// The title the window shows (UTF-8).
std::string WindowTitle();
// Shows the surface in the window if it changed since it was last shown;
// nothing under the dummy driver, where no one can see it.
void PresentSurface();
// Between tasks, while graphics is closed and its window stays on the screen:
// runs <Draw> on a copy of the last picture (graphics counts as open for it)
// and shows the outcome in the window. Afterwards the surface and every
// setting are as they were: the picture itself does not change. Nothing
// happens while graphics is open, without a window, or under the dummy driver.
void DrawOverLastPicture(const std::function<void()>& Draw);
