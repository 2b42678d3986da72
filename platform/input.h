// Keyboard reader and mouse service of the platform.
//
// Keys typed into the graphics window and bytes arriving on standard input
// feed one reader, in arrival order; standard input's buffer is shared with
// the console dialogue (platform/StdinBuffer.h). A terminal is put
// into non-canonical no-echo mode only while a key is awaited.
#pragma once

#include <cstdint>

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

// True when a key is pending (never blocks, never consumes).
bool KeyPressed();
// The next key's character; blocks until one arrives. Closing the window or
// Ctrl-C ends the program with 255; when standard input has ended and no
// window can deliver a key, the program stops with a message and 255.
char ReadKey();
// Blocks until a key is pending or a mouse button press has been counted,
// without spinning. Same ending rules as ReadKey.
void WaitForInput();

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
