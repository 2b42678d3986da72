// For tests that type into the window through SDL's event queue or read the
// pixels of the picture: the window opened under SDL_VIDEODRIVER=dummy is
// SDL's own hidden window, and the picture is drawn (the programs open it
// without SDL and draw nothing, where no one can see it or type into it).
// Include once in the test's source; it holds for every test of the
// executable, death tests' children included.
#pragma once

#include <gtest/gtest.h>

#include "numbers/SpeedTricks.h"

namespace test_support {
class TSdlDummyWindow : public ::testing::Environment {
 public:
  void SetUp() override { SpeedTricks().UnseenWithoutSdl = false; }
};
inline ::testing::Environment* const g_sdlDummyWindow = ::testing::AddGlobalTestEnvironment(new TSdlDummyWindow);
}  // namespace test_support
