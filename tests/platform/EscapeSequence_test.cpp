// The scanner of terminal escape sequences: every key a terminal sends as a
// sequence is taken whole, nothing more, and an ESC alone is the ESC key.
#include "platform/EscapeSequence.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using K = TEscapeScan::TKind;

struct TScanCase {
  const char* name;
  std::string bytes;
  bool more;  // further bytes may still arrive
  K kind;
  std::size_t length;
};

const TScanCase kCases[] = {
    // Keys as xterm, VTE, rxvt and the Linux console send them; the bytes
    // after the sequence ("0") are the next key and stay.
    {"F5", "\x1b[15~0", true, K::Sequence, 5},
    {"F9", "\x1b[20~", true, K::Sequence, 5},
    {"F10", "\x1b[21~1", false, K::Sequence, 5},
    {"F12", "\x1b[24~", true, K::Sequence, 5},
    {"Home (CSI)", "\x1b[Hy", true, K::Sequence, 3},
    {"Home (SS3)", "\x1bOH", true, K::Sequence, 3},
    {"Home (VT220)", "\x1b[1~", true, K::Sequence, 4},
    {"Shift+Up", "\x1b[1;2A0", true, K::Sequence, 6},
    {"Ctrl+Right", "\x1b[1;5C", true, K::Sequence, 6},
    {"Shift+F5", "\x1b[15;2~", true, K::Sequence, 7},
    {"F1 (SS3)", "\x1bOP1", true, K::Sequence, 3},
    {"Shift+F1 (SS3 with modifier)", "\x1bO2P", true, K::Sequence, 4},
    {"keypad Enter in application mode", "\x1bOM", true, K::Sequence, 3},
    {"F1 on the Linux console", "\x1b[[A0", true, K::Sequence, 4},
    {"focus in", "\x1b[I", true, K::Sequence, 3},
    {"private parameters", "\x1b[?1;2c", true, K::Sequence, 7},
    {"Alt+0", "\x1b" "0", true, K::Sequence, 2},
    {"Alt+y then y", "\x1byy", true, K::Sequence, 2},
    {"Alt+Enter", "\x1b\r", true, K::Sequence, 2},
    {"Alt+Cyrillic letter (UTF-8)", "\x1b\xd0\x96" "0", true, K::Sequence, 3},
    {"Alt+F5 (rxvt)", "\x1b\x1b[15~0", true, K::Sequence, 6},
    {"ESC ESC at the end", "\x1b\x1b", false, K::Sequence, 2},
    // Waiting for the rest.
    {"ESC alone, more may come", "\x1b", true, K::Incomplete, 0},
    {"CSI without its final byte", "\x1b[15", true, K::Incomplete, 0},
    {"CSI introducer only", "\x1b[", true, K::Incomplete, 0},
    {"SS3 introducer only", "\x1bO", true, K::Incomplete, 0},
    {"Linux console F-key half", "\x1b[[", true, K::Incomplete, 0},
    {"Alt+ half a UTF-8 letter", "\x1b\xd0", true, K::Incomplete, 0},
    {"Alt+ and an unfinished sequence", "\x1b\x1b[1", true, K::Incomplete, 0},
    // Nothing more will come.
    {"ESC alone at the end", "\x1b", false, K::LoneEsc, 1},
    {"a cut-off CSI is dropped as far as it came", "\x1b[15", false, K::Sequence, 4},
    {"a cut-off SS3", "\x1bO", false, K::Sequence, 2},
    {"Alt+ half a UTF-8 letter at the end", "\x1b\xd0", false, K::Sequence, 2},
    // A byte that cannot stand inside a sequence ends it and stays a key.
    {"CSI cut by a line end", "\x1b[1\n", true, K::Sequence, 3},
    {"CSI cut by a second ESC", "\x1b[1\x1b[A", true, K::Sequence, 3},
    {"CSI cut by DEL", "\x1b[\x7f", true, K::Sequence, 2},
    {"SS3 cut by a control byte", "\x1bO\r", true, K::Sequence, 2},
};

TEST(ScanEscape, EveryKindOfSequence) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const TEscapeScan s = ScanEscape(c.bytes, c.more);
    EXPECT_EQ(s.Kind, c.kind);
    EXPECT_EQ(s.Length, c.length);
    EXPECT_LE(s.Length, c.bytes.size());
  }
}

// Whatever follows an ESC, the scan ends: given every continuation of up to
// three bytes (from a set that covers every class of byte), a final scan takes
// at least the ESC and never more than there is, and a scan that may wait
// says Incomplete only for a proper prefix of a longer scan.
TEST(ScanEscape, EveryShortInputIsDecided) {
  const std::string Alphabet = std::string("\x1b[O0;~A\r\x7f\xd0\x96 ", 12);
  std::vector<std::string> inputs = {"\x1b"};
  for (std::size_t len = 0; len < 3; ++len) {
    std::vector<std::string> next;
    for (const auto& s : inputs)
      if (s.size() == len + 1)
        for (char c : Alphabet) next.push_back(s + c);
    inputs.insert(inputs.end(), next.begin(), next.end());
  }
  for (const auto& s : inputs) {
    SCOPED_TRACE(testing::PrintToString(s));
    const TEscapeScan final = ScanEscape(s, false);
    ASSERT_NE(final.Kind, K::Incomplete);
    EXPECT_GE(final.Length, 1u);
    EXPECT_LE(final.Length, s.size());
    EXPECT_EQ(final.Kind == K::LoneEsc, s == "\x1b");
    const TEscapeScan waiting = ScanEscape(s, true);
    if (waiting.Kind != K::Incomplete) {
      // Decided without waiting: the same as the final answer.
      EXPECT_EQ(waiting.Kind, final.Kind);
      EXPECT_EQ(waiting.Length, final.Length);
    } else {
      EXPECT_EQ(final.Length, s.size()) << "waits although a byte already ended the sequence";
    }
  }
}

}  // namespace
