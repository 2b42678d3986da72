// A rectangle of pixels as text, and the box of its lit pixels, for tests
// that read pixels from any surface (Get(x, y) gives a palette index).
#pragma once

#include <algorithm>
#include <string>

// '#' white (15), 'o' red (4), '.' anything else; one line per row.
template <class Get>
std::string PixelMask(const Get& GetPixel, int x1, int y1, int x2, int y2) {
  std::string s;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      const int p = GetPixel(x, y);
      s += p == 15 ? '#' : p == 4 ? 'o' : '.';
    }
    s += '\n';
  }
  return s;
}

// The pixels that are not black (0): their bounding box and count.
struct TLitBox {
  int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1, count = 0;
};
template <class Get>
TLitBox LitBox(const Get& GetPixel, int x1, int y1, int x2, int y2) {
  TLitBox b;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (GetPixel(x, y) != 0) {
        b.x1 = std::min(b.x1, x);
        b.y1 = std::min(b.y1, y);
        b.x2 = std::max(b.x2, x);
        b.y2 = std::max(b.y2, y);
        ++b.count;
      }
  return b;
}
