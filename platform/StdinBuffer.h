// Standard input, buffered once for the whole program: the console dialogue
// and the key reader consume the same bytes, so nothing typed ahead is lost.
// A blocking read ends the program when a signal asks for it (CheckInterrupt,
// platform/Signals.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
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
// Pushes bytes as if they had arrived on standard input (a line typed into
// the window; tests).
void Inject(std::string_view bytes);
void InjectForTest(std::string_view bytes);
// What a blocking read does while standard input has nothing to give. By
// default it blocks in read(). A waiter set here is called instead, again
// and again, until standard input can be read or the waiter has pushed bytes
// with Inject; each call blocks until something happens (no spinning) and
// returns true, or returns false at once when it has nothing to serve (the
// read then blocks as usual). Null removes it.
using TIdleWait = bool (*)();
void SetIdleWait(TIdleWait Wait);
// Drops the bytes buffered and not yet consumed (they count as consumed).
void DropBuffered();
// Drops the buffered bytes and forgets an end of input already read (tests
// that put another descriptor on 0).
void ResetForTest();
// The number of bytes buffered and not yet consumed (reads nothing new).
std::size_t Buffered();
// The number of bytes consumed so far, by any reader: Consumed() + Buffered()
// bytes have arrived.
std::uint64_t Consumed();
// True once the end of standard input has been read (bytes may still be buffered).
bool Ended();
// Up to max buffered bytes from the next one on, not consumed (reads nothing new).
std::string PeekBytes(std::size_t max);
}  // namespace StdinBuffer
