// Module gl: one plot window with world coordinates (real numbers, y growing
// upwards) over the BGI-style graphics library of graphics/graph.h; title
// strips, pen, lines, discs, axes, the lattice grid, and keyboard and mouse
// events delivered in world coordinates.
//
// The module keeps its state in the variables below: exactly one plot window
// exists at a time. Every GraphInit sets them afresh; they stay readable after
// GraphDone, and IX/IY/RX/RY keep using the last window's mapping.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

#include "numbers/NumText.h"

// ---------------------------------------------------------------------------
// Module state

extern std::int16_t XMargin;       // pixels left of and right of the plot area (50, or recomputed)
extern std::int16_t YMargin;       // pixels above and below the plot area (60, or recomputed)
extern std::int16_t ArrowLength;   // 11: axes reach this far past the plot area; gap below the top strip
extern std::int16_t LegendHeight;  // 40: the part of the bottom margin the bottom strip does not cover
extern bool MouseInstalled;        // a mouse service answered detection
extern double XFact, YFact;        // pixels per world unit along x and y
extern double XMinus, XMaxus;      // world x at the left and right edge of the plot area
extern double YMinus, YMaxus;      // world y at the bottom and top edge of the plot area
extern std::int16_t XMax, YMax;    // largest pixel column and row of the screen
extern std::uint8_t GlTextSpX, GlTextSpY;  // text gap of GlText, pixels per unit of character size

// ---------------------------------------------------------------------------
// Window and world coordinates

// Opens the window and maps [AXMinus, AXMaxus] x [AYMinus, AYMaxus] onto the
// plot area; with Equal both axes get the smaller scale and the plot area is
// centred along the other. A world extent of zero width (or height) becomes
// one unit wide, centred on the given value. When the window cannot be
// opened, "Graphics error:" and the library's message go to standard output
// and the program ends with exit code 1.
void GraphInit(double AXMinus, double AYMinus, double AXMaxus, double AYMaxus, bool Equal);
// Closes the window.
void GraphDone();
// Clears the whole screen to the background colour.
void Clear();
// Replace the top / bottom strip by the text, centred; the pen stays.
void Title(std::string_view Text);
void TitleBottom(std::string_view Text);

// World to pixel (rounded to the nearest, halves to even; a result outside the
// 16-bit range stops the program with run-time error 201) and back (exact).
std::int16_t IX(double XUs);
std::int16_t IY(double YUs);
double RX(std::int16_t X);
double RY(std::int16_t Y);

// The pen, in world coordinates.
void Move(double XUs, double YUs);
void Draw(double XUs, double YUs);

// Line settings: thickness 1 / 3 (style kept), style solid / dashed (thickness kept).
void ThinLines();
void ThickLines();
void SolidLines();
void DashedLines();
// Drawing and fill colour C (fill pattern kept).
void Color(std::uint16_t C);
// Background colour.
void BkColor(std::uint16_t C);
// At the pen: a filled disc (Fill) or a circle of Radius pixels; the pen stays.
// A negative radius stops the program with run-time error 201.
void Point(std::int16_t Radius, bool Fill);
// The part of the line A*x + B*y = C inside the world window (a horizontal
// line when A = 0, a vertical one when B = 0; nothing when both are 0).
void DrawLine(double A, double B, double C);
// Text at the pen, moved away from it by the text gap according to the
// current justification; the pen stays.
void GlText(std::string_view Text);
void GlTextSp(std::uint8_t XSp, std::uint8_t YSp);
// Detects the mouse service; when found sets MouseInstalled and the cursor ranges.
void MouseInit(std::int16_t XLo, std::int16_t YLo, std::int16_t XHi, std::int16_t YHi);

// ---------------------------------------------------------------------------
// Axes and grid

// Axes crossing at the world point (XUs, YUs), arrow heads, labelled ticks
// every XDelta / YDelta world units and MedNumberX - 1 / MedNumberY - 1 minor
// ticks between them; the ticks lie at XUs + k * XDelta, YUs + k * YDelta
// (k = +-1, +-2, ...) inside the window. Non-positive deltas draw no ticks;
// sub-interval counts below 1 count as 1. Ticks closer than a pixel share
// their tick line, and only the first of them may write its label: the cost
// follows the screen, not the number of ticks. A label that would share or
// touch a pixel column (x axis) or row (y axis) with a label already written
// on its axis is left out, its tick kept; the crossing point's values are
// written first, then the ticks' outwards from it, the positive side first.
void Axis(double XUs, double YUs, double XDelta, double YDelta, std::int16_t MedNumberX,
          std::int16_t MedNumberY);
// Axis(XUs, YUs, XDelta, YDelta, 1, 1), then a dot of radius 1 on every
// integer point of the window. Lattice points closer than a pixel share
// their dot: the cost follows the screen, not the grid.
void Grid(double XUs, double YUs, double XDelta, double YDelta);

// ---------------------------------------------------------------------------
// Events

// One input event: What 0 left button, 1 right button (X, Y: world point of
// the press), 2 key (Key: its character; X and Y are 0), 3 the window was
// closed while closes are only noted (graphics/input.h: TWindowClose).
struct TEvent {
  std::uint8_t What = 0;
  double X = 0;
  double Y = 0;
  char Key = 0;
};
enum : std::uint8_t { evLeftButton = 0, evRightButton = 1, evKey = 2, evClose = 3 };

// A set of 8-bit characters.
using TCharSet = std::bitset<256>;
// The set of the given characters, e.g. CharSet("qQ").
TCharSet CharSet(std::string_view Chars);
inline bool InSet(const TCharSet& S, char C) { return S[static_cast<unsigned char>(C)]; }

// Mouse service functions 1 (show cursor), 2 (hide cursor), 5 (press info).
void MouseOn();
void MouseOff();
void GetPressInfo(std::uint16_t Button, std::uint16_t& Stat, std::uint16_t& Count, std::uint16_t& Horiz,
                  std::uint16_t& Vert);
// Waits for the next event: a pending key first, then a left press, then a
// right press, then a noted close (evClose, again at every later call).
// Blocks without spinning while nothing is pending.
void WaitEvent(TEvent& Event);
// Waits until a key of KeySet is pressed, or the window is closed while
// closes are only noted; every other event is discarded. True for the key,
// false for the close.
bool Wait(const TCharSet& KeySet);
