#include "platform/EscapeSequence.h"

namespace {
constexpr unsigned char kEsc = 0x1b;

unsigned char At(std::string_view B, std::size_t I) { return static_cast<unsigned char>(B[I]); }

// The control sequence body from index I on: parameter and intermediate bytes,
// then the final byte.
TEscapeScan ControlBody(std::string_view B, std::size_t I, bool More) {
  for (; I < B.size(); ++I) {
    const unsigned char C = At(B, I);
    if (C >= 0x20 && C <= 0x3f) continue;
    if (C >= 0x40 && C <= 0x7e) return {TEscapeScan::Sequence, I + 1};
    return {TEscapeScan::Sequence, I};  // cut off by a byte that is a key of its own
  }
  if (More) return {TEscapeScan::Incomplete, 0};
  return {TEscapeScan::Sequence, B.size()};
}

// The length of the UTF-8 character whose first byte is C (1 for ASCII or a
// stray byte).
std::size_t Utf8Length(unsigned char C) {
  if (C >= 0xf0 && C <= 0xf7) return 4;
  if (C >= 0xe0) return C <= 0xef ? 3 : 1;
  if (C >= 0xc0) return 2;
  return 1;
}
}  // namespace

TEscapeScan ScanEscape(std::string_view B, bool More) {
  if (B.size() < 2) return More ? TEscapeScan{TEscapeScan::Incomplete, 0} : TEscapeScan{TEscapeScan::LoneEsc, 1};
  const unsigned char C = At(B, 1);
  if (C == '[') {
    // The Linux console's F1-F5: ESC [ [ and one letter.
    if (B.size() >= 3 && At(B, 2) == '[') {
      if (B.size() >= 4) return {TEscapeScan::Sequence, At(B, 3) >= 0x40 && At(B, 3) <= 0x7e ? 4u : 3u};
      return More ? TEscapeScan{TEscapeScan::Incomplete, 0} : TEscapeScan{TEscapeScan::Sequence, 3};
    }
    return ControlBody(B, 2, More);
  }
  if (C == 'O') {
    // SS3 takes one final byte; a few terminals put modifier digits first.
    for (std::size_t I = 2; I < B.size(); ++I) {
      const unsigned char D = At(B, I);
      if (D >= 0x30 && D <= 0x3f) continue;
      return {TEscapeScan::Sequence, D >= 0x40 && D <= 0x7e ? I + 1 : I};
    }
    return More ? TEscapeScan{TEscapeScan::Incomplete, 0} : TEscapeScan{TEscapeScan::Sequence, B.size()};
  }
  if (C == kEsc) {
    const TEscapeScan Rest = ScanEscape(B.substr(1), More);
    if (Rest.Kind == TEscapeScan::Incomplete) return Rest;
    return {TEscapeScan::Sequence, 1 + Rest.Length};
  }
  // Alt and one character.
  const std::size_t Want = 1 + Utf8Length(C);
  std::size_t N = 2;
  while (N < Want && N < B.size() && (At(B, N) & 0xc0) == 0x80) ++N;
  if (N < Want && N == B.size() && More) return {TEscapeScan::Incomplete, 0};
  return {TEscapeScan::Sequence, N};
}
