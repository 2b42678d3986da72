// The window of the graphics library (SDL2, software renderer): it shows the
// surface that graph.cpp draws into, and serves graph_window.h for the event
// pump of the keyboard and mouse services.
//
// One window serves the whole run: CloseGraph leaves it on the screen with the
// last picture, and the next InitGraph draws into it again, so the size and
// place a person gave it stay from one task to the next. It goes when the
// program ends. It cannot be made smaller than the picture, and a larger
// window shows the picture at the largest whole-number scale that fits,
// centred, so that every line and dot stays and keeps its width.
#include "graphics/graph_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/graph_display.h"
#include "numbers/SpeedTricks.h"
#include "platform/RunError.h"
#include "graphics/WindowScale.h"
#include "graphics/graph.h"
#include "graphics/graph_display.h"
#include "graphics/graph_internal.h"
#include "graphics/graph_snapshot.h"

#if defined(__SANITIZE_ADDRESS__)
// SDL's video subsystem on X11 opens a D-Bus connection (input methods,
// screensaver); libdbus keeps a buffer of its own until the process ends,
// which SDL_Quit does not free. Not ours to release: tell LeakSanitizer.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
// The count of suppressed leaks is not the program's output: standard error
// stays the program's own.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

using namespace graph_detail;

namespace {

struct TWindow {
  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;
  SDL_Texture* Texture = nullptr;
  bool Real = false;  // on an X11 or Wayland display
  bool Unseen = false;  // open under the dummy driver: no SDL window, nothing shown
  bool VideoUp = false;
  bool Lost = false;  // the display connection broke: no more calls into it
  std::string VideoChoice;  // the environment the window was opened under
  std::string Title;    // the program's name
  std::string Caption;  // what the window is asking about ("" none)
  std::string Progress;  // how far the task is ("" none)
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

// The variables that choose the video driver and display, as one string.
std::string VideoChoice() {
  std::string key;
  for (const char* var : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(var);
    key += v ? v : "";
    key += '\n';
  }
  return key;
}

std::string ShownTitle() {
  const TWindow& w = Win();
  const std::string named = w.Caption.empty() ? w.Title : w.Title + " \u2014 " + w.Caption;
  return w.Progress.empty() ? named : named + " \u00b7 " + w.Progress;
}

void ShowTitle() {
  TWindow& w = Win();
  if (!w.Window || w.Lost) return;
  const std::string shown = ShownTitle();
  if (!SetX11WindowTitle(shown)) SDL_SetWindowTitle(w.Window, shown.c_str());
}

// Copies the texture (the last frame) to the window and shows it.
void ShowFrame() {
  TWindow& w = Win();
  SDL_SetRenderDrawColor(w.Renderer, 0, 0, 0, 255);
  SDL_RenderClear(w.Renderer);
  SDL_RenderCopy(w.Renderer, w.Texture, nullptr, nullptr);
  SDL_RenderPresent(w.Renderer);
}

void TearDownWindow() {
  TWindow& w = Win();
  UnwatchX11Window();
  if (w.Lost) {
    // The connection is gone: any call into it would fail again.
    w = TWindow{};
    w.Lost = true;
    return;
  }
  if (w.Texture) SDL_DestroyTexture(w.Texture);
  if (w.Renderer) SDL_DestroyRenderer(w.Renderer);
  if (w.Window) SDL_DestroyWindow(w.Window);
  w.Texture = nullptr;
  w.Renderer = nullptr;
  w.Window = nullptr;
  w.Real = false;
  w.Unseen = false;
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

void CloseGraphWindow() {
  // The window stays, showing the last picture, for the next task.
  Win().Caption.clear();
  Win().Progress.clear();
  ShowTitle();
}

void DestroyGraphWindow() { TearDownWindow(); }

void MarkGraphWindowLost() { Win().Lost = true; }

bool GraphWindowUnseen() { return Win().Unseen; }

namespace {
// SDL names a software renderer that could not get its memory "Couldn't find
// matching render driver". Where the memory it needs (the window's surface
// and a texture of the picture, 4 bytes a pixel each) cannot be had now, that
// was the cause.
bool RendererMemoryMissing(SDL_Window* Window) {
  int width = kWidth, height = kHeight;
  SDL_GetWindowSize(Window, &width, &height);
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) +
                             static_cast<std::size_t>(kWidth) * kHeight;
  void* p = SDL_malloc(pixels * 4);
  const bool missing = p == nullptr;
  SDL_free(p);
  return missing;
}

// The last steps of opening a window on the video driver Driver.
bool FinishOpening(const std::string& Driver) {
  TWindow& w = Win();
  if (Driver == "x11") {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(w.Window, &info) && info.subsystem == SDL_SYSWM_X11)
      WatchX11Window(info.info.x11.display, static_cast<unsigned long>(info.info.x11.window));
  }
  static bool atExit = false;
  if (!atExit) {
    // A program that ends normally takes its window down with it.
    std::atexit(TearDownWindow);
    atExit = true;
  }
  return true;
}
// A window just opened (Real: on a display) for the environment of now,
// asking nothing yet, titled with the program unless a title was given.
void MarkOpened(bool Real) {
  TWindow& w = Win();
  w.Real = Real;
  w.Lost = false;
  w.VideoChoice = VideoChoice();
  w.Caption.clear();
  w.Progress.clear();
  if (w.Title.empty()) w.Title = ProgramName();
}

// Under the dummy driver no one sees a window: it opens without SDL (whose
// library and the display stack behind it are then never loaded), draws only
// into the surface, and no event ever comes from it.
bool OpenUnseen() {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (!SpeedTricks().UnseenWithoutSdl || !chosen || std::strcmp(chosen, "dummy") != 0) return false;
  Win().Unseen = true;
  MarkOpened(false);
  return FinishOpening("dummy");
}
}  // namespace

bool OpenGraphWindow(std::string& Why) {
  TWindow& w = Win();
  if ((w.Window || w.Unseen) && w.VideoChoice == VideoChoice()) {
    w.Caption.clear();
    w.Progress.clear();
    ShowTitle();
    // A new task: the window comes to the front and takes the keyboard, so
    // that the question is seen and its answer typed where it is asked (the
    // person may have clicked the terminal to type the size).
    if (w.Real && !w.Lost) {
      SDL_RaiseWindow(w.Window);
      SDL_SetWindowInputFocus(w.Window);
    }
    return true;
  }
  TearDownWindow();
  // Fails the detection with a clear reason. SDL's own allocations failing
  // are exhausted memory, which stops the program (203) like any other.
  SDL_ClearError();
  const auto NotDetected = [&Why](const std::string& why, bool tried = true) {
    if (tried && DisplayMemoryMissing()) HeapExhaustedError();
    TearDownWindow();
    Why = why;
  };
  if (OpenUnseen()) return true;
  // Leave SIGINT/SIGTERM to the keyboard service; render in software only.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  const auto unset = [](const char* var) {
    const char* v = std::getenv(var);
    return !v || !*v;
  };
  const std::string showing = ShowingDrivers();
  if (unset("SDL_VIDEODRIVER") && showing.empty()) {
    // Nothing to show a window on; do not let SDL probe the console's DRM device.
    NotDetected(std::string("no X11 or Wayland display (") +
                (unset("WAYLAND_DISPLAY") ? "neither DISPLAY nor WAYLAND_DISPLAY is set"
                                          : "DISPLAY is not set, and WAYLAND_DISPLAY without XDG_RUNTIME_DIR") +
                "); SDL_VIDEODRIVER=dummy runs without a display",
                false);
    return false;
  }
  // Unless a driver was chosen, only a real display counts: never fall back
  // to an offscreen or console driver that shows nothing.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, unset("SDL_VIDEODRIVER") ? showing.c_str() : chosen);
  if (!StartVideoSubsystem()) {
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
  MarkOpened(!dummy);
  const Uint32 flags = SDL_WINDOW_RESIZABLE | (dummy ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  // A new window opens at the whole-number scale that suits the screen; a
  // window kept from an earlier task keeps the size the person gave it.
  SDL_DisplayMode screen{};
  const int scale = SDL_GetDesktopDisplayMode(0, &screen) == 0 ? InitialWindowScale(kWidth, kHeight, screen.w, screen.h) : 1;
  w.Window = SDL_CreateWindow(w.Title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              kWidth * scale, kHeight * scale, flags);
  if (!w.Window) {
    NotDetected(std::string("the window could not be created (") + SDL_GetError() + ")");
    return false;
  }
  SDL_SetWindowMinimumSize(w.Window, kWidth, kHeight);
  if (dummy) {
    // No one sees a frame (PresentSurface shows none): no renderer, no
    // texture and no frame buffer to fill, which were most of the start of
    // a headless run.
    return FinishOpening(name);
  }
  w.Renderer = SDL_CreateRenderer(w.Window, -1, SDL_RENDERER_SOFTWARE);
  if (w.Renderer) {
    // Button presses are mapped back through the same scale and offset.
    SDL_RenderSetLogicalSize(w.Renderer, kWidth, kHeight);
    SDL_RenderSetIntegerScale(w.Renderer, SDL_TRUE);
    w.Texture = SDL_CreateTexture(w.Renderer, SDL_PIXELFORMAT_ARGB8888,
                                  SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
  }
  if (!w.Renderer || !w.Texture) {
    if (RendererMemoryMissing(w.Window)) HeapExhaustedError();
    NotDetected(std::string("the software renderer could not start (") + SDL_GetError() + ")");
    return false;
  }
  w.Frame.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
  return FinishOpening(name);
}

}  // namespace graph_detail

void SetWindowTitle(const std::string& Title) {
  Win().Title = Title;
  ShowTitle();
}

void SetWindowCaption(const std::string& Caption) {
  if (Win().Caption == Caption) return;
  Win().Caption = Caption;
  ShowTitle();
}

void SetWindowProgress(const std::string& Text) {
  if (Win().Progress == Text) return;
  Win().Progress = Text;
  ShowTitle();
}

std::string WindowTitle() { return ShownTitle(); }

void PresentSurface() {
  TWindow& w = Win();
  TState& s = State();
  // Under the dummy driver no one can see a frame: the surface alone is the picture.
  if (!s.Open || !w.Real || w.Lost || !w.Renderer || !w.Texture || !s.Dirty) return;
  const std::uint8_t* const Px = s.Pixels.Bytes();
  for (std::size_t i = 0; i < TSurface::kSize; ++i) w.Frame[i] = 0xFF000000u | kPalette[Px[i] & 15];
  SDL_UpdateTexture(w.Texture, nullptr, w.Frame.data(), kWidth * 4);
  ShowFrame();
  s.Dirty = false;
}

void DrawOverLastPicture(const std::function<void()>& Draw) {
  TWindow& w = Win();
  TState& s = State();
  if (s.Open || !w.Window || !w.Real || w.Lost || !w.Renderer || !w.Texture) return;
  const TGraphSnapshot lastPicture = TGraphSnapshot::Take();
  s.Open = true;
  Draw();
  s.Dirty = true;
  PresentSurface();
  // The window keeps showing the copy (its texture); the surface is the last
  // picture again.
  lastPicture.Restore();
}

bool GraphWindowIsReal() { return State().Open && Win().Real && !Win().Lost; }

std::uint32_t GraphKeptWindowId() {
  const TWindow& w = Win();
  return w.Window && w.Real && !w.Lost ? SDL_GetWindowID(w.Window) : 0;
}

std::uint32_t GraphWindowId() { return State().Open && Win().Window ? SDL_GetWindowID(Win().Window) : 0; }

void GraphHandleWindowEvent(const SDL_Event& Event) {
  const TWindow& w = Win();
  if (Event.type != SDL_WINDOWEVENT || !w.Window || !w.Real || w.Lost ||
      Event.window.windowID != SDL_GetWindowID(w.Window))
    return;
  switch (Event.window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      if (State().Open) {
        State().Dirty = true;
        PresentSurface();
      } else {
        ShowFrame();  // between tasks: the last picture, still in the texture
      }
      break;
    default: break;
  }
}

