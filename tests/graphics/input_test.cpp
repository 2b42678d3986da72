// The keyboard reader, the mouse service and the ways a wait ends, headless:
// window events are pushed into SDL's queue under the dummy video driver.
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/Startup.h"
#include "platform/StdinBuffer.h"
#include "platform/TextFile.h"
#include "graphics/graph.h"
#include "graphics/input.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/SdlDummyWindow.h"

namespace {

void OpenWindow() {
  int Driver = Detect, Mode = 0;
  InitGraph(Driver, Mode, "");
  ASSERT_EQ(GraphResult(), grOk);
}

void PushText(const char* Text) {
  SDL_Event E{};
  E.type = SDL_TEXTINPUT;
  std::strncpy(E.text.text, Text, sizeof E.text.text - 1);
  ASSERT_EQ(SDL_PushEvent(&E), 1);
}

void PushKey(SDL_Keycode Sym, Uint16 Mod = KMOD_NONE, bool Repeat = false) {
  SDL_Event E{};
  E.type = SDL_KEYDOWN;
  E.key.keysym.sym = Sym;
  E.key.keysym.mod = Mod;
  E.key.repeat = Repeat ? 1 : 0;
  ASSERT_EQ(SDL_PushEvent(&E), 1);
}

void PushKeyUp(SDL_Keycode Sym) {
  SDL_Event E{};
  E.type = SDL_KEYUP;
  E.key.keysym.sym = Sym;
  ASSERT_EQ(SDL_PushEvent(&E), 1);
}

void PushButton(Uint8 Button, int X, int Y, bool Down = true) {
  SDL_Event E{};
  E.type = Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  E.button.button = Button;
  E.button.state = Down ? SDL_PRESSED : SDL_RELEASED;
  E.button.x = X;
  E.button.y = Y;
  ASSERT_EQ(SDL_PushEvent(&E), 1);
}

void PushQuit(bool WindowClose) {
  SDL_Event E{};
  if (WindowClose) {
    E.type = SDL_WINDOWEVENT;
    E.window.event = SDL_WINDOWEVENT_CLOSE;
  } else {
    E.type = SDL_QUIT;
  }
  SDL_PushEvent(&E);
}

TRegisters Call(std::uint16_t AX, std::uint16_t BX = 0, std::uint16_t CX = 0, std::uint16_t DX = 0) {
  TRegisters R;
  R.AX = AX;
  R.BX = BX;
  R.CX = CX;
  R.DX = DX;
  MouseIntr(R);
  return R;
}

std::string ReadAll(const std::string& Path) {
  std::ifstream F(Path, std::ios::binary);
  std::stringstream S;
  S << F.rdbuf();
  return S.str();
}

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { StartProgram(); }
  void TearDown() override {
    while (KeyPressed()) ReadKey();
    Call(5, 0);
    Call(5, 1);
    if (GraphIsOpen()) CloseGraph();
  }
};

TEST_F(InputTest, StdinKeysOneAtATimeInOrder) {
  StdinBuffer::InjectForTest("q1\r");
  for (char C : std::string("q1\r")) {
    ASSERT_TRUE(KeyPressed());
    ASSERT_TRUE(KeyPressed()) << "KeyPressed must not consume";
    EXPECT_EQ(ReadKey(), C);
  }
  EXPECT_FALSE(KeyPressed());
}

TEST_F(InputTest, WindowAndStdinKeysInArrivalOrder) {
  OpenWindow();
  StdinBuffer::InjectForTest("a");
  PushText("bc");
  ASSERT_TRUE(KeyPressed());  // the window keys arrive behind "a"
  StdinBuffer::InjectForTest("d");
  PushKey(SDLK_RETURN);
  std::string Got;
  for (int i = 0; i < 5; ++i) Got += ReadKey();
  EXPECT_EQ(Got, "abcd\r");
  EXPECT_FALSE(KeyPressed());
}

TEST_F(InputTest, WindowKeysGiveTheirConsoleCharacters) {
  OpenWindow();
  PushText("q");
  PushText("Q\xd0\x96z");  // a non-ASCII letter has no single byte: skipped
  PushKey(SDLK_ESCAPE);
  PushKey(SDLK_BACKSPACE);
  PushKey(SDLK_LEFT);  // no character
  PushKey(SDLK_KP_ENTER);
  std::string Got;
  while (KeyPressed()) Got += ReadKey();
  EXPECT_EQ(Got, "qQz\x1b\b\r");
}

