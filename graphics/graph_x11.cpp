// Losing the window on X11. When the connection to the X server breaks (the
// server ends, or the window's client is killed from outside: xkill, xdotool
// windowkill), Xlib calls its I/O error handler, and its default one prints a
// message and exits with status 1 from inside Xlib, leaving output files
// unflushed and the terminal in key-at-a-time mode. Ours ends the program the
// way a closed window does: files flushed and closed, the terminal restored,
// one line on standard error, status 255. A window destroyed by another client
// while the connection lives shows up as a BadWindow error on our window's id
// and is taken the same way; every other error goes to the handler that was
// installed before (SDL's).
//
// The window's title is set here too: SDL converts it through the C library's
// locale, which in the C locale garbles anything beyond ASCII (the dash
// between the program's name and the point asked), leaves _NET_WM_NAME
// unchanged and loses the converted text's memory.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <string>

#include "platform/RunError.h"
#include "graphics/graph_internal.h"

namespace {

Display* g_display = nullptr;
XID g_window = 0;
XErrorHandler g_previousErrorHandler = nullptr;

[[noreturn]] void Lost(const char* Why) {
  graph_detail::MarkGraphWindowLost();
  Halt(rt::kUserAbort, std::string("The window was lost (") + Why + "): stopped");
}

int OnIOError(Display*) { Lost("the connection to the X display ended"); }

int OnError(Display* D, XErrorEvent* E) {
  if (g_window != 0 && E->resourceid == g_window && (E->error_code == BadWindow || E->error_code == BadDrawable))
    Lost("it was destroyed from outside");
  return g_previousErrorHandler ? g_previousErrorHandler(D, E) : 0;
}

}  // namespace

namespace graph_detail {

void WatchX11Window(void* Connection, unsigned long Window) {
  g_display = static_cast<Display*>(Connection);
  g_window = Window;
  XSetIOErrorHandler(OnIOError);
  const XErrorHandler previous = XSetErrorHandler(OnError);
  if (previous != OnError) g_previousErrorHandler = previous;
}

void UnwatchX11Window() {
  g_display = nullptr;
  g_window = 0;
}

bool SetX11WindowTitle(const std::string& Title) {
  if (!g_display || !g_window) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(Title.data());
  const int n = static_cast<int>(Title.size());
  const Atom utf8 = XInternAtom(g_display, "UTF8_STRING", False);
  XChangeProperty(g_display, g_window, XInternAtom(g_display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                  bytes, n);
  // The older property for window managers that read only it: Latin-1 text
  // when the title is ASCII, else the UTF-8 bytes marked as such.
  const bool ascii = std::all_of(Title.begin(), Title.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  XChangeProperty(g_display, g_window, XA_WM_NAME, ascii ? XA_STRING : utf8, 8, PropModeReplace, bytes, n);
  XFlush(g_display);
  return true;
}

}  // namespace graph_detail
