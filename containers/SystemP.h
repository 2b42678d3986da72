// Module SystemP: pointer steps, the plain allocation, and small string
// formatting and conversion helpers. Strings hold at most 255 characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace SystemP {

// P := P + Count bytes. A step above 65534 bytes stops with 201.
void MovePointer(void*& P, std::uint16_t Count);

// A block of Size bytes from the ordinary allocation; exhausted memory stops
// the program with 203 (unlike TryAlloc). Release it with FreeMem.
void* GetMem(std::uint16_t Size);
void FreeMem(void* P, std::uint16_t Size);

// S padded on the left with Ch to Len characters; S unchanged (never cut)
// when it has Len characters or more.
std::string LeftPadCh(std::string_view S, char Ch, std::uint8_t Len);
std::string LeftPad(std::string_view S, std::uint8_t Len);

// L in decimal right-aligned in exactly Len characters; when it does not fit,
// Len minus signs (L < 0) or Len plus signs.
std::string Long2String(std::int32_t L, std::uint8_t Len);

std::string FillString(char Ch, std::uint8_t Len);
std::string GetEmptyString(std::uint8_t Len);

// 1, 0 or -1.
std::int16_t Sign(std::int32_t A);

// Converts S, without its trailing blanks, as a decimal real number:
//   [blanks] [+|-] digits [. digits] [(e|E) [+|-] digits]
// On success R is the value and the result true. Otherwise the result is
// false and R the 1-based position of the first character that does not fit
// that form; when the text ends too early (an empty text, "1e", "-", "3.")
// or the value is beyond the range of a 64-bit real, the position is one
// past the end of the text.
bool Str2Real(std::string_view S, double& R);

// R rounded to Places decimals, right-aligned in Width characters (not cut
// when longer, but a string never holds more than 255 characters).
std::string Real2Str(double R, std::uint8_t Width, std::uint8_t Places);

}  // namespace SystemP
