// The BGI-style graphics library: state, window and the rasterisers.
//
// Everything is drawn into our own 640 x 480 surface of palette indices; the
// window (SDL2, software renderer) only shows that surface when PresentSurface
// is called, so drawing never depends on a video driver.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/RunError.h"
#include "platform/graph.h"
#include "platform/graph_internal.h"
#include "platform/graph_window.h"

#if defined(__SANITIZE_ADDRESS__)
// SDL's video subsystem on X11 opens a D-Bus connection (input methods,
// screensaver); libdbus keeps a buffer of its own until the process ends,
// which SDL_Quit does not free. Not ours to release: tell LeakSanitizer.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace graph_detail {

const std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

TState& State() {
  static TState s;
  return s;
}

}  // namespace graph_detail

using namespace graph_detail;

namespace {

constexpr const char* kDefaultFontDir = "/usr/share/hershey-fonts";
constexpr int kMaxRadius = 32767;  // radii stay in BGI's 16-bit range

// The line-style patterns of BGI, the first pixel of a line on the top bit.
unsigned PatternOf(const LineSettingsType& l) {
  switch (l.linestyle) {
    case DottedLn: return 0xCCCC;
    case CenterLn: return 0xF878;
    case DashedLn: return 0xF8F8;
    case UserBitLn: return l.upattern & 0xFFFF;
    default: return 0xFFFF;
  }
}

struct TWindow {
  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;
  SDL_Texture* Texture = nullptr;
  bool Real = false;  // on an X11 or Wayland display
  bool VideoUp = false;
  std::string Title;
  std::vector<std::uint32_t> Frame;
};

TWindow& Win() {
  static TWindow w;
  return w;
}

std::string ProgramName() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) {
    std::string path(buf, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
  }
  return "probe";
}

void TearDownWindow() {
  TWindow& w = Win();
  if (w.Texture) SDL_DestroyTexture(w.Texture);
  if (w.Renderer) SDL_DestroyRenderer(w.Renderer);
  if (w.Window) SDL_DestroyWindow(w.Window);
  w.Texture = nullptr;
  w.Renderer = nullptr;
  w.Window = nullptr;
  w.Real = false;
  if (w.VideoUp) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // With nothing else of SDL in use, end it all: SDL_Quit also lets go of
    // the D-Bus connection that the video subsystem opened.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
  w.VideoUp = false;
}

void ExitHook() {
  TearDownWindow();
  State().Open = false;
}

// Fails the detection with grNotDetected and a clear reason.
void NotDetected(const std::string& why) {
  TearDownWindow();
  State().Result = grNotDetected;
  State().ResultDetail = why;
}

bool OpenWindow() {
  TWindow& w = Win();
  // Leave SIGINT/SIGTERM to the keyboard service; render in software only.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  const auto unset = [](const char* var) {
    const char* v = std::getenv(var);
    return !v || !*v;
  };
  if (unset("SDL_VIDEODRIVER") && unset("DISPLAY") && unset("WAYLAND_DISPLAY")) {
    // Nothing to show a window on; do not let SDL probe the console's DRM device.
    NotDetected("no X11 or Wayland display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                "SDL_VIDEODRIVER=dummy runs without a display");
    return false;
  }
  // Unless a driver was chosen, only a real display counts: never fall back
  // to an offscreen or console driver that shows nothing.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, unset("SDL_VIDEODRIVER") ? "x11,wayland" : chosen);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    NotDetected(std::string("no X11 or Wayland display could be opened (") + SDL_GetError() +
                "); SDL_VIDEODRIVER=dummy runs without a display");
    return false;
  }
  w.VideoUp = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver ? driver : "";
  const bool dummy = name == "dummy" && chosen && std::strcmp(chosen, "dummy") == 0;
  if (name != "x11" && name != "wayland" && !dummy) {
    NotDetected("no X11 or Wayland display (video driver \"" + name +
                "\" shows no window); SDL_VIDEODRIVER=dummy runs without a display");
    return false;
  }
  w.Real = !dummy;
  if (w.Title.empty()) w.Title = ProgramName();
  const Uint32 flags = SDL_WINDOW_RESIZABLE | (dummy ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  w.Window = SDL_CreateWindow(w.Title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              kWidth, kHeight, flags);
  if (!w.Window) {
    NotDetected(std::string("the window could not be created (") + SDL_GetError() + ")");
    return false;
  }
  w.Renderer = SDL_CreateRenderer(w.Window, -1, SDL_RENDERER_SOFTWARE);
  if (w.Renderer) {
    SDL_RenderSetLogicalSize(w.Renderer, kWidth, kHeight);
    w.Texture = SDL_CreateTexture(w.Renderer, SDL_PIXELFORMAT_ARGB8888,
                                  SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
  }
  if (!w.Renderer || !w.Texture) {
    NotDetected(std::string("the software renderer could not start (") + SDL_GetError() + ")");
    return false;
  }
  w.Frame.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
  return true;
}

bool RequireOpen() {
  if (State().Open) return true;
  State().Result = grNoInitGraph;
  return false;
}

// i * minor / major rounded to the nearest integer, halves up, for
// 0 <= i, minor <= major < 2^33 (the products need more than 64 bits).
std::int64_t RoundedStep(std::int64_t i, std::int64_t minor, std::int64_t major) {
  // Below 2^31 the products fit 64 bits (2 * major^2 + major < 2^63).
  if (major < (std::int64_t{1} << 31)) return (2 * i * minor + major) / (2 * major);
  __extension__ using Wide = __int128;
  return static_cast<std::int64_t>((2 * static_cast<Wide>(i) * minor + major) / (2 * static_cast<Wide>(major)));
}

}  // namespace

