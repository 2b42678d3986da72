// Small X11 tools for the real-window tests, doing what a person's desktop
// does and what xdotool cannot:
//   x11_window grab WINDOW FILE   writes the window's pixels as a binary PPM (P6)
//   x11_window cover X Y W H      maps a plain white top-level window of that
//                                 size and place, prints its id, and keeps it
//                                 until standard input ends (another program's
//                                 window lying over the one under test)
//   x11_window presses WINDOW N MS
//                                 prints "listening" once it receives the
//                                 window's key presses too, then waits up to
//                                 MS milliseconds for N of them (a key held
//                                 down repeats): status 0 when they came, 1 not
//   x11_window ping WINDOW MS     sends the window manager's ping (_NET_WM_PING)
//                                 and waits up to MS milliseconds for the
//                                 window's answer: status 0 when it came, 1 not
//   x11_window clipboard MS       asks the owner of the CLIPBOARD selection for
//                                 its text (UTF-8) and prints it; status 0 when
//                                 it came within MS milliseconds, 1 not
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Grab(Display* D, Window W, const char* Path) {
  XWindowAttributes A;
  if (!XGetWindowAttributes(D, W, &A)) return 1;
  XImage* I = XGetImage(D, W, 0, 0, static_cast<unsigned>(A.width), static_cast<unsigned>(A.height), AllPlanes,
                        ZPixmap);
  if (I == nullptr) return 1;
  std::vector<unsigned char> Rgb;
  Rgb.reserve(static_cast<std::size_t>(A.width) * static_cast<std::size_t>(A.height) * 3);
  for (int Y = 0; Y < A.height; ++Y) {
    for (int X = 0; X < A.width; ++X) {
      const unsigned long P = XGetPixel(I, X, Y);
      Rgb.push_back(static_cast<unsigned char>((P & I->red_mask) >> 16));
      Rgb.push_back(static_cast<unsigned char>((P & I->green_mask) >> 8));
      Rgb.push_back(static_cast<unsigned char>(P & I->blue_mask));
    }
  }
  XDestroyImage(I);
  std::FILE* F = std::fopen(Path, "wb");
  if (F == nullptr) return 1;
  std::fprintf(F, "P6\n%d %d\n255\n", A.width, A.height);
  const bool Ok = std::fwrite(Rgb.data(), 1, Rgb.size(), F) == Rgb.size();
  return std::fclose(F) == 0 && Ok ? 0 : 1;
}

int Cover(Display* D, int X, int Y, unsigned W, unsigned H) {
  const int S = DefaultScreen(D);
  const Window Win = XCreateSimpleWindow(D, RootWindow(D, S), X, Y, W, H, 0, BlackPixel(D, S), WhitePixel(D, S));
  XSizeHints Hints{};
  Hints.flags = USPosition | USSize;
  Hints.x = X;
  Hints.y = Y;
  Hints.width = static_cast<int>(W);
  Hints.height = static_cast<int>(H);
  XSetWMNormalHints(D, Win, &Hints);
  XStoreName(D, Win, "cover");
  XSelectInput(D, Win, StructureNotifyMask);
  XMapRaised(D, Win);
  for (;;) {
    XEvent E;
    XNextEvent(D, &E);
    if (E.type == MapNotify) break;
  }
  std::printf("%lu\n", static_cast<unsigned long>(Win));
  std::fflush(stdout);
  char Buf[64];
  while (std::fread(Buf, 1, sizeof Buf, stdin) > 0) {
  }
  XDestroyWindow(D, Win);
  XSync(D, False);
  return 0;
}

bool NextEvent(Display* D, XEvent& E, std::chrono::steady_clock::time_point End);