// Keys typed with Ctrl, Alt or Super held are shortcuts: neither their text
// nor their console character answers. SDL sends a key's text right after
// its key-down event, as pushed here.
TEST_F(InputTest, WindowChordsGiveNoKey) {
  OpenWindow();
  struct Case {
    const char* name;
    SDL_Keycode Sym;
    Uint16 Mod;
    const char* Text;  // the text SDL sends behind the key, or nullptr
    const char* Expect;
  } Cases[] = {
      {"plain y", SDLK_y, KMOD_NONE, "y", "y"},
      {"Shift+Y", SDLK_y, KMOD_LSHIFT, "Y", "Y"},
      {"Caps Lock y", SDLK_y, KMOD_CAPS, "Y", "Y"},
      {"keypad 0 with Num Lock", SDLK_KP_0, KMOD_NUM, "0", "0"},
      {"keypad 1 with Num Lock and Shift", SDLK_KP_1, KMOD_NUM | KMOD_RSHIFT, "1", "1"},
      {"AltGr (mode switch)", SDLK_q, KMOD_MODE, "q", "q"},
      {"Alt+y", SDLK_y, KMOD_LALT, "y", ""},
      {"right Alt+n", SDLK_n, KMOD_RALT, "n", ""},
      {"Ctrl+0", SDLK_0, KMOD_LCTRL, "0", ""},
      {"Ctrl+Shift+1", SDLK_1, KMOD_RCTRL | KMOD_LSHIFT, "!", ""},
      {"Super+1", SDLK_1, KMOD_LGUI, "1", ""},
      {"Ctrl+q", SDLK_q, KMOD_LCTRL, nullptr, ""},
      {"Alt+Enter", SDLK_RETURN, KMOD_LALT, nullptr, ""},
      {"Enter", SDLK_RETURN, KMOD_NONE, nullptr, "\r"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.name);
    PushKey(C.Sym, C.Mod);
    if (C.Text) PushText(C.Text);
    // The key is released before the next case: a text that follows a
    // release belongs to no chord.
    SDL_Event Up{};
    Up.type = SDL_KEYUP;
    Up.key.keysym.sym = C.Sym;
    ASSERT_EQ(SDL_PushEvent(&Up), 1);
    std::string Got;
    while (KeyPressed()) Got += ReadKey();
    EXPECT_EQ(Got, C.Expect);
  }
  // Text without a key-down of its own (an input method's) after a chord
  // was released counts.
  PushKey(SDLK_0, KMOD_LCTRL);
  PushText("0");
  SDL_Event Up{};
  Up.type = SDL_KEYUP;
  ASSERT_EQ(SDL_PushEvent(&Up), 1);
  PushText("1");
  std::string Got;
  while (KeyPressed()) Got += ReadKey();
  EXPECT_EQ(Got, "1");
}

// A key held down answers once: SDL marks the key-downs of its auto-repeat,
// and the text behind them (or the console character of a key without text)
// gives nothing. The next press of the key counts again.
TEST_F(InputTest, AutoRepeatGivesNoKey) {
  OpenWindow();
  for (int Press = 0; Press < 2; ++Press) {
    PushKey(SDLK_1);
    PushText("1");
    for (int Repeat = 0; Repeat < 3; ++Repeat) {
      PushKey(SDLK_1, KMOD_NONE, true);
      PushText("1");
    }
    PushKeyUp(SDLK_1);
  }
  PushKey(SDLK_BACKSPACE);
  PushKey(SDLK_BACKSPACE, KMOD_NONE, true);
  PushKey(SDLK_BACKSPACE, KMOD_NONE, true);
  PushKeyUp(SDLK_BACKSPACE);
  std::string Got;
  while (KeyPressed()) Got += ReadKey();
  EXPECT_EQ(Got, "11\b");
}

