// Keyboard reader, mouse service and the event pump of the graphics window.
//
// Keys come from two places: characters typed into the window (queued here)
// and bytes on standard input (kept in StdinBuffer, which the console
// dialogue reads too). A window key remembers how many standard-input bytes
// were already buffered when it arrived, so both sources are read in arrival
// order. Waiting blocks in poll() on standard input, the X connection of the
// window and a self-pipe written by the signal handler.
#include "platform/input.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <deque>
#include <string>

#include "platform/RunError.h"
#include "platform/StdinBuffer.h"
#include "platform/WaitTrace.h"
#include "platform/graph.h"
#include "platform/graph_window.h"

namespace {

// ---------------------------------------------------------------------------
// Terminal: non-canonical, no echo, only while a key is awaited.

volatile std::sig_atomic_t g_rawActive = 0;
termios g_savedTermios{};

void RawOn() {
  if (g_rawActive || !::isatty(STDIN_FILENO)) return;
  if (::tcgetattr(STDIN_FILENO, &g_savedTermios) != 0) return;
  termios T = g_savedTermios;
  T.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  T.c_cc[VMIN] = 1;
  T.c_cc[VTIME] = 0;
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &T) == 0) g_rawActive = 1;
}

// Async-signal-safe: also called from the signal handler.
void RawOff() {
  if (!g_rawActive) return;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTermios);
  g_rawActive = 0;
}

struct RawScope {
  RawScope() { RawOn(); }
  ~RawScope() { RawOff(); }
  RawScope(const RawScope&) = delete;
  RawScope& operator=(const RawScope&) = delete;
};

// ---------------------------------------------------------------------------
// Signals: Ctrl-C (and a termination request) end the program with 255 at the
// next wait or read of standard input, after the files are flushed. A second
// signal before that ends it at once.

volatile std::sig_atomic_t g_signal = 0;
int g_wakePipe[2] = {-1, -1};

void OnSignal(int Sig) {
  if (g_signal) {
    RawOff();
    ::_exit(rt::kUserAbort);
  }
  g_signal = Sig;
  if (g_wakePipe[1] >= 0) {
    int Saved = errno;
    [[maybe_unused]] ssize_t N = ::write(g_wakePipe[1], "s", 1);
    errno = Saved;
  }
}

void CheckInterrupt() {
  if (!g_signal) return;
  RawOff();
  if (g_signal == SIGINT)
    Halt(rt::kUserAbort, "Stopped by Ctrl-C");
  Halt(rt::kUserAbort, "Stopped by signal " + std::to_string(static_cast<int>(g_signal)));
}

void DrainWakePipe() {
  char Buf[64];
  while (::read(g_wakePipe[0], Buf, sizeof Buf) > 0) {
  }
}

