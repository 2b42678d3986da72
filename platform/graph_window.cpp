// The window of the graphics library (SDL2, software renderer): it shows the
// surface that graph.cpp draws into, and serves graph_window.h for the event
// pump of the keyboard and mouse services.
#include "platform/graph_window.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/graph.h"
#include "platform/graph_internal.h"

#if defined(__SANITIZE_ADDRESS__)
// SDL's video subsystem on X11 opens a D-Bus connection (input methods,
// screensaver); libdbus keeps a buffer of its own until the process ends,
// which SDL_Quit does not free. Not ours to release: tell LeakSanitizer.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

using namespace graph_detail;

namespace {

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

}  // namespace

namespace graph_detail {

void CloseGraphWindow() { TearDownWindow(); }

bool OpenGraphWindow(std::string& Why) {
  // Fails the detection with a clear reason.
  const auto NotDetected = [&Why](const std::string& why) {
    TearDownWindow();
    Why = why;
  };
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

}  // namespace graph_detail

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