namespace graph_detail {
void ClipBox(int& x1, int& y1, int& x2, int& y2) {
  const TState& s = State();
  x1 = -s.VX1;
  y1 = -s.VY1;
  x2 = kWidth - 1 - s.VX1;
  y2 = kHeight - 1 - s.VY1;
  if (s.Clip) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, s.VX2 - s.VX1);
    y2 = std::min(y2, s.VY2 - s.VY1);
  }
}
}  // namespace graph_detail

namespace {

// Bresenham's line in viewport coordinates, written as the equivalent DDA so
// that the part inside the clip box can be walked alone: at step i along the
// major axis the minor coordinate is the start's plus i*minor/major rounded to
// the nearest integer (halves away from the start). The end with the smaller
// major coordinate is taken as the start, so a line covers the same pixels in
// both directions (mirror-symmetric shapes stay symmetric). The pattern's bit
// for the k-th pixel from the given first point is bit 15 - k mod 16; a
// thickness of 3 adds the neighbours across the major axis, as BGI does.
// Only the pixels inside the box bx1..bx2 x by1..by2 are handed to Put.
template <class PutFn>
void WalkLine(int x1, int y1, int x2, int y2, unsigned pattern, int thickness, int bx1, int by1, int bx2,
              int by2, PutFn Put) {
  const bool xMajorGiven = std::llabs(static_cast<long long>(x2) - x1) >= std::llabs(static_cast<long long>(y2) - y1);
  const bool reversed = xMajorGiven ? x2 < x1 : y2 < y1;
  if (reversed) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const std::int64_t dx = static_cast<std::int64_t>(x2) - x1;
  const std::int64_t dy = static_cast<std::int64_t>(y2) - y1;
  const std::int64_t adx = dx < 0 ? -dx : dx;
  const std::int64_t ady = dy < 0 ? -dy : dy;
  const bool xMajor = adx >= ady;
  const std::int64_t major = xMajor ? adx : ady;
  const std::int64_t minor = xMajor ? ady : adx;
  const int smaj = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int smin = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const std::int64_t m0 = xMajor ? x1 : y1;
  const std::int64_t n0 = xMajor ? y1 : x1;
  if (bx1 > bx2 || by1 > by2) return;
  const std::int64_t lo = xMajor ? bx1 : by1;
  const std::int64_t hi = xMajor ? bx2 : by2;
  // Steps i in [0, major] with m0 + smaj*i inside [lo, hi].
  std::int64_t iFrom, iTo;
  if (smaj > 0) {
    iFrom = lo - m0;
    iTo = hi - m0;
  } else {
    iFrom = m0 - hi;
    iTo = m0 - lo;
  }
  iFrom = std::max<std::int64_t>(iFrom, 0);
  iTo = std::min<std::int64_t>(iTo, major);
  const int halfWidth = thickness >= 3 ? 1 : 0;
  for (std::int64_t i = iFrom; i <= iTo; ++i) {
    const std::int64_t k = reversed ? major - i : i;
    if (!((pattern >> (15 - (k & 15))) & 1u)) continue;
    const std::int64_t step = major == 0 ? 0 : RoundedStep(i, minor, major);
    const std::int64_t m = m0 + smaj * i;
    const std::int64_t n = n0 + smin * step;
    for (int k = -halfWidth; k <= halfWidth; ++k) {
      const std::int64_t nn = n + k;
      const std::int64_t px = xMajor ? m : nn;
      const std::int64_t py = xMajor ? nn : m;
      if (px < bx1 || px > bx2 || py < by1 || py > by2) continue;
      Put(static_cast<int>(px), static_cast<int>(py));
    }
  }
}

bool gPlainDrawing = false;

// A thin solid line whose ends lie inside the box (x1, y1 in it as well): all
// its pixels do, so they are set straight into the surface, with the rounded
// step of WalkLine kept as a running quotient and remainder.
void InsideThinLine(int x1, int y1, int x2, int y2, int color) {
  TState& s = State();
  // Start from the end WalkLine starts at: the one with the smaller major
  // coordinate (halves round away from it).
  if (std::abs(x2 - x1) >= std::abs(y2 - y1) ? x2 < x1 : y2 < y1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1, dy = y2 - y1;
  const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const bool xMajor = adx >= ady;
  const int major = xMajor ? adx : ady;
  const int minor = xMajor ? ady : adx;
  const std::ptrdiff_t stepX = dx < 0 ? -1 : 1;
  const std::ptrdiff_t stepY = dy < 0 ? -kWidth : kWidth;
  const std::ptrdiff_t majStep = xMajor ? stepX : stepY;
  const std::ptrdiff_t minStep = xMajor ? stepY : stepX;
  std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y1 + s.VY1) * kWidth + (x1 + s.VX1);
  std::uint8_t* pixels = s.Pixels.data();
  const std::uint8_t c = static_cast<std::uint8_t>(color & 15);
  // step(i) = floor((2 i minor + major) / (2 major)); the numerator grows by
  // 2 minor <= 2 major a step, so the quotient by at most one.
  const std::int64_t den = 2 * static_cast<std::int64_t>(major);
  std::int64_t rem = major;
  for (int i = 0; i <= major; ++i) {
    pixels[at] = c;
    at += majStep;
    rem += 2 * static_cast<std::int64_t>(minor);
    if (rem >= den && den > 0) {
      rem -= den;
      at += minStep;
    }
  }
  s.Dirty = true;
}

void RasterLine(int x1, int y1, int x2, int y2, int color, unsigned pattern, int thickness) {
  int bx1, by1, bx2, by2;
  ClipBox(bx1, by1, bx2, by2);
  if (!gPlainDrawing && (pattern & 0xFFFF) == 0xFFFF && thickness < 3 && x1 >= bx1 && x1 <= bx2 && x2 >= bx1 &&
      x2 <= bx2 && y1 >= by1 && y1 <= by2 && y2 >= by1 && y2 <= by2) {
    InsideThinLine(x1, y1, x2, y2, color);
    return;
  }
  WalkLine(x1, y1, x2, y2, pattern, thickness, bx1, by1, bx2, by2, [color](int x, int y) { Plot(x, y, color); });
}

void StyledLine(int x1, int y1, int x2, int y2) {
  const TState& s = State();
  RasterLine(x1, y1, x2, y2, s.Color, PatternOf(s.Line), s.Line.thickness);
}

// The first quadrant of the midpoint ellipse with radii rx, ry >= 1 (the
// classic two-region algorithm in integers, decisions scaled by 4): the points
// (x, y), x, y >= 0, in the order they are found.
void QuadrantPoints(int rx, int ry, std::vector<PointType>& out) {
  out.clear();
  const std::int64_t a2 = static_cast<std::int64_t>(rx) * rx;
  const std::int64_t b2 = static_cast<std::int64_t>(ry) * ry;
  std::int64_t x = 0, y = ry;
  std::int64_t px = 0, py = 2 * a2 * y;
  // Region 1: slope above -1; decide between (x+1, y) and (x+1, y-1).
  std::int64_t p = 4 * b2 - 4 * a2 * ry + a2;
  while (px < py) {
    out.push_back({static_cast<int>(x), static_cast<int>(y)});
    ++x;
    px += 2 * b2;
    if (p < 0) {
      p += 4 * (b2 + px);
    } else {
      --y;
      py -= 2 * a2;
      p += 4 * (b2 + px - py);
    }
  }
  // Region 2: decide between (x, y-1) and (x+1, y-1).
  p = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
  while (y >= 0) {
    out.push_back({static_cast<int>(x), static_cast<int>(y)});
    --y;
    py -= 2 * a2;
    if (p > 0) {
      p += 4 * (a2 - py);
    } else {
      ++x;
      px += 2 * b2;
      p += 4 * (a2 - py + px);
    }
  }
}

// Ellipse outline (rx, ry in 0..kMaxRadius) centred at (cx, cy), in viewport
// coordinates, each point drawn with the brush of the thickness.
void EllipseOutline(int cx, int cy, int rx, int ry, int color, int thickness,
                    std::vector<PointType>& pts) {
  const int b = thickness >= 3 ? 1 : 0;
  auto brush = [&](std::int64_t x, std::int64_t y) {
    for (int i = -b; i <= b; ++i)
      for (int j = -b; j <= b; ++j) {
        const std::int64_t px = x + i, py = y + j;
        if (px < INT32_MIN || px > INT32_MAX || py < INT32_MIN || py > INT32_MAX) continue;
        Plot(static_cast<int>(px), static_cast<int>(py), color);
      }
  };
  if (rx == 0 || ry == 0) {
    for (std::int64_t d = -rx; d <= rx; ++d)
      for (std::int64_t e = -ry; e <= ry; ++e) brush(cx + d, cy + e);
    return;
  }
  QuadrantPoints(rx, ry, pts);
  for (const PointType& q : pts) {
    brush(static_cast<std::int64_t>(cx) + q.x, static_cast<std::int64_t>(cy) + q.y);
    brush(static_cast<std::int64_t>(cx) - q.x, static_cast<std::int64_t>(cy) + q.y);
    brush(static_cast<std::int64_t>(cx) + q.x, static_cast<std::int64_t>(cy) - q.y);
    brush(static_cast<std::int64_t>(cx) - q.x, static_cast<std::int64_t>(cy) - q.y);
  }
}

// BGI's fill patterns, 8 rows of 8 pixels (the leftmost on the top bit),
// laid on the screen from its origin: bits set take the fill colour, the
// others the background colour.
constexpr std::uint8_t kFillPatterns[13][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // EmptyFill
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // SolidFill
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // LineFill
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // LtSlashFill
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // SlashFill
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // BkSlashFill
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // LtBkSlashFill
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // HatchFill
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // XHatchFill
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // InterleaveFill
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // WideDotFill
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // CloseDotFill
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // UserFill: none set, solid
};

// A row of the inside of a shape, in viewport coordinates, in the current
// fill settings.
void FillRow(std::int64_t x1, std::int64_t x2, std::int64_t y) {
  const TState& s = State();
  int bx1, by1, bx2, by2;
  ClipBox(bx1, by1, bx2, by2);
  if (y < by1 || y > by2) return;
  x1 = std::max<std::int64_t>(x1, bx1);
  x2 = std::min<std::int64_t>(x2, bx2);
  const std::uint8_t bits = kFillPatterns[s.Fill.pattern][(y + s.VY1) & 7];
  for (std::int64_t x = x1; x <= x2; ++x) {
    const bool set = (bits >> (7 - ((x + s.VX1) & 7))) & 1;
    Plot(static_cast<int>(x), static_cast<int>(y), set ? s.Fill.color : s.BkColor);
  }
}

}  // namespace

