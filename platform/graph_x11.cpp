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
#include <X11/Xlib.h>

#include "platform/RunError.h"
#include "platform/graph_internal.h"

namespace {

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

void WatchX11Window(unsigned long Window) {
  g_window = Window;
  XSetIOErrorHandler(OnIOError);
  const XErrorHandler previous = XSetErrorHandler(OnError);
  if (previous != OnError) g_previousErrorHandler = previous;
}

void UnwatchX11Window() { g_window = 0; }

}  // namespace graph_detail