// Where the function is known a close is only noted: the wait ends, and
// every later one returns at once, until a new window starts afresh.
TEST_F(InputTest, ANotedCloseEndsEveryWait) {
  for (const bool ByWindowEvent : {false, true}) {
    SCOPED_TRACE(ByWindowEvent ? "window event" : "quit");
    OpenWindow();
    EXPECT_FALSE(WindowClosed());
    {
      const TWindowCloseScope Scope(TWindowClose::Notice);
      PushQuit(ByWindowEvent);
      WaitForInput();
      EXPECT_TRUE(WindowClosed());
    }
    WaitForInput();  // closes are no longer noted, but the close stands
    EXPECT_TRUE(WindowClosed());
    Call(0);
    EXPECT_FALSE(WindowClosed()) << "a new window starts without it";
    CloseGraph();
  }
}

// ---------------------------------------------------------------------------
// Escape sequences: from a terminal a function or cursor key is no key at
// all; from a pipe every byte is a key, as it always was.

class StdinKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartProgram();
    SavedStdin = ::dup(0);
    ASSERT_GE(SavedStdin, 0);
  }
  void TearDown() override {
    ::dup2(SavedStdin, 0);
    ::close(SavedStdin);
    StdinBuffer::ResetForTest();
    if (Writer >= 0) ::close(Writer);
    if (Reader >= 0) ::close(Reader);
  }
  // Puts a terminal on standard input, already in key-at-a-time mode so that
  // what the test types is neither echoed nor held back for a line end.
  void UseTerminal() {
    ASSERT_TRUE(OpenPseudoTerminal(Writer, Reader));
    termios T{};
    ::tcgetattr(Reader, &T);
    T.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    ::tcsetattr(Reader, TCSANOW, &T);
    Attach();
  }
  void UsePipe() {
    int P[2];
    ASSERT_EQ(::pipe(P), 0);
    Reader = P[0];
    Writer = P[1];
    Attach();
  }
  // Writes the bytes and returns once they can be read (a terminal passes
  // them on a moment later).
  void Type(const std::string& Bytes) {
    ASSERT_EQ(::write(Writer, Bytes.data(), Bytes.size()), static_cast<ssize_t>(Bytes.size()));
    pollfd P{Reader, POLLIN, 0};
    ASSERT_EQ(::poll(&P, 1, 10000), 1);
  }
  // Reads n keys (blocking as a program would), then checks that no key is left.
  std::string ReadKeys(std::size_t N) {
    std::string Got;
    for (std::size_t I = 0; I < N; ++I) Got += ReadKey();
    EXPECT_FALSE(KeyPressed()) << "a key is left";
    return Got;
  }
  int Writer = -1, Reader = -1, SavedStdin = -1;

 private:
  void Attach() {
    ::dup2(Reader, 0);
    StdinBuffer::ResetForTest();
  }
};

TEST_F(StdinKeysTest, FromATerminalSequencesAreDroppedWhole) {
  struct Case {
    const char* name;
    std::string typed, keys;
  } Cases[] = {
      {"F5 F9 F10 Home Shift+Up Ctrl+Right before answers",
       "\x1b[15~0\x1b[20~1\x1b[21~y\x1b[Hn\x1b[1;2AY\x1b[1;5CN", "01ynYN"},
      {"SS3 keys", "\x1bOP0\x1bOH\x1bOA1", "01"},
      {"Alt+key", "\x1b" "0\x1byq\x1b\xd0\x96" "1", "q1"},
      {"a sequence cut by a control byte keeps that byte", "\x1b[1\t0", "\t0"},
      {"bytes other than ESC are keys", "q0\x7f\t", "q0\x7f\t"},
      // Nothing follows within the wait: the ESC key itself.
      {"ESC alone", "\x1b", "\x1b"},
      {"ESC after a key", "0\x1b", "0\x1b"},
  };
  UseTerminal();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.name);
    Type(C.typed);
    EXPECT_EQ(ReadKeys(C.keys.size()), C.keys);
  }
}

TEST_F(StdinKeysTest, AnUnfinishedSequenceIsNoKeyYet) {
  UseTerminal();
  Type("\x1b[15~");
  EXPECT_FALSE(KeyPressed());
  // Half a sequence: KeyPressed says no key, and the rest completes it.
  Type("\x1b[1");
  EXPECT_FALSE(KeyPressed());
  Type("5~q");
  EXPECT_EQ(ReadKeys(1), "q");
}

TEST_F(StdinKeysTest, FromAPipeEveryByteIsAKey) {
  UsePipe();
  const std::string Typed = "\x1b[15~0\x1bOP\x1b";
  Type(Typed);
  EXPECT_EQ(ReadKeys(Typed.size()), Typed);
}

