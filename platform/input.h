// Keyboard reader and mouse service of the platform.
//
// Keys typed into the graphics window and bytes arriving on standard input
// feed one reader, in arrival order; standard input's buffer is shared with
// the console dialogue (platform/TextFile.h, StdinBuffer). A terminal is put
// into non-canonical no-echo mode only while a key is awaited.
#pragma once

#include <cstdint>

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
struct TRegisters {
  std::uint16_t AX = 0, BX = 0, CX = 0, DX = 0;
};
void MouseIntr(TRegisters& R);

// Tests replace the service with a scripted one (null restores the real one).
using TMouseService = void (*)(TRegisters& R);
void SetMouseService(TMouseService S);
