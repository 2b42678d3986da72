// SDL2 and Xlib, opened when the first window is.
//
// The programs are not linked with libSDL2 and libX11: linked, the dynamic
// loader maps them and the fifty libraries behind them (sound, D-Bus,
// Wayland, X extensions) at every start, which was most of the processor time
// of a short headless run that never opens a window. Each SDL or Xlib function
// the graphics use is defined here under its own name, with the declaration
// of SDL's or Xlib's header (a wrong signature does not compile), and calls
// the library's own function, looked up in the library on the first call.
//
// Two kinds of call:
//  - one that needs the library (creating a window, setting a hint, starting
//    the video) opens it first;
//  - one that only asks about a state the library would be in (is the video
//    up, is there an event, which window has this id) answers as a library
//    that was never started would, without opening it: a headless run asks
//    these in every wait and never needs the library.
// Where the library cannot be opened, the calls that need it fail as SDL's
// own do (a null window, -1, SDL_FALSE), and SDL_GetError names the reason.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstring>
#include <string>

namespace {

struct TSharedLibrary {
  const char* Name;
  void* Handle = nullptr;
  bool Tried = false;
  std::string Error;  // why it could not be opened
};

TSharedLibrary& Sdl() {
  static TSharedLibrary lib{"libSDL2-2.0.so.0", nullptr, false, {}};
  return lib;
}

TSharedLibrary& Xlib() {
  static TSharedLibrary lib{"libX11.so.6", nullptr, false, {}};
  return lib;
}

void* Open(TSharedLibrary& Lib) {
  if (!Lib.Tried) {
    Lib.Tried = true;
    Lib.Handle = dlopen(Lib.Name, RTLD_NOW | RTLD_GLOBAL);
    if (!Lib.Handle) {
      const char* why = dlerror();
      Lib.Error = why ? why : std::string(Lib.Name) + " could not be opened";
    }
  }
  return Lib.Handle;
}

// The library when an earlier call here has opened it, without opening it.
// (Every call into it comes through here, even in a process that links it
// itself: these definitions come first. So a library not opened here has not
// been started.)
void* IfOpen(TSharedLibrary& Lib) { return Lib.Handle; }

template <class F>
F Lookup(void* Handle, const char* Name) {
  F f = nullptr;
  if (Handle) {
    void* symbol = dlsym(Handle, Name);
    static_assert(sizeof f == sizeof symbol);
    std::memcpy(&f, &symbol, sizeof f);
  }
  return f;
}

}  // namespace

// A function of library LIB that opens it (OPEN = Open) or answers without
// it (OPEN = IfOpen): FAIL is what it returns where the library is not there.
#define PROBE_FORWARD(LIB, OPEN, RET, NAME, PARAMS, ARGS, FAIL)              \
  RET NAME PARAMS {                                                          \
    using TFunction = decltype(&NAME);                                       \
    static TFunction f = nullptr;                                            \
    if (!f) f = Lookup<TFunction>(OPEN(LIB()), #NAME);                       \
    if (!f) return FAIL;                                                     \
    return f ARGS;                                                           \
  }
#define PROBE_SDL(RET, NAME, PARAMS, ARGS, FAIL) PROBE_FORWARD(Sdl, Open, RET, NAME, PARAMS, ARGS, FAIL)
#define PROBE_SDL_IF_OPEN(RET, NAME, PARAMS, ARGS, FAIL) PROBE_FORWARD(Sdl, IfOpen, RET, NAME, PARAMS, ARGS, FAIL)
#define PROBE_XLIB(RET, NAME, PARAMS, ARGS, FAIL) PROBE_FORWARD(Xlib, Open, RET, NAME, PARAMS, ARGS, FAIL)
#define PROBE_NOTHING

// SDL_GetError and SDL_ClearError: the reason the library is missing, where it is.
const char* SDL_GetError(void) {
  using TFunction = decltype(&SDL_GetError);
  static TFunction f = nullptr;
  if (!f) f = Lookup<TFunction>(IfOpen(Sdl()), "SDL_GetError");
  return f ? f() : Sdl().Error.c_str();
}
PROBE_SDL_IF_OPEN(void, SDL_ClearError, (void), (), PROBE_NOTHING)

// Starting and ending.
PROBE_SDL(int, SDL_Init, (Uint32 flags), (flags), -1)
PROBE_SDL(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
PROBE_SDL_IF_OPEN(Uint32, SDL_WasInit, (Uint32 flags), (flags), 0)
PROBE_SDL_IF_OPEN(void, SDL_QuitSubSystem, (Uint32 flags), (flags), PROBE_NOTHING)
PROBE_SDL_IF_OPEN(void, SDL_Quit, (void), (), PROBE_NOTHING)
PROBE_SDL(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)
PROBE_SDL(void, SDL_LogSetOutputFunction, (SDL_LogOutputFunction callback, void* userdata), (callback, userdata),
          PROBE_NOTHING)
PROBE_SDL_IF_OPEN(const char*, SDL_GetCurrentVideoDriver, (void), (), nullptr)
PROBE_SDL(int, SDL_GetDesktopDisplayMode, (int displayIndex, SDL_DisplayMode* mode), (displayIndex, mode), -1)
PROBE_SDL(void*, SDL_malloc, (size_t size), (size), nullptr)
PROBE_SDL_IF_OPEN(void, SDL_free, (void* mem), (mem), PROBE_NOTHING)

// Windows.
PROBE_SDL(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
          (title, x, y, w, h, flags), nullptr)
PROBE_SDL_IF_OPEN(void, SDL_DestroyWindow, (SDL_Window * window), (window), PROBE_NOTHING)
PROBE_SDL_IF_OPEN(SDL_Window*, SDL_GetWindowFromID, (Uint32 id), (id), nullptr)
PROBE_SDL_IF_OPEN(Uint32, SDL_GetWindowID, (SDL_Window * window), (window), 0)
PROBE_SDL_IF_OPEN(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window), 0)
PROBE_SDL_IF_OPEN(const char*, SDL_GetWindowTitle, (SDL_Window * window), (window), "")
PROBE_SDL(void, SDL_SetWindowTitle, (SDL_Window * window, const char* title), (window, title), PROBE_NOTHING)
PROBE_SDL(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h), PROBE_NOTHING)
PROBE_SDL(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h), PROBE_NOTHING)
PROBE_SDL(void, SDL_GetWindowMinimumSize, (SDL_Window * window, int* w, int* h), (window, w, h), PROBE_NOTHING)
PROBE_SDL(void, SDL_SetWindowMinimumSize, (SDL_Window * window, int w, int h), (window, w, h), PROBE_NOTHING)
PROBE_SDL(void, SDL_RaiseWindow, (SDL_Window * window), (window), PROBE_NOTHING)
PROBE_SDL(void, SDL_RestoreWindow, (SDL_Window * window), (window), PROBE_NOTHING)
PROBE_SDL(void, SDL_ShowWindow, (SDL_Window * window), (window), PROBE_NOTHING)
PROBE_SDL(void, SDL_MinimizeWindow, (SDL_Window * window), (window), PROBE_NOTHING)
PROBE_SDL(int, SDL_SetWindowInputFocus, (SDL_Window * window), (window), -1)
PROBE_SDL(SDL_bool, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo* info), (window, info), SDL_FALSE)
PROBE_SDL_IF_OPEN(SDL_Window*, SDL_GetKeyboardFocus, (void), (), nullptr)