// Window keys and terminal keys keep their order when sequences are dropped
// between them.
TEST_F(StdinKeysTest, WindowKeysKeepTheirTurnBehindDroppedSequences) {
  UseTerminal();
  OpenWindow();
  Type("\x1b[15~a\x1b[20~");
  PushText("b");
  ASSERT_TRUE(KeyPressed());  // the window key arrives behind the typed bytes
  Type("\x1bOPc");
  std::string Got;
  for (int I = 0; I < 3; ++I) Got += ReadKey();
  EXPECT_EQ(Got, "abc");
  EXPECT_FALSE(KeyPressed());
  CloseGraph();
}

// A console read that has to wait asks StdinBuffer's waiter first: what the
// waiter pushes is read as if typed; a waiter with nothing to serve leaves
// the read to standard input.
bool g_waiterServes = true;
int g_waiterCalls = 0;
bool Waiter() {
  ++g_waiterCalls;
  if (!g_waiterServes) return false;
  if (g_waiterCalls == 2) StdinBuffer::Inject("12 34\n");  // the first call only waits
  return true;
}

TEST_F(StdinKeysTest, AWaitingConsoleReadAsksTheWaiter) {
  UsePipe();
  TTextIn In(StdinBuffer::Source());
  std::int32_t V = 0;
  g_waiterCalls = 0;
  g_waiterServes = true;
  StdinBuffer::SetIdleWait(&Waiter);
  ASSERT_EQ(In.ReadLong(V), 0);
  EXPECT_EQ(V, 12);
  EXPECT_EQ(g_waiterCalls, 2);
  ASSERT_EQ(In.ReadLong(V), 0);  // buffered: no wait
  EXPECT_EQ(V, 34);
  EXPECT_EQ(g_waiterCalls, 2);
  In.SkipLine();
  // Typed bytes are read before the waiter is asked at all.
  Type("56\n");
  ASSERT_EQ(In.ReadLong(V), 0);
  EXPECT_EQ(V, 56);
  EXPECT_EQ(g_waiterCalls, 2);
  In.SkipLine();
  // Nothing to serve: the read waits for standard input.
  g_waiterServes = false;
  std::thread Typist([this] {
    ::usleep(50 * 1000);
    [[maybe_unused]] ssize_t N = ::write(Writer, "78\n", 3);
  });
  const int Read = In.ReadLong(V);
  Typist.join();
  ASSERT_EQ(Read, 0);
  EXPECT_EQ(V, 78);
  StdinBuffer::SetIdleWait(nullptr);
}

TEST_F(InputTest, DummyDriverHasNoMouse) {
  EXPECT_EQ(Call(0).AX, 0);  // no window at all
  OpenWindow();
  EXPECT_EQ(Call(0).AX, 0);  // a window nobody can click
}

TEST_F(InputTest, PressesAreCountedPerButtonBetweenQueries) {
  OpenWindow();
  struct Press {
    Uint8 Button;
    int X, Y;
  };
  const Press Presses[] = {
      {SDL_BUTTON_LEFT, 10, 20},  {SDL_BUTTON_RIGHT, 5, 6},   {SDL_BUTTON_LEFT, 639, 479},
      {SDL_BUTTON_LEFT, 640, 10}, {SDL_BUTTON_RIGHT, 3, 480}, {SDL_BUTTON_RIGHT, -1, 5},
      {SDL_BUTTON_MIDDLE, 7, 7},
  };
  for (const auto& P : Presses) {
    PushButton(P.Button, P.X, P.Y);
    PushButton(P.Button, P.X, P.Y, false);
  }
  PushButton(SDL_BUTTON_RIGHT, 1, 2);  // held down
  struct Expect {
    std::uint16_t Button, Status, Count, X, Y;
  };
  const Expect Queries[] = {
      {0, 2, 2, 639, 479},  // two presses inside the screen, the last one's position
      {0, 2, 0, 639, 479},  // counted afresh after each query; the position stays
      {1, 2, 2, 1, 2},      // right: status bit 1 while held
      {1, 2, 0, 1, 2},
  };
  for (const auto& Q : Queries) {
    SCOPED_TRACE(testing::Message() << "button " << Q.Button);
    TRegisters R = Call(5, Q.Button);
    EXPECT_EQ(R.AX, Q.Status);
    EXPECT_EQ(R.BX, Q.Count);
    EXPECT_EQ(R.CX, Q.X);
    EXPECT_EQ(R.DX, Q.Y);
  }
}