// The answer goes to the root window, where a window manager listens.
int Ping(Display* D, Window W, int Ms) {
  const Window Root = DefaultRootWindow(D);
  XSelectInput(D, Root, SubstructureNotifyMask);
  const Atom Protocols = XInternAtom(D, "WM_PROTOCOLS", False);
  const Atom PingAtom = XInternAtom(D, "_NET_WM_PING", False);
  constexpr long kStamp = 4242;
  XEvent E{};
  E.xclient.type = ClientMessage;
  E.xclient.window = W;
  E.xclient.message_type = Protocols;
  E.xclient.format = 32;
  E.xclient.data.l[0] = static_cast<long>(PingAtom);
  E.xclient.data.l[1] = kStamp;
  E.xclient.data.l[2] = static_cast<long>(W);
  XSendEvent(D, W, False, NoEventMask, &E);
  XFlush(D);
  const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
  XEvent R;
  while (NextEvent(D, R, End)) {
    if (R.type == ClientMessage && R.xclient.message_type == Protocols &&
        R.xclient.data.l[0] == static_cast<long>(PingAtom) && R.xclient.data.l[1] == kStamp &&
        R.xclient.data.l[2] == static_cast<long>(W))
      return 0;
  }
  return 1;
}

// Waits for the next event of the connection until <End>; false at the end.
bool NextEvent(Display* D, XEvent& E, std::chrono::steady_clock::time_point End) {
  for (;;) {
    if (XPending(D) > 0) {
      XNextEvent(D, &E);
      return true;
    }
    const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(End - std::chrono::steady_clock::now());
    if (Left.count() <= 0) return false;
    pollfd P{ConnectionNumber(D), POLLIN, 0};
    ::poll(&P, 1, static_cast<int>(Left.count()));
  }
}

int Presses(Display* D, Window W, int N, int Ms) {
  XSelectInput(D, W, KeyPressMask);
  XSync(D, False);
  std::printf("listening\n");
  std::fflush(stdout);
  const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
  int Seen = 0;
  XEvent E;
  while (Seen < N && NextEvent(D, E, End)) {
    if (E.type == KeyPress) ++Seen;
  }
  return Seen >= N ? 0 : 1;
}

// Asks for the CLIPBOARD as UTF8_STRING into a property of a window of our
// own, as a program that pastes does.
int Clipboard(Display* D, int Ms) {
  const int S = DefaultScreen(D);
  const Window Own = XCreateSimpleWindow(D, RootWindow(D, S), 0, 0, 1, 1, 0, 0, 0);
  const Atom Selection = XInternAtom(D, "CLIPBOARD", False), Utf8 = XInternAtom(D, "UTF8_STRING", False),
             Target = XInternAtom(D, "PROBE_PASTE", False);
  XConvertSelection(D, Selection, Utf8, Target, Own, CurrentTime);
  XFlush(D);
  const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
  XEvent E;
  while (NextEvent(D, E, End)) {
    if (E.type != SelectionNotify) continue;
    if (E.xselection.property == None) return 1;
    Atom Type;
    int Format;
    unsigned long N, After;
    unsigned char* Data = nullptr;
    if (XGetWindowProperty(D, Own, Target, 0, 4096, True, AnyPropertyType, &Type, &Format, &N, &After, &Data) !=
        Success)
      return 1;
    std::fwrite(Data, 1, N, stdout);
    XFree(Data);
    return 0;
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Display* D = XOpenDisplay(nullptr);
  if (D == nullptr) {
    std::fprintf(stderr, "x11_window: cannot open the display\n");
    return 2;
  }
  int Result = 2;
  if (argc == 4 && std::strcmp(argv[1], "grab") == 0) {
    Result = Grab(D, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)), argv[3]);
  } else if (argc == 6 && std::strcmp(argv[1], "cover") == 0) {
    Result = Cover(D, std::atoi(argv[2]), std::atoi(argv[3]), static_cast<unsigned>(std::atoi(argv[4])),
                   static_cast<unsigned>(std::atoi(argv[5])));
  } else if (argc == 5 && std::strcmp(argv[1], "presses") == 0) {
    Result = Presses(D, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)), std::atoi(argv[3]), std::atoi(argv[4]));
  } else if (argc == 4 && std::strcmp(argv[1], "ping") == 0) {
    Result = Ping(D, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)), std::atoi(argv[3]));
  } else if (argc == 3 && std::strcmp(argv[1], "clipboard") == 0) {
    Result = Clipboard(D, std::atoi(argv[2]));
  } else {
    std::fprintf(stderr, "usage: x11_window grab WINDOW FILE | cover X Y W H | presses WINDOW N MS | ping WINDOW MS"
                         " | clipboard MS\n");
  }
  XCloseDisplay(D);
  return Result;
}