// The software renderer and its texture.
PROBE_SDL(SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags), (window, index, flags),
          nullptr)
PROBE_SDL_IF_OPEN(void, SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer), PROBE_NOTHING)
PROBE_SDL(SDL_Texture*, SDL_CreateTexture, (SDL_Renderer * renderer, Uint32 format, int access, int w, int h),
          (renderer, format, access, w, h), nullptr)
PROBE_SDL_IF_OPEN(void, SDL_DestroyTexture, (SDL_Texture * texture), (texture), PROBE_NOTHING)
PROBE_SDL(int, SDL_UpdateTexture, (SDL_Texture * texture, const SDL_Rect* rect, const void* pixels, int pitch),
          (texture, rect, pixels, pitch), -1)
PROBE_SDL(int, SDL_SetRenderDrawColor, (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a),
          (renderer, r, g, b, a), -1)
PROBE_SDL(int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer), -1)
PROBE_SDL(int, SDL_RenderCopy, (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect* dst),
          (renderer, texture, src, dst), -1)
PROBE_SDL(void, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer), PROBE_NOTHING)
PROBE_SDL(int, SDL_RenderSetLogicalSize, (SDL_Renderer * renderer, int w, int h), (renderer, w, h), -1)
PROBE_SDL(int, SDL_RenderSetIntegerScale, (SDL_Renderer * renderer, SDL_bool enable), (renderer, enable), -1)

// Events, the keyboard's modifiers and the clipboard.
PROBE_SDL_IF_OPEN(int, SDL_PollEvent, (SDL_Event * event), (event), 0)
PROBE_SDL_IF_OPEN(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout), 0)
PROBE_SDL_IF_OPEN(void, SDL_PumpEvents, (void), (), PROBE_NOTHING)
PROBE_SDL_IF_OPEN(void, SDL_FlushEvents, (Uint32 minType, Uint32 maxType), (minType, maxType), PROBE_NOTHING)
PROBE_SDL(int, SDL_PushEvent, (SDL_Event * event), (event), -1)
PROBE_SDL_IF_OPEN(SDL_Keymod, SDL_GetModState, (void), (), KMOD_NONE)
PROBE_SDL(void, SDL_StartTextInput, (void), (), PROBE_NOTHING)
PROBE_SDL(void, SDL_StopTextInput, (void), (), PROBE_NOTHING)
PROBE_SDL(int, SDL_SetClipboardText, (const char* text), (text), -1)
PROBE_SDL(char*, SDL_GetClipboardText, (void), (), nullptr)
PROBE_SDL_IF_OPEN(SDL_bool, SDL_HasClipboardText, (void), (), SDL_FALSE)

// Xlib: the handlers of a lost connection and the window's title, used only
// on an X11 window that SDL opened (and so with libX11 already loaded).
PROBE_XLIB(XIOErrorHandler, XSetIOErrorHandler, (XIOErrorHandler handler), (handler), nullptr)
PROBE_XLIB(XErrorHandler, XSetErrorHandler, (XErrorHandler handler), (handler), nullptr)
PROBE_XLIB(Atom, XInternAtom, (Display * display, _Xconst char* name, Bool onlyIfExists),
           (display, name, onlyIfExists), None)
// Xlib's own signature, eight parameters.
// NOLINTNEXTLINE(readability-function-size)
PROBE_XLIB(int, XChangeProperty,
           (Display * display, Window w, Atom property, Atom type, int format, int mode,
            _Xconst unsigned char* data, int n),
           (display, w, property, type, format, mode, data, n), 0)
PROBE_XLIB(int, XFlush, (Display * display), (display), 0)