void InstallSignalHandlers() {
  if (::pipe(g_wakePipe) == 0) {
    for (int Fd : g_wakePipe) {
      ::fcntl(Fd, F_SETFL, ::fcntl(Fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(Fd, F_SETFD, FD_CLOEXEC);
    }
  }
  for (int Sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction Old {};
    if (::sigaction(Sig, nullptr, &Old) != 0 || Old.sa_handler != SIG_DFL) continue;  // keep an ignored signal ignored
    struct sigaction Act {};
    Act.sa_handler = OnSignal;
    sigemptyset(&Act.sa_mask);
    Act.sa_flags = 0;  // no SA_RESTART: a blocking read returns and sees the flag
    ::sigaction(Sig, &Act, nullptr);
  }
  AtRunErrorExit(RawOff);
  StdinBuffer::SetInterruptCheck(CheckInterrupt);
}

// Installed when the program starts: Ctrl-C during the console dialogue ends
// the program the same way as during a wait.
const bool g_installed = (InstallSignalHandlers(), true);

// ---------------------------------------------------------------------------
// Window keys and mouse presses

struct WindowKey {
  char Key;
  std::size_t StdinAhead;  // standard-input bytes buffered before this key arrived
};
std::deque<WindowKey> g_windowKeys;

struct ButtonState {
  std::uint16_t Presses = 0;  // since the last function-5 call for this button
  std::uint16_t X = 0, Y = 0; // logical pixel of the last press
  bool Down = false;
};
ButtonState g_buttons[2];  // 0 left, 1 right
int g_cursorLevel = -1;    // INT 33h cursor counter: shown when 0
bool g_detected = false;   // function 0 found a mouse: someone reads the presses
std::uint16_t g_xLo = 0, g_xHi = 639, g_yLo = 0, g_yHi = 479;

TMouseService g_service = nullptr;

void PushWindowKey(char C) { g_windowKeys.push_back({C, StdinBuffer::Buffered()}); }

void OnKeyDown(const SDL_KeyboardEvent& K) {
  const SDL_Keycode Sym = K.keysym.sym;
  if ((K.keysym.mod & KMOD_CTRL) && Sym == SDLK_c) {
    RawOff();
    Halt(rt::kUserAbort, "Stopped by Ctrl-C");
  }
  // Keys without text of their own give their console character.
  switch (Sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: PushWindowKey('\r'); break;
    case SDLK_ESCAPE: PushWindowKey('\x1b'); break;
    case SDLK_BACKSPACE: PushWindowKey('\b'); break;
    case SDLK_TAB: PushWindowKey('\t'); break;
    default: break;
  }
}

void OnTextInput(const SDL_TextInputEvent& T) {
  // Printable ASCII only; other characters have no single byte here.
  for (const char* P = T.text; *P; ++P) {
    const unsigned char C = static_cast<unsigned char>(*P);
    if (C >= 0x20 && C < 0x7f) PushWindowKey(static_cast<char>(C));
  }
}

void OnButton(const SDL_MouseButtonEvent& B, bool Down) {
  int Index;
  if (B.button == SDL_BUTTON_LEFT)
    Index = 0;
  else if (B.button == SDL_BUTTON_RIGHT)
    Index = 1;
  else
    return;
  ButtonState& S = g_buttons[Index];
  if (!Down) {
    S.Down = false;
    return;
  }
  // The renderer's logical size has already mapped the position to 640 x 480;
  // presses on the letterbox bars fall outside it and are ignored.
  if (B.x < 0 || B.y < 0 || B.x > GetMaxX() || B.y > GetMaxY()) return;
  S.Down = true;
  if (S.Presses < UINT16_MAX) ++S.Presses;
  S.X = static_cast<std::uint16_t>(std::clamp<int>(B.x, g_xLo, std::max(g_xLo, g_xHi)));
  S.Y = static_cast<std::uint16_t>(std::clamp<int>(B.y, g_yLo, std::max(g_yLo, g_yHi)));
}

void HandleEvent(const SDL_Event& E) {
  switch (E.type) {
    case SDL_QUIT:
      RawOff();
      Halt(rt::kUserAbort, "The window was closed");
    case SDL_WINDOWEVENT:
      if (E.window.event == SDL_WINDOWEVENT_CLOSE) {
        RawOff();
        Halt(rt::kUserAbort, "The window was closed");
      }
      GraphHandleWindowEvent(E);
      break;
    case SDL_KEYDOWN: OnKeyDown(E.key); break;
    case SDL_TEXTINPUT: OnTextInput(E.text); break;
    case SDL_MOUSEBUTTONDOWN: OnButton(E.button, true); break;
    case SDL_MOUSEBUTTONUP: OnButton(E.button, false); break;
    default: break;
  }
}

// Moves whatever has arrived into the buffers, without blocking.
void PumpAll() {
  StdinBuffer::PumpNonBlocking();
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event E;
  while (SDL_PollEvent(&E)) HandleEvent(E);
}

bool KeyReady() { return !g_windowKeys.empty() || StdinBuffer::ByteReady(); }

bool PressPending() {
  if (g_service || !g_detected) return false;  // nobody asks for presses: no reason to wake
  return g_buttons[0].Presses > 0 || g_buttons[1].Presses > 0;
}

// The file descriptor of the window's X connection, or -1 (no window, or
// another video driver: then the wait wakes up every few milliseconds).
int WindowFd() {
  SDL_Window* W = SDL_GetWindowFromID(GraphWindowId());
  if (!W) return -1;
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (!SDL_GetWindowWMInfo(W, &Info)) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (Info.subsystem == SDL_SYSWM_X11 && Info.info.x11.display) return ConnectionNumber(Info.info.x11.display);
#endif
  return -1;
}

// Blocks until standard input, the window or a signal has something.
void BlockOnce() {
  const bool Window = GraphWindowIsReal();
  const bool StdinOpen = !StdinBuffer::AtEnd();
  if (!Window && !StdinOpen) {
    RawOff();
    Halt(rt::kUserAbort,
         "Waiting for a key, but standard input has ended and no window is open to type it in: stopped");
  }
  pollfd Fds[3];
  nfds_t N = 0;
  if (g_wakePipe[0] >= 0) Fds[N++] = {g_wakePipe[0], POLLIN, 0};
  if (StdinOpen) Fds[N++] = {STDIN_FILENO, POLLIN, 0};
  int Timeout = -1;
  int XFd = -1;
  if (Window) {
    XFd = WindowFd();
    if (XFd >= 0) {
      Fds[N++] = {XFd, POLLIN, 0};
      // Events are pumped right before the poll, so the X connection wakes
      // us; the timeout covers what arrives elsewhere (an input method's
      // text over D-Bus) at a cost of a few wake-ups a second.
      Timeout = 100;
    } else {
      // Another video driver (Wayland): SDL blocks on the window itself, and
      // standard input and signals are looked at between its waits.
      Timeout = 0;
    }
  }
  if (Window && XFd < 0) SDL_WaitEventTimeout(nullptr, 50);
  ::poll(Fds, N, Timeout);
  if (g_wakePipe[0] >= 0) DrainWakePipe();
}

// Waits until Ready() holds; shows the surface first.
template <class Cond>
void WaitUntil(Cond Ready) {
  if (GraphIsOpen()) PresentSurface();
  RawScope Raw;
  bool Traced = false;
  for (;;) {
    CheckInterrupt();
    PumpAll();
    if (Ready()) return;
    if (!Traced) TraceWaitStart();  // test hook, see WaitTrace.h
    Traced = true;
    BlockOnce();
  }
}

char NextKey() {
  if (!g_windowKeys.empty()) {
    // Standard-input bytes that arrived before this window key go first; the
    // console dialogue may have consumed some of them since.
    const std::size_t Ahead = std::min(g_windowKeys.front().StdinAhead, StdinBuffer::Buffered());
    if (Ahead == 0) {
      char C = g_windowKeys.front().Key;
      g_windowKeys.pop_front();
      return C;
    }
    for (auto& K : g_windowKeys)
      if (K.StdinAhead > 0) --K.StdinAhead;
  }
  return static_cast<char>(StdinBuffer::Source().Get());
}

void RealMouse(TRegisters& R) {
  switch (R.AX) {
    case 0:
      // Reset and detect: only a window that a person can click counts.
      g_detected = GraphWindowIsReal();
      if (!g_detected) {
        R.AX = 0;
        return;
      }
      PumpAll();
      for (auto& B : g_buttons) B = ButtonState{};
      // A new window starts without keys typed into an earlier one.
      g_windowKeys.clear();
      g_cursorLevel = -1;
      g_xLo = 0;
      g_yLo = 0;
      g_xHi = static_cast<std::uint16_t>(GetMaxX());
      g_yHi = static_cast<std::uint16_t>(GetMaxY());
      R.AX = 0xFFFF;
      R.BX = 2;
      return;
    case 1:
      // The system cursor is drawn over the picture and never spoils it, so
      // it stays visible; the counter is kept as the service defines it.
      if (g_cursorLevel < 0) ++g_cursorLevel;
      return;
    case 2: --g_cursorLevel; return;
    case 5: {
      PumpAll();
      if (R.BX > 1) {
        R.AX = R.BX = R.CX = R.DX = 0;
        return;
      }
      ButtonState& S = g_buttons[R.BX];
      R.AX = static_cast<std::uint16_t>((g_buttons[0].Down ? 1 : 0) | (g_buttons[1].Down ? 2 : 0));
      R.BX = S.Presses;
      R.CX = S.X;
      R.DX = S.Y;
      S.Presses = 0;
      return;
    }
    case 7:
      g_xLo = R.CX;
      g_xHi = R.DX;
      return;
    case 8:
      g_yLo = R.CX;
      g_yHi = R.DX;
      return;
    default: return;  // not served: registers unchanged
  }
}

}  // namespace

bool KeyPressed() {
  CheckInterrupt();
  RawScope Raw;
  PumpAll();
  return KeyReady();
}

char ReadKey() {
  WaitUntil(KeyReady);
  return NextKey();
}

void WaitForInput() {
  WaitUntil([] { return KeyReady() || PressPending(); });
}

void MouseIntr(TRegisters& R) {
  if (g_service)
    g_service(R);
  else
    RealMouse(R);
}

void SetMouseService(TMouseService S) { g_service = S; }