namespace graph_detail {
void ThinLine(int x1, int y1, int x2, int y2, int color) {
  RasterLine(x1, y1, x2, y2, color, 0xFFFF, NormWidth);
}

void SetPlainDrawing(bool On) { gPlainDrawing = On; }
bool PlainDrawing() { return gPlainDrawing; }

void ThinLinePixels(int x1, int y1, int x2, int y2, std::vector<std::pair<int, int>>& out) {
  constexpr int kFar = 1 << 30;
  WalkLine(x1, y1, x2, y2, 0xFFFF, NormWidth, -kFar, -kFar, kFar, kFar,
           [&out](int x, int y) { out.emplace_back(x, y); });
}
}  // namespace graph_detail

// ---- opening and closing ----

void InitGraph(int& GraphDriver, int& GraphMode, const std::string& PathToDriver) {
  static bool hooked = false;
  if (!hooked) {
    AtRunErrorExit(ExitHook);
    hooked = true;
  }
  if (State().Open) CloseGraph();
  TState& s = State();
  s = TState{};
  s.FontDir = PathToDriver.empty() ? std::string(kDefaultFontDir) : PathToDriver;
  if (!OpenWindow()) {
    GraphDriver = grNotDetected;
    return;
  }
  s.Open = true;
  s.Result = grOk;
  GraphDriver = 9;  // VGA
  GraphMode = 2;    // VGAHi, 640 x 480 x 16
}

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
  if (!State().ResultDetail.empty() && ErrorCode == grNotDetected)
    msg += ": " + State().ResultDetail;
  return msg;
}

