// The surface as an 8-bit palette PNG. The image data is a zlib stream of
// stored (uncompressed) deflate blocks, which every PNG reader accepts; no
// compression library is needed.
#include "tests/support/SurfacePng.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/graph_internal.h"

namespace {

using namespace graph_detail;

// Table-driven CRC-32 (the reflected 0xEDB88320 polynomial, as PNG uses), with the table built
// once on first call; the value is inverted on entry and exit, so passing an earlier result as crc
// continues that checksum.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// Sums are reduced modulo 65521 at every byte, so neither 32-bit sum can overflow; a starts at 1,
// so empty data gives 1.
std::uint32_t Adler32(const std::vector<std::uint8_t>& data) {
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t v : data) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

// Big-endian, as PNG and the zlib trailer require.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// The length field counts only the body, while the CRC covers the four type bytes plus the body.
void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body) {
  Put32(out, static_cast<std::uint32_t>(body.size()));
  std::vector<std::uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  out.insert(out.end(), typed.begin(), typed.end());
  Put32(out, Crc32(typed.data(), typed.size()));
}

}  // namespace

bool SaveSurfacePng(const std::string& Path) {
  const TState& s = State();
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  Put32(ihdr, kWidth);
  Put32(ihdr, kHeight);
  // Colour type 3 makes each pixel byte an index into the PLTE chunk written next.
  ihdr.insert(ihdr.end(), {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, filter 0, no interlace
  Chunk(png, "IHDR", ihdr);
  std::vector<std::uint8_t> plte;
  // Bits 16-23, 8-15 and 0-7 of each entry become the red, green and blue bytes.
  for (std::uint32_t c : kPalette) {
    plte.push_back(static_cast<std::uint8_t>(c >> 16));
    plte.push_back(static_cast<std::uint8_t>(c >> 8));
    plte.push_back(static_cast<std::uint8_t>(c));
  }
  Chunk(png, "PLTE", plte);
  // Raw scanlines, each led by filter type 0.
  std::vector<std::uint8_t> raw;
  raw.reserve(static_cast<std::size_t>(kWidth + 1) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    raw.push_back(0);
    const auto row = s.Pixels.Bytes() + static_cast<std::ptrdiff_t>(y) * kWidth;
    raw.insert(raw.end(), row, row + kWidth);
  }
  std::vector<std::uint8_t> z = {0x78, 0x01};
  // A stored block holds at most 65535 bytes: for 640 x 480, raw is 641 * 480 = 307680 bytes,
  // giving four full blocks and a last one of 45540. The pos == 0 test still emits one empty final
  // block when raw is empty.
  for (std::size_t pos = 0; pos < raw.size() || pos == 0;) {
    const std::size_t len = std::min<std::size_t>(65535, raw.size() - pos);
    const bool last = pos + len == raw.size();
    // Header byte 1 marks the final block, and the zero type bits mean stored; LEN and its
    // complement NLEN follow, low byte first.
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<std::uint8_t>(len));
    z.push_back(static_cast<std::uint8_t>(len >> 8));
    z.push_back(static_cast<std::uint8_t>(~len));
    z.push_back(static_cast<std::uint8_t>(~len >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
             raw.begin() + static_cast<std::ptrdiff_t>(pos + len));
    pos += len;
    if (last) break;
  }
  Put32(z, Adler32(raw));
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  std::FILE* f = std::fopen(Path.c_str(), "wb");
  if (!f) return false;
  const bool wrote = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // Buffered bytes may only fail to reach the file at close, so its result counts too.
  const bool closed = std::fclose(f) == 0;
  return wrote && closed;
}