int g_scriptCalls = 0;
void Scripted(TRegisters& R) {
  ++g_scriptCalls;
  R.BX = 42;
}

TEST_F(InputTest, ScriptedServiceReplacesTheRealOne) {
  g_scriptCalls = 0;
  SetMouseService(Scripted);
  EXPECT_EQ(Call(5, 0).BX, 42);
  SetMouseService(nullptr);
  EXPECT_EQ(Call(5, 0).BX, 0);
  EXPECT_EQ(g_scriptCalls, 1);
}

// ---------------------------------------------------------------------------
// Ends of a wait: all exit with 255, the output files flushed.

enum class Ending { Quit, WindowClose, CtrlCInWindow, SigintPending, SigintWhileWaiting, SigintInDialogue,
                    StdinEnded, StdinEndedNoWindow };

struct EndingCase {
  Ending How;
  const char* Message;
};

void OpenStdinPipe() {
  int P[2];
  if (::pipe(P) != 0) std::_Exit(3);
  ::dup2(P[0], 0);  // the write end stays open: standard input never ends
}

// Sends SIGINT to the calling thread once Waiting() holds, that is once the
// wait the case is about has begun (never after a guessed pause, which under
// load could let the signal arrive before the wait and test a pending one).
// A wait that has not begun within 10 s ends the process with status 9.
void InterruptMainOnceWaiting(std::function<bool()> Waiting) {
  pthread_t Main = pthread_self();
  std::thread([Main, Waiting] {
    for (int i = 0; !Waiting(); ++i) {
      if (i == 1000) std::_Exit(9);
      ::usleep(10 * 1000);
    }
    pthread_kill(Main, SIGINT);
  }).detach();
}

// The key wait's own sign (platform/WaitTrace.h, as the window tests use it):
// the trace file gets its line just before the wait blocks.
std::function<bool()> KeyWaitTraced() {
  const std::string Path = testing::TempDir() + "input_wait_trace_" + std::to_string(::getpid()) + ".txt";
  std::remove(Path.c_str());
  ::setenv("PROBE_WAIT_TRACE", Path.c_str(), 1);
  return [Path] { return !FileBytes(Path).empty(); };
}

// The console dialogue's read has no trace: the calling thread is seen
// blocked in read(0, ...) through /proc (the system call and its arguments).
std::function<bool()> BlockedReadingStdin() {
  const std::string Path = "/proc/self/task/" + std::to_string(::gettid()) + "/syscall";
  const std::string Expected = std::to_string(SYS_read) + " 0x0 ";
  return [Path, Expected] { return FileBytes(Path).rfind(Expected, 0) == 0; };
}

void RunEnding(Ending How) {
  switch (How) {
    case Ending::Quit:
      OpenWindow();
      PushQuit(false);
      KeyPressed();
      break;
    case Ending::WindowClose:
      OpenWindow();
      PushQuit(true);
      ReadKey();
      break;
    case Ending::CtrlCInWindow:
      OpenWindow();
      PushKey(SDLK_c, KMOD_LCTRL);
      ReadKey();
      break;
    case Ending::SigintPending:
      std::raise(SIGINT);
      KeyPressed();
      break;
    case Ending::SigintWhileWaiting:
      OpenStdinPipe();
      OpenWindow();
      InterruptMainOnceWaiting(KeyWaitTraced());
      WaitForInput();
      break;
    case Ending::SigintInDialogue: {
      OpenStdinPipe();
      InterruptMainOnceWaiting(BlockedReadingStdin());
      TTextIn In(StdinBuffer::Source());
      std::int32_t V;
      (void)In.ReadLong(V);
      break;
    }
    case Ending::StdinEnded:
      ::dup2(::open("/dev/null", O_RDONLY), 0);
      OpenWindow();
      ReadKey();
      break;
    case Ending::StdinEndedNoWindow:
      ::dup2(::open("/dev/null", O_RDONLY), 0);
      WaitForInput();
      break;
  }
  std::_Exit(7);  // not reached when the ending works
}

