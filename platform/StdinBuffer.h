// Standard input, buffered once for the whole program: the console dialogue
// and the key reader consume the same bytes, so nothing typed ahead is lost.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/TextFile.h"  // TByteSource

namespace StdinBuffer {
// The shared source over standard input (blocking reads).
TByteSource& Source();
// True when a byte is buffered or can be read at once without blocking.
bool ByteReady();
// True once standard input has ended and every buffered byte is consumed.
bool AtEnd();
// Reads what standard input holds now without blocking; returns false at end of input.
bool PumpNonBlocking();
// Pushes bytes as if they had arrived on standard input (tests).
void InjectForTest(std::string_view bytes);
// The number of bytes buffered and not yet consumed (reads nothing new).
std::size_t Buffered();
// A check run whenever a blocking read of standard input is interrupted by a
// signal (the key reader's Ctrl-C handling ends the program from there).
void SetInterruptCheck(void (*check)());
}  // namespace StdinBuffer
