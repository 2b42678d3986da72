// Keyboard reader and mouse service of the platform.
//
// Keys typed into the graphics window and bytes arriving on standard input
// feed one reader, in arrival order; standard input's buffer is shared with
// the console dialogue (platform/StdinBuffer.h). A terminal is put
// into non-canonical no-echo mode only while a key is awaited.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Window keys give their printable ASCII character; Enter gives CR, Esc 27,
// Backspace 8, Tab 9; other keys (cursor, function keys, non-ASCII letters)
// give nothing, and so does any key typed with Ctrl, Alt or Super held (a
// shortcut, not an answer; the keypad's digits count). Ctrl-C in the window
// ends the program like Ctrl-C on the console. A new window (mouse function
// 0) drops keys left from an earlier one.
// From a terminal, an escape sequence (a function or cursor key, Alt+key:
// platform/EscapeSequence.h) is dropped whole; an ESC that nothing follows
// within a tenth of a second, or at the end of input, is the key 27. Bytes
// from a pipe or a file are keys as they come.
// Signals end a wait as platform/Signals.h describes; StartProgram
// (platform/Startup.h) installs their handlers.

// Ctrl+S in the window calls <Save> (a program's way to keep the picture)
// while any wait or the console's entry serves the window; the key gives no
// character. Without a handler (null, the default) Ctrl+S is a shortcut like
// any other and gives nothing.
void SetSaveKey(std::function<void()> Save);

// True when a key is pending (never blocks, never consumes).
bool KeyPressed();
// The next key's character; blocks until one arrives. Closing the window or
// Ctrl-C ends the program with 255; when standard input has ended and no
// window can deliver a key, the program stops with a message and 255.
char ReadKey();
// Blocks until a key is pending or a mouse button press has been counted,
// without spinning. Same ending rules as ReadKey, and it returns once the
// window has been closed while closes are only noted (below).
void WaitForInput();

// What closing the window does. While a question is open the close ends the
// program at once with 255 and "The window was closed" (Abort, the default).
// Where the function is known and its report not yet written, the close is
// only noted (Notice): WindowClosed() turns true, and from then on every wait
// for input (WaitForInput) returns at once, so that the program can write the
// report before it ends. While the console waits for its next entry
// (TConsoleEntryScope) a close is a goodbye: the program ends at once with
// status 0 and no message, as the entry 0 0 ends it.
enum class TWindowClose : std::int8_t { Abort, Notice, Goodbye };
// How a close is handled during the lifetime of the scope.
class TWindowCloseScope {
 public:
  explicit TWindowCloseScope(TWindowClose How);
  ~TWindowCloseScope();
  TWindowCloseScope(const TWindowCloseScope&) = delete;
  TWindowCloseScope& operator=(const TWindowCloseScope&) = delete;

 private:
  TWindowClose old_;
};
// True once the window was closed while closes were only noted; a new task
// (mouse function 0) starts without it.
bool WindowClosed();

// A new task's window (mouse function 0) drops the keys typed into the window
// and not yet read: they were meant for the last task. While a TKeepTypedKeys
// lives they stay, for a task that starts again from its beginning (an answer
// taken back) and goes on with what the person typed since.
class TKeepTypedKeys {
 public:
  TKeepTypedKeys();
  ~TKeepTypedKeys();
  TKeepTypedKeys(const TKeepTypedKeys&) = delete;
  TKeepTypedKeys& operator=(const TKeepTypedKeys&) = delete;
};

// Between tasks the window stays on the screen with its last picture while
// the console reads the next entry (the grid size). While a
// TConsoleEntryScope lives, a read of standard input that has to wait keeps
// that window served: it is repainted when uncovered or resized, it answers
// the window manager, and closing it is a goodbye (above). Keys typed into it
// make a line of their own (printable characters; Backspace erases, Esc
// clears the line; auto-repeat counts nothing) that joins standard input,
// with a line feed, when Enter is pressed, as if typed on the console; a line
// half typed on a terminal meanwhile is dropped. <Show> gets the line so far
// each time it changes, and "" when a wait begins, to show it in the window;
// <Entered> gets the completed line before it joins the input. Keys typed
// into the window before a wait began are dropped. Without a window on a real
// display nothing changes: the read blocks as before.
using TEntryText = std::function<void(const std::string& Line)>;
class TConsoleEntryScope {
 public:
  TConsoleEntryScope(TEntryText Show, TEntryText Entered);
  ~TConsoleEntryScope();
  TConsoleEntryScope(const TConsoleEntryScope&) = delete;
  TConsoleEntryScope& operator=(const TConsoleEntryScope&) = delete;
};

// The INT 33h mouse service: functions 0, 1, 2, 5, 7, 8 on 16-bit registers.
// 0: AX = 0xFFFF, BX = 2 with a window a person can click, AX = 0 otherwise
// (dummy driver, no window). 1/2 keep the cursor counter; the system cursor
// stays visible, as it never spoils the picture. 5 (BX = 0 left, 1 right):
// AX the buttons held (bit 0 left, bit 1 right), BX the presses since the last
// call for that button, CX/DX the logical pixel of its last press. Presses
// outside 640 x 480 (on the bars of a resized window) are ignored. 7/8 set the
// ranges that reported positions are kept in.
struct TRegisters {
  std::uint16_t AX = 0, BX = 0, CX = 0, DX = 0;
};
void MouseIntr(TRegisters& R);

// Tests replace the service with a scripted one (null restores the real one).
using TMouseService = void (*)(TRegisters& R);
void SetMouseService(TMouseService S);