int GetMaxX() { return kWidth - 1; }
int GetMaxY() { return kHeight - 1; }

void CloseGraph() {
  TearDownWindow();
  State().Open = false;
}

bool GraphIsOpen() { return State().Open; }

// ---- state ----

void ClearDevice() {
  if (!RequireOpen()) return;
  TState& s = State();
  s.Pixels.fill(static_cast<std::uint8_t>(s.BkColor));
  s.Dirty = true;
  s.PenX = s.PenY = 0;
}

void SetViewPort(int x1, int y1, int x2, int y2, bool Clip) {
  if (!RequireOpen()) return;
  TState& s = State();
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
  if (!RequireOpen()) return;
  TState& s = State();
  for (int y = s.VY1; y <= s.VY2; ++y)
    std::fill_n(s.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * kWidth + s.VX1,
                s.VX2 - s.VX1 + 1, static_cast<std::uint8_t>(s.BkColor));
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
  if (!RequireOpen()) return;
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
  StyledLine(s.PenX, s.PenY, x, y);
  s.PenX = x;
  s.PenY = y;
}

void Line(int x1, int y1, int x2, int y2) {
  if (!RequireOpen()) return;
  StyledLine(x1, y1, x2, y2);
}

int GetX() { return State().PenX; }
int GetY() { return State().PenY; }

