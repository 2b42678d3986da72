// Shared state of the graphics library's source files (not a public header).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "graphics/graph.h"
#include "graphics/raster.h"

namespace graph_detail {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The 16 EGA colours as 0xRRGGBB.
extern const std::array<std::uint32_t, 16> kPalette;

// The 640 x 480 surface of palette indices, row by row. A fill of the whole
// surface is only noted: its bytes are written when something next reads the
// surface or draws on it. A picture begins with such a fill, and a stored
// picture often replaces it whole right away (the grid of the batch's next
// record), so the fill is never written at all.
//
// A copy (a snapshot's surface) gets an identity of its own. The surface
// remembers the copy its bytes last equalled and the pixels drawn since, row
// by row; putting that copy back writes only those pixels again. So whoever
// writes the bytes notes what it set: a canvas from Writable with its row
// notes (Canvas() in graph.cpp), or NoteRows.
class TSurface {
 public:
  static constexpr std::size_t kSize = static_cast<std::size_t>(kWidth) * kHeight;

  TSurface() { ForgetDrawn(); }
  TSurface(const TSurface& Other);
  // A pending fill is copied as such; otherwise the bytes.
  TSurface& operator=(const TSurface& Other);
  // Every pixel the same, by content (a pending fill against bytes too).
  bool operator==(const TSurface& Other) const;

  void Fill(std::uint8_t Color) { Pending_ = Color; }
  std::uint8_t At(std::size_t I) const { return Pending_ >= 0 ? static_cast<std::uint8_t>(Pending_) : Bytes_[I]; }
  // The bytes for reading (a pending fill written first).
  const std::uint8_t* Bytes() const {
    Settle();
    return Bytes_.data();
  }
  // The bytes for drawing: the writer notes every pixel it sets, in RowLo and
  // RowHi (see raster::TCanvas) or with NoteRows.
  std::uint8_t* Writable() {
    Settle();
    return Bytes_.data();
  }
  std::int16_t* RowLo() { return Lo_.data(); }
  std::int16_t* RowHi() { return Hi_.data(); }
  // Columns X1..X2 of rows Y1..Y2 set (all within the surface).
  void NoteRows(int Y1, int Y2, int X1, int X2);
  // Copy is a copy of this surface just made: the bytes are the same now.
  void SameAs(const TSurface& Copy);

 private:
  void Settle() const;
  void ForgetDrawn() const;

  mutable std::array<std::uint8_t, kSize> Bytes_{};
  mutable int Pending_ = -1;  // the colour of every pixel, not yet written; -1 none
  std::uint64_t Id_ = 0;      // a copy's identity (0: not a copy)
  mutable std::uint64_t Base_ = 0;  // the copy the bytes equal but for the pixels noted (0: none)
  mutable std::array<std::int16_t, kHeight> Lo_{}, Hi_{};  // per row, the columns set since (Lo > Hi: none)
};

// Every setting of the library: the whole state but the surface.
struct TSettings {
  bool Open = false;
  bool Dirty = true;
  int Result = grOk;
  std::string ResultDetail;  // extra words for GraphErrorMsg of the last failure
  std::string FontDir;
  // Viewport in screen pixels, inclusive; Clip limits drawing to it.
  int VX1 = 0, VY1 = 0, VX2 = kWidth - 1, VY2 = kHeight - 1;
  bool Clip = true;
  int Color = White;
  int BkColor = Black;
  LineSettingsType Line{SolidLn, 0xFFFF, NormWidth};
  FillSettingsType Fill{SolidFill, White};
  TextSettingsType Text{DefaultFont, HorizDir, 1, LeftText, TopText};
  int PenX = 0, PenY = 0;  // relative to the viewport
};

// A field added here or to TSettings joins SameState in graph_snapshot.cpp.
struct TState : TSettings {
  TSurface Pixels;
};

// The one state of the library (defined in graph.cpp).
extern TState g_state;
inline TState& State() { return g_state; }

// The surface as the rasterisers see it: the viewport's origin and its
// drawable box (the viewport when clipping, always within the screen).
raster::TCanvas Canvas();

// The drawable box in viewport coordinates (the viewport when clipping, always
// within the screen); empty when x1 > x2 or y1 > y2.
void ClipBox(int& x1, int& y1, int& x2, int& y2);

// A thin solid line in viewport coordinates (used by the stroked font).
void ThinLine(int x1, int y1, int x2, int y2, int color);
// The pixels ThinLine sets for a line between points near the origin, unclipped,
// appended to out.
void ThinLinePixels(int x1, int y1, int x2, int y2, std::vector<std::pair<int, int>>& out);

// Text: loads the stroked font of SetTextStyle (false when it cannot be read),
// measures and draws text in the current text settings.
bool LoadStrokedFont(int Font);
void DrawText(int x, int y, const std::string& Text);
int MeasureTextWidth(const std::string& Text);
int MeasureTextHeight(const std::string& Text);
// Text is drawn from cached per-glyph pixel masks, and thin solid lines inside
// the clip box straight into the surface. With SpeedTricks().DrawingShortcuts
// off both are drawn the plain way instead, which they must agree with pixel
// for pixel: stroked
// text stroke by stroke, bitmap text cell by cell, every line pixel by pixel
// through the clipping walk (for tests that compare the two, and for
// bench/graph_bench, which measures both). The masks pay: a title is drawn
// about 14x faster in the stroked font and 8x in the bitmap font, a tick label
// 16x and 8x (graph_bench, one core; the lines' straight path included).
bool PlainDrawing();  // !SpeedTricks().DrawingShortcuts

// The window (graph_window.cpp): opens it on the video driver that
// SDL_VIDEODRIVER names, or on an X11 or Wayland display; false, with the
// reason in Why, when no window can be shown. Closing is safe when closed.
// An open window is reused (it keeps its size and place) unless the video
// choice in the environment changed. Closing leaves the window on the screen
// with its last picture for the next task; destroying takes it down (at exit).
bool OpenGraphWindow(std::string& Why);
// True while the window is open unseen (under the dummy driver, without SDL):
// no one can see the picture, so lines, shapes and text are not drawn; the
// settings, the pen and the statuses of the calls stay as they would be.
bool GraphWindowUnseen();
void CloseGraphWindow();
void DestroyGraphWindow();
// Called when the connection to the display broke: from then on nothing calls
// into it (taking the window down is left to the end of the process).
void MarkGraphWindowLost();
// The X11 side (graph_x11.cpp): a broken connection, or the window (its X id)
// destroyed from outside, ends the program like a closed window (status 255).
// Connection is the window's Display.
void WatchX11Window(void* Connection, unsigned long Window);
void UnwatchX11Window();
// Sets the watched window's title as UTF-8 (_NET_WM_NAME and WM_NAME); false
// when no X11 window is watched.
bool SetX11WindowTitle(const std::string& Title);

}  // namespace graph_detail