TEST(InputDeathTest, EveryEndingExitsWith255AndFlushesFiles) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  StartProgram();
  const EndingCase Cases[] = {
      {Ending::Quit, "window was closed"},
      {Ending::WindowClose, "window was closed"},
      {Ending::CtrlCInWindow, "Ctrl-C"},
      {Ending::SigintPending, "Ctrl-C"},
      {Ending::SigintWhileWaiting, "Ctrl-C"},
      {Ending::SigintInDialogue, "Ctrl-C"},
      {Ending::StdinEnded, "standard input has ended"},
      {Ending::StdinEndedNoWindow, "standard input has ended"},
  };
  int N = 0;
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "ending " << N);
    const std::string Out = testing::TempDir() + "input_ending_" + std::to_string(N++) + ".txt";
    EXPECT_EXIT(
        {
          TText F;
          if (F.Rewrite(Out) != 0) std::_Exit(3);
          F.Write("kept");
          RunEnding(C.How);
        },
        testing::ExitedWithCode(255), C.Message);
    EXPECT_EQ(ReadAll(Out), "kept");
  }
}

// While the console waits for its next entry a close is a goodbye: status 0,
// no message, the files flushed.
TEST(InputDeathTest, AGoodbyeCloseExitsWith0Silently) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  StartProgram();
  const std::string Out = testing::TempDir() + "input_goodbye.txt";
  EXPECT_EXIT(
      {
        TText F;
        if (F.Rewrite(Out) != 0) std::_Exit(3);
        F.Write("kept");
        OpenWindow();
        const TWindowCloseScope Scope(TWindowClose::Goodbye);
        PushQuit(true);
        WaitForInput();
        std::_Exit(7);
      },
      testing::ExitedWithCode(0), "^$");
  EXPECT_EQ(ReadAll(Out), "kept");
}

// ---------------------------------------------------------------------------
// The terminal: non-canonical without echo only while a key is awaited.

struct Pty {
  int Master = -1, Slave = -1;
  Pty() { OpenPseudoTerminal(Master, Slave); }
  ~Pty() {
    if (Slave >= 0) ::close(Slave);
    if (Master >= 0) ::close(Master);
  }
  bool Canonical() const {
    termios T{};
    ::tcgetattr(Slave, &T);
    return (T.c_lflag & ICANON) && (T.c_lflag & ECHO);
  }
};

// Returns once the terminal has left canonical mode (or after 5 s).
void WaitUntilRaw(int Fd) {
  for (int i = 0; i < 500; ++i) {
    termios T{};
    if (::tcgetattr(Fd, &T) == 0 && !(T.c_lflag & ICANON)) return;
    ::usleep(10 * 1000);
  }
}

TEST(InputDeathTest, TerminalIsRawOnlyWhileAKeyIsAwaited) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  StartProgram();
  Pty T;
  ASSERT_GE(T.Slave, 0);
  ASSERT_TRUE(T.Canonical());
  // A single key without a line end is read, and not echoed; afterwards the
  // terminal is back in its mode.
  EXPECT_EXIT(
      {
        ::alarm(10);  // a terminal left canonical would block here forever
        ::dup2(T.Slave, 0);
        const int Master = T.Master;
        std::thread([Master] {
          WaitUntilRaw(Master);
          [[maybe_unused]] ssize_t N = ::write(Master, "x", 1);
        }).detach();
        char C = ReadKey();
        termios After{};
        ::tcgetattr(0, &After);
        const bool Restored = (After.c_lflag & ICANON) && (After.c_lflag & ECHO);
        std::_Exit(C == 'x' && Restored ? 0 : 2);
      },
      testing::ExitedWithCode(0), "");
  ASSERT_TRUE(T.Canonical());
  ::fcntl(T.Master, F_SETFL, O_NONBLOCK);
  char Echo[16];
  EXPECT_LE(::read(T.Master, Echo, sizeof Echo), 0) << "the key was echoed";

  // Ended by Ctrl-C in the middle of the wait: the exit path restores it.
  EXPECT_EXIT(
      {
        ::alarm(10);
        ::dup2(T.Slave, 0);
        pthread_t Main = pthread_self();
        const int Master = T.Master;
        std::thread([Main, Master] {
          WaitUntilRaw(Master);
          pthread_kill(Main, SIGINT);
        }).detach();
        ReadKey();
      },
      testing::ExitedWithCode(255), "Ctrl-C");
  EXPECT_TRUE(T.Canonical());
}

}  // namespace