void PutPixel(int x, int y, int Color) {
  if (!RequireOpen()) return;
  Plot(x, y, Color);
}

void Circle(int x, int y, int Radius) {
  if (!RequireOpen()) return;
  if (Radius < 0 || Radius > kMaxRadius) {
    State().Result = grError;
    return;
  }
  static std::vector<PointType> pts;
  EllipseOutline(x, y, Radius, Radius, State().Color, State().Line.thickness, pts);
}

void FillEllipse(int x, int y, int XRadius, int YRadius) {
  if (!RequireOpen()) return;
  if (XRadius < 0 || YRadius < 0 || XRadius > kMaxRadius || YRadius > kMaxRadius) {
    State().Result = grError;
    return;
  }
  static std::vector<PointType> pts;
  if (XRadius > 0 && YRadius > 0) {
    QuadrantPoints(XRadius, YRadius, pts);
    // For every row the outline's widest point; everything strictly inside is
    // the interior.
    static std::vector<int> half;
    half.assign(static_cast<std::size_t>(YRadius) + 1, 0);
    for (const PointType& q : pts) half[static_cast<std::size_t>(q.y)] = std::max(half[static_cast<std::size_t>(q.y)], q.x);
    for (int dy = 0; dy <= YRadius; ++dy) {
      const std::int64_t h = half[static_cast<std::size_t>(dy)];
      if (h < 1) continue;
      FillRow(static_cast<std::int64_t>(x) - h + 1, static_cast<std::int64_t>(x) + h - 1,
              static_cast<std::int64_t>(y) + dy);
      if (dy) FillRow(static_cast<std::int64_t>(x) - h + 1, static_cast<std::int64_t>(x) + h - 1,
                      static_cast<std::int64_t>(y) - dy);
    }
  }
  // The border is drawn thin whatever the line thickness, so discs keep their size.
  EllipseOutline(x, y, XRadius, YRadius, State().Color, NormWidth, pts);
}

