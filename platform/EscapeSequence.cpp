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

// Each kind of sequence is read by its own step, chosen by the byte after the
// ESC (the table below); every step sees the whole of B.
constexpr TEscapeScan kIncomplete{TEscapeScan::Incomplete, 0};

// A sequence that has reached the end of the bytes so far: wait for more, or
// drop what came.
TEscapeScan CutShort(std::string_view B, bool More) {
  return More ? kIncomplete : TEscapeScan{TEscapeScan::Sequence, B.size()};
}

bool IsFinal(unsigned char C) { return C >= 0x40 && C <= 0x7e; }

// ESC [ ...: a control sequence, or the Linux console's F1-F5 (ESC [ [ and
// one letter).
TEscapeScan Csi(std::string_view B, bool More) {
  if (B.size() < 3 || At(B, 2) != '[') return ControlBody(B, 2, More);
  if (B.size() >= 4) return {TEscapeScan::Sequence, IsFinal(At(B, 3)) ? 4u : 3u};
  return CutShort(B, More);
}

// ESC O ...: SS3 takes one final byte; a few terminals put modifier digits first.
TEscapeScan Ss3(std::string_view B, bool More) {
  for (std::size_t I = 2; I < B.size(); ++I) {
    const unsigned char D = At(B, I);
    if (D >= 0x30 && D <= 0x3f) continue;
    return {TEscapeScan::Sequence, IsFinal(D) ? I + 1 : I};
  }
  return CutShort(B, More);
}

// ESC ESC ...: Alt with a key that sends a sequence itself.
TEscapeScan AltSequence(std::string_view B, bool More) {
  const TEscapeScan Rest = ScanEscape(B.substr(1), More);
  if (Rest.Kind == TEscapeScan::Incomplete) return Rest;
  return {TEscapeScan::Sequence, 1 + Rest.Length};
}

// ESC c: Alt and one character (all the bytes of a UTF-8 one).
TEscapeScan AltCharacter(std::string_view B, bool More) {
  const std::size_t Want = 1 + Utf8Length(At(B, 1));
  std::size_t N = 2;
  while (N < Want && N < B.size() && (At(B, N) & 0xc0) == 0x80) ++N;
  if (N < Want && N == B.size() && More) return kIncomplete;
  return {TEscapeScan::Sequence, N};
}

struct TIntroducer {
  unsigned char Byte;  // the byte after ESC
  TEscapeScan (*Scan)(std::string_view, bool);
};
constexpr TIntroducer kIntroducers[] = {{'[', Csi}, {'O', Ss3}, {kEsc, AltSequence}};
}  // namespace

TEscapeScan ScanEscape(std::string_view B, bool More) {
  if (B.size() < 2) return More ? kIncomplete : TEscapeScan{TEscapeScan::LoneEsc, 1};
  for (const TIntroducer& I : kIntroducers)
    if (At(B, 1) == I.Byte) return I.Scan(B, More);
  return AltCharacter(B, More);
}
