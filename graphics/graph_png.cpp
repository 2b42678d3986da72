#include "graphics/graph_png.h"

#include <png.h>
#include <unistd.h>

#include <csetjmp>

#include "graphics/graph_internal.h"
#include "platform/OutputFile.h"
#include "platform/RunError.h"

namespace {

using graph_detail::kHeight;
using graph_detail::kPalette;
using graph_detail::kWidth;

constexpr std::size_t kRowBytes = kWidth / 2;  // two pixels a byte, the left one in the high half

void AppendBytes(png_structp Png, png_bytep Data, png_size_t Length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(Png));
  out->insert(out->end(), Data, Data + Length);
}
void NoFlush(png_structp) {}

// libpng reports a failure with longjmp: this function holds nothing that a
// jump past it would have to destroy. Returns false when libpng failed.
bool Encode(png_structp Png, png_infop Info, png_color* Colours, png_bytepp Rows, std::vector<std::uint8_t>* Out) {
  if (setjmp(png_jmpbuf(Png)) != 0) return false;
  png_set_write_fn(Png, Out, AppendBytes, NoFlush);
  png_set_IHDR(Png, Info, kWidth, kHeight, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(Png, Info, Colours, 16);
  // The fastest settings that still make a few kilobytes of a picture, which
  // is mostly runs of one colour: level 1 with a hash of 2^13 entries and the
  // full window (bench/pictures_cost.sh; a small window or hash, or the
  // run-length strategy, cost more time and save nothing).
  png_set_filter(Png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(Png, 1);
  png_set_compression_mem_level(Png, 6);
  png_set_rows(Png, Info, Rows);
  png_write_png(Png, Info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

}  // namespace

std::vector<std::uint8_t> SurfacePixels() {
  std::vector<std::uint8_t> pixels;
  CopySurfacePixels(pixels);
  return pixels;
}

void CopySurfacePixels(std::vector<std::uint8_t>& Into) {
  const std::uint8_t* px = graph_detail::State().Pixels.Bytes();
  Into.assign(px, px + graph_detail::TSurface::kSize);
}

std::vector<std::uint8_t> SurfacePngBytes() { return PalettePngBytes(SurfacePixels()); }

std::vector<std::uint8_t> PalettePngBytes(const std::vector<std::uint8_t>& Pixels) {
  const std::uint8_t* px = Pixels.data();
  std::vector<std::uint8_t> packed(kRowBytes * kHeight);
  std::vector<png_bytep> rows(kHeight);
  for (int y = 0; y < kHeight; ++y) {
    std::uint8_t* row = packed.data() + static_cast<std::size_t>(y) * kRowBytes;
    const std::uint8_t* src = px + static_cast<std::ptrdiff_t>(y) * kWidth;
    for (std::size_t i = 0; i < kRowBytes; ++i) {
      row[i] = static_cast<std::uint8_t>(((src[2 * i] & 0x0F) << 4) | (src[2 * i + 1] & 0x0F));
    }
    rows[static_cast<std::size_t>(y)] = row;
  }
  png_color colours[16];
  for (std::size_t i = 0; i < 16; ++i) {
    colours[i] = {static_cast<png_byte>(kPalette[i] >> 16), static_cast<png_byte>(kPalette[i] >> 8),
                  static_cast<png_byte>(kPalette[i])};
  }
  std::vector<std::uint8_t> out;
  out.reserve(8192);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    HeapExhaustedError();
  }
  const bool done = Encode(png, info, colours, rows.data(), &out);
  png_destroy_write_struct(&png, &info);
  // libpng fails only for want of memory here: the data it gets is always valid.
  if (!done) HeapExhaustedError();
  return out;
}

int SaveBytesFile(const std::string& Path, const void* Bytes, std::size_t Size, std::string* Why) {
  int fd = -1;
  if (const int err = CreateOutputFile(Path, fd, Why); err != 0) return err;
  int err = WriteAllBytes(fd, Bytes, Size);
  if (::close(fd) != 0 && err == 0) err = rt::kWriteError;
  if (err != 0 && Why) *Why = RunErrorText(err);
  return err;
}

int SaveSurfacePngFile(const std::string& Path, std::string* Why) {
  const std::vector<std::uint8_t> bytes = SurfacePngBytes();
  return SaveBytesFile(Path, bytes.data(), bytes.size(), Why);
}