void FillPoly(int NumPoints, const PointType* Points) {
  if (!RequireOpen()) return;
  if (NumPoints < 1 || !Points) {
    State().Result = grError;
    return;
  }
  const std::size_t n = static_cast<std::size_t>(NumPoints);
  // Scan conversion at pixel centres: an edge covers the rows [ymin, ymax);
  // on each row the pixels from the ceiling of one crossing to the floor of
  // the next are inside.
  std::int64_t ymin = Points[0].y, ymax = Points[0].y;
  for (std::size_t i = 1; i < n; ++i) {
    ymin = std::min<std::int64_t>(ymin, Points[i].y);
    ymax = std::max<std::int64_t>(ymax, Points[i].y);
  }
  int bx1, by1, bx2, by2;
  ClipBox(bx1, by1, bx2, by2);
  ymin = std::max<std::int64_t>(ymin, by1);
  ymax = std::min<std::int64_t>(ymax, by2);
  std::vector<double> xs;
  for (std::int64_t y = ymin; y <= ymax; ++y) {
    xs.clear();
    for (std::size_t i = 0; i < n; ++i) {
      const PointType a = Points[i];
      const PointType b = Points[(i + 1) % n];
      if (a.y == b.y) continue;
      const PointType lo = a.y < b.y ? a : b;
      const PointType hi = a.y < b.y ? b : a;
      if (y < lo.y || y >= hi.y) continue;
      xs.push_back(lo.x + static_cast<double>(y - lo.y) * (static_cast<double>(hi.x) - lo.x) /
                              (static_cast<double>(hi.y) - lo.y));
    }
    std::sort(xs.begin(), xs.end());
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
      const double from = std::ceil(xs[k]);
      const double to = std::floor(xs[k + 1]);
      if (from > to) continue;
      FillRow(static_cast<std::int64_t>(std::max<double>(from, bx1 - 1.0)),
              static_cast<std::int64_t>(std::min<double>(to, bx2 + 1.0)), y);
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    const PointType a = Points[i];
    const PointType b = Points[(i + 1) % n];
    StyledLine(a.x, a.y, b.x, b.y);
  }
}

int GetPixel(int x, int y) {
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return 0;
  return State().Pixels[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
}

// ---- the window ----

void SetWindowTitle(const std::string& Title) {
  Win().Title = Title;
  if (Win().Window) SDL_SetWindowTitle(Win().Window, Title.c_str());
}

void PresentSurface() {
  TWindow& w = Win();
  TState& s = State();
  if (!s.Open || !w.Renderer || !w.Texture || !s.Dirty) return;
  for (std::size_t i = 0; i < s.Pixels.size(); ++i) w.Frame[i] = 0xFF000000u | kPalette[s.Pixels[i] & 15];
  SDL_UpdateTexture(w.Texture, nullptr, w.Frame.data(), kWidth * 4);
  SDL_SetRenderDrawColor(w.Renderer, 0, 0, 0, 255);
  SDL_RenderClear(w.Renderer);
  SDL_RenderCopy(w.Renderer, w.Texture, nullptr, nullptr);
  SDL_RenderPresent(w.Renderer);
  s.Dirty = false;
}

bool GraphWindowIsReal() { return State().Open && Win().Real; }

std::uint32_t GraphWindowId() { return Win().Window ? SDL_GetWindowID(Win().Window) : 0; }

void GraphHandleWindowEvent(const SDL_Event& Event) {
  if (Event.type != SDL_WINDOWEVENT || !Win().Window || Event.window.windowID != GraphWindowId()) return;
  switch (Event.window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      State().Dirty = true;
      PresentSurface();
      break;
    default: break;
  }
}
