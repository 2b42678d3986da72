/*
 * Picks the largest whole-number scale whose window fits the screen's width and half its height,
 * dividing in 64 bits so doubling the height cannot overflow; never below 1.
 */
#include "graphics/WindowScale.h"

#include <algorithm>
#include <cstdint>

int InitialWindowScale(int PictureWidth, int PictureHeight, int ScreenWidth, int ScreenHeight) {
  if (PictureWidth <= 0 || PictureHeight <= 0 || ScreenWidth <= 0 || ScreenHeight <= 0) return 1;
  // Half the height: 2 * PictureHeight * s <= ScreenHeight.
  const std::int64_t byHeight = ScreenHeight / (std::int64_t{2} * PictureHeight);
  const std::int64_t byWidth = ScreenWidth / PictureWidth;
  return static_cast<int>(std::max<std::int64_t>(1, std::min(byHeight, byWidth)));
}
