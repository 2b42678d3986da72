// Keyboard reader, mouse service and the event pump of the graphics window.
//
// Keys come from two places: characters typed into the window (queued here)
// and bytes on standard input (kept in StdinBuffer, which the console
// dialogue reads too). A window key remembers how many standard-input bytes
// had arrived before it, so both sources are read in arrival order. From a
// terminal, escape sequences (function and cursor keys, Alt+key) are dropped
// whole. Waiting blocks in poll() on standard input, the X connection of the
// window and the signal handlers' self-pipe (platform/Signals.h).
//
// Between tasks the window is served while the console reads: a waiter of
// StdinBuffer (TConsoleEntryScope) pumps the window's events, turns the keys
// typed into it into a line of input, and blocks on the same descriptors.
#include "graphics/input.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <utility>
#include <string>

#include "platform/EscapeSequence.h"
#include "platform/RunError.h"
#include "platform/Signals.h"
#include "platform/StdinBuffer.h"
#include "platform/Terminal.h"
#include "platform/WaitTrace.h"
#include "graphics/graph.h"
#include "graphics/graph_window.h"

namespace {

// ---------------------------------------------------------------------------
// Window keys and mouse presses

struct WindowKey {
  char Key;
  std::uint64_t StdinBefore;  // standard-input bytes that had arrived before this key
};
std::deque<WindowKey> g_windowKeys;
// Text typed with Ctrl, Alt or Super held is a shortcut, not a key, and a key
// held down gives one key, not its auto-repeat: SDL sends a key's text right
// behind its key-down event, so the key-down (its modifiers, its repeat flag)
// decides about the text that follows it.
bool g_dropText = false;

int g_keepTypedKeys = 0;  // TKeepTypedKeys alive
TWindowClose g_closeMode = TWindowClose::Abort;
bool g_closed = false;  // closed while closes were only noted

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
std::function<void()> g_saveKey;  // Ctrl+S

void PushWindowKey(char C) {
  g_windowKeys.push_back({C, StdinBuffer::Consumed() + StdinBuffer::Buffered()});
}

void OnKeyDown(const SDL_KeyboardEvent& K) {
  const SDL_Keycode Sym = K.keysym.sym;
  if ((K.keysym.mod & KMOD_CTRL) && Sym == SDLK_c) {
    LeaveKeyMode();
    Halt(rt::kUserAbort, "Stopped by Ctrl-C");
  }
  g_dropText = (K.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0 || K.repeat != 0;
  if ((K.keysym.mod & KMOD_CTRL) && Sym == SDLK_s && K.repeat == 0 && g_saveKey) g_saveKey();
  if (g_dropText) return;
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
  if (g_dropText) return;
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

void OnClose() {
  switch (g_closeMode) {
    case TWindowClose::Abort:
      LeaveKeyMode();
      Halt(rt::kUserAbort, "The window was closed");
    case TWindowClose::Goodbye:
      LeaveKeyMode();
      Halt(0, "");
    case TWindowClose::Notice: g_closed = true; break;
  }
}

void HandleEvent(const SDL_Event& E) {
  switch (E.type) {
    case SDL_QUIT: OnClose(); break;
    case SDL_WINDOWEVENT:
      if (E.window.event == SDL_WINDOWEVENT_CLOSE) {
        OnClose();
        break;
      }
      GraphHandleWindowEvent(E);
      break;
    case SDL_KEYDOWN: OnKeyDown(E.key); break;
    case SDL_KEYUP: g_dropText = false; break;
    case SDL_TEXTINPUT: OnTextInput(E.text); break;
    case SDL_MOUSEBUTTONDOWN: OnButton(E.button, true); break;
    case SDL_MOUSEBUTTONUP: OnButton(E.button, false); break;
    default: break;
  }
}

// Handles the window's events that have arrived, without blocking.
void PumpWindow() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event E;
  while (SDL_PollEvent(&E)) HandleEvent(E);
}

// Moves whatever has arrived into the buffers, without blocking.
void PumpAll() {
  StdinBuffer::PumpNonBlocking();
  PumpWindow();
}

// ---------------------------------------------------------------------------
// The order of keys, and escape sequences from a terminal

using Clock = std::chrono::steady_clock;
// How long the rest of a sequence may take after its ESC. Terminals send a
// sequence in one piece; the wait covers a slow remote line, and decides
// when an ESC typed alone is the ESC key.
constexpr auto kEscWait = std::chrono::milliseconds(100);
// Longer than any key's sequence; a longer run is not a key.
constexpr std::size_t kLongestSequence = 32;

constexpr std::uint64_t kNowhere = UINT64_MAX;
std::uint64_t g_escAt = kNowhere;     // standard-input position of the ESC whose sequence is awaited
Clock::time_point g_escDeadline;      // when that ESC stands alone
std::uint64_t g_escKeyAt = kNowhere;  // position of an ESC found to be the ESC key
bool g_escPending = false;            // the next key waits for the rest of a sequence

bool WindowKeyDue() {
  return !g_windowKeys.empty() && StdinBuffer::Consumed() >= g_windowKeys.front().StdinBefore;
}

// True when the next key is there: a window key whose turn it is, or a
// standard-input byte that is a key. Escape sequences at the front of a
// terminal's input are dropped on the way; false while an ESC waits for the
// rest of its sequence.
bool KeyReady() {
  g_escPending = false;
  for (;;) {
    if (WindowKeyDue()) return true;
    if (!StdinBuffer::ByteReady()) return false;
    const std::uint64_t Pos = StdinBuffer::Consumed();
    const std::string Front = StdinBuffer::PeekBytes(kLongestSequence);
    if (Front[0] != '\x1b' || Pos == g_escKeyAt || !::isatty(STDIN_FILENO)) return true;
    if (g_escAt != Pos) {
      g_escAt = Pos;
      g_escDeadline = Clock::now() + kEscWait;
    }
    const bool More = Front.size() < kLongestSequence && !StdinBuffer::Ended() && Clock::now() < g_escDeadline;
    const TEscapeScan Scan = ScanEscape(Front, More);
    if (Scan.Kind == TEscapeScan::Incomplete) {
      g_escPending = true;
      return false;
    }
    if (Scan.Kind == TEscapeScan::LoneEsc) {
      g_escKeyAt = Pos;
      return true;
    }
    for (std::size_t I = 0; I < Scan.Length; ++I) StdinBuffer::Source().Get();
  }
}

// The next key; KeyReady() has said that there is one.
char NextKey() {
  if (WindowKeyDue()) {
    const char C = g_windowKeys.front().Key;
    g_windowKeys.pop_front();
    return C;
  }
  return static_cast<char>(StdinBuffer::Source().Get());
}

// Milliseconds until an ESC waiting for its sequence stands alone, or -1.
int EscWaitMs() {
  if (!g_escPending) return -1;
  const auto Left = std::chrono::ceil<std::chrono::milliseconds>(g_escDeadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(Left, 0, kEscWait.count()));
}

bool PressPending() {
  if (g_service || !g_detected) return false;  // nobody asks for presses: no reason to wake
  return g_buttons[0].Presses > 0 || g_buttons[1].Presses > 0;
}

// The file descriptor of the window's X connection, or -1 (no window, or
// another video driver: then the wait wakes up every few milliseconds).
int WindowFd() {
  SDL_Window* W = SDL_GetWindowFromID(GraphKeptWindowId());
  if (!W) return -1;
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (!SDL_GetWindowWMInfo(W, &Info)) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (Info.subsystem == SDL_SYSWM_X11 && Info.info.x11.display) return ConnectionNumber(Info.info.x11.display);
#endif
  return -1;
}

// Blocks until standard input, the window (when <Window>) or a signal has
// something. Reads nothing itself: a byte read here, after the caller found
// nothing ready, would sit in the buffer while poll() waits for the next one.
void BlockOnce(bool Window) {
  const bool StdinOpen = !StdinBuffer::Ended();
  if (!Window && !StdinOpen && StdinBuffer::Buffered() == 0) {
    LeaveKeyMode();
    Halt(rt::kUserAbort,
         "Waiting for a key, but standard input has ended and no window is open to type it in: stopped");
  }
  pollfd Fds[3];
  nfds_t N = 0;
  if (SignalWakeFd() >= 0) Fds[N++] = {SignalWakeFd(), POLLIN, 0};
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
  if (const int Esc = EscWaitMs(); Esc >= 0 && (Timeout < 0 || Esc < Timeout)) Timeout = Esc;
  if (Window && XFd < 0) SDL_WaitEventTimeout(nullptr, 50);
  ::poll(Fds, N, Timeout);
  DrainSignalWake();
}

// Waits until Ready() holds; shows the surface first.
template <class Cond>
void WaitUntil(Cond Ready) {
  if (GraphIsOpen()) PresentSurface();
  TKeyModeScope KeyMode;
  bool Traced = false;
  for (;;) {
    CheckInterrupt();
    PumpAll();
    if (Ready() || g_closed) return;
    if (!Traced) TraceWaitStart();  // test hook, see WaitTrace.h
    Traced = true;
    BlockOnce(GraphWindowIsReal());
  }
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
      if (g_keepTypedKeys == 0) g_windowKeys.clear();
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

// ---------------------------------------------------------------------------
// The console's entry, typed into the window as well

struct TEntry {
  bool On = false;       // a TConsoleEntryScope lives
  bool Waiting = false;  // a wait has begun and shown the line
  std::string Line;      // typed into the window so far
  TEntryText Show, Entered;
};
TEntry g_entry;

// Longer than any grid size; keys past it are dropped.
constexpr std::size_t kLongestEntry = 40;

// StdinBuffer's waiter while a TConsoleEntryScope lives (see input.h).
bool EntryWait() {
  if (!g_entry.On || GraphKeptWindowId() == 0) return false;
  TWindowCloseScope Goodbye(TWindowClose::Goodbye);
  if (!g_entry.Waiting) {
    g_entry.Waiting = true;
    g_windowKeys.clear();
    g_entry.Line.clear();
    if (g_entry.Show) g_entry.Show(g_entry.Line);
    TraceWaitStart();  // test hook, see WaitTrace.h
  }
  CheckInterrupt();
  PumpWindow();
  bool Changed = false;
  while (!g_windowKeys.empty()) {
    const char C = g_windowKeys.front().Key;
    g_windowKeys.pop_front();
    if (C == '\r') {
      const std::string Line = g_entry.Line;
      g_entry.Line.clear();
      g_entry.Waiting = false;
      g_windowKeys.clear();
      // The window's line wins over one half typed on the terminal, which
      // would otherwise be read later as keys of the task.
      if (::isatty(STDIN_FILENO)) ::tcflush(STDIN_FILENO, TCIFLUSH);
      if (g_entry.Entered) g_entry.Entered(Line);
      StdinBuffer::Inject(Line + "\n");
      return true;
    }
    if (C == '\b') {
      if (!g_entry.Line.empty()) g_entry.Line.pop_back();
    } else if (C == '\x1b') {
      g_entry.Line.clear();
    } else if (C >= ' ' && g_entry.Line.size() < kLongestEntry) {
      g_entry.Line += C;
    } else {
      continue;
    }
    Changed = true;
  }
  if (Changed && g_entry.Show) g_entry.Show(g_entry.Line);
  BlockOnce(true);
  return true;
}
}  // namespace

bool KeyPressed() {
  CheckInterrupt();
  TKeyModeScope KeyMode;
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
  // A new task's window: a close noted for the last one is forgotten.
  if (R.AX == 0) g_closed = false;
  if (g_service)
    g_service(R);
  else
    RealMouse(R);
}

void SetMouseService(TMouseService S) { g_service = S; }
void SetSaveKey(std::function<void()> Save) { g_saveKey = std::move(Save); }

TWindowCloseScope::TWindowCloseScope(TWindowClose How) : old_(g_closeMode) { g_closeMode = How; }
TWindowCloseScope::~TWindowCloseScope() { g_closeMode = old_; }

bool WindowClosed() { return g_closed; }

TKeepTypedKeys::TKeepTypedKeys() { ++g_keepTypedKeys; }
TKeepTypedKeys::~TKeepTypedKeys() { --g_keepTypedKeys; }

TConsoleEntryScope::TConsoleEntryScope(TEntryText Show, TEntryText Entered) {
  g_entry = TEntry{};
  g_entry.On = true;
  g_entry.Show = std::move(Show);
  g_entry.Entered = std::move(Entered);
  StdinBuffer::SetIdleWait(&EntryWait);
}

TConsoleEntryScope::~TConsoleEntryScope() {
  StdinBuffer::SetIdleWait(nullptr);
  g_entry = TEntry{};
}
