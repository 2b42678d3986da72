#include "graphics/WindowScale.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(InitialWindowScale, TheLargestWholeScaleWithinHalfTheScreensHeight) {
  struct Case {
    int screenWidth, screenHeight;
    int scale;
  } cases[] = {
      {3840, 2160, 2},  // 4K: 1280 x 960
      {1280, 1024, 1},
      {1920, 1080, 1},
      {2560, 1440, 1},  // 960 would be two thirds of the height
      {5120, 2880, 3},  // exactly half: 1920 x 1440
      {7680, 4320, 4},  // 8K: 2560 x 1920
      {3840, 1919, 1},  // one row short of 2 x 960
      {3840, 1920, 2},
      {1000, 4320, 1},  // a narrow, tall screen: the width limits it
      {640, 480, 1},    // a screen the window fills
      {320, 200, 1},    // a screen smaller than the picture: never below 1
      {0, 0, 1},        // unknown
      {-1, 2160, 1},
      {INT_MAX, INT_MAX, INT_MAX / 960},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screenWidth << " x " << c.screenHeight);
    EXPECT_EQ(InitialWindowScale(640, 480, c.screenWidth, c.screenHeight), c.scale);
  }
}

}  // namespace
