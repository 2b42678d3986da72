// Terminal escape sequences: what a function key, a cursor key or an Alt+key
// chord sends to a program reading a terminal, as several bytes that begin
// with ESC. The key reader drops them whole, so that their digits and letters
// never count as keys.
#pragma once

#include <cstddef>
#include <string_view>

struct TEscapeScan {
  enum TKind {
    Incomplete,  // the bytes so far may be the start of a longer sequence: wait for more
    Sequence,    // Length bytes form one sequence (or what is left of one): drop them
    LoneEsc,     // the ESC key itself, nothing follows it
  };
  TKind Kind;
  std::size_t Length;  // bytes taken (Sequence 2 or more, LoneEsc 1, Incomplete 0)
};

// Scans Bytes, which begin with ESC. MoreMayCome tells whether further bytes
// may still arrive (false at the end of input, or when the terminal has sent
// nothing more for a while): without it nothing is Incomplete, a sequence cut
// short is dropped as far as it came, and an ESC alone is the ESC key.
//   ESC [ P... I... F   CSI: parameter bytes 0x30-0x3F, intermediate bytes
//                       0x20-0x2F, final byte 0x40-0x7E (F5 = ESC [ 1 5 ~,
//                       Shift+Up = ESC [ 1 ; 2 A); the Linux console's
//                       ESC [ [ A .. ESC [ [ E for F1-F5 too.
//   ESC O P... F        SS3 (F1 = ESC O P, keypad and cursor keys).
//   ESC ESC ...         Alt with a key that sends a sequence itself.
//   ESC c               Alt+c, for any other byte c (a whole UTF-8 character).
// A byte that cannot stand inside a CSI or SS3 sequence (a control character,
// DEL, a byte above 0x7E) ends it before that byte, which stays a key.
TEscapeScan ScanEscape(std::string_view Bytes, bool MoreMayCome);
