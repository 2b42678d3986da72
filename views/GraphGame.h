// The teaching-set game with a picture: the player picks grid points with the
// mouse (left button: appeal the point; right button: pen moves and segments
// between pairs of picks) until every teaching-set point has been asked or q
// is pressed; the end screen is that of TGraphAlg.
#pragma once

#include <cstdint>

#include "core/Alg3Module.h"

class TGraphGame : public TGame {
 public:
  // The game's initialisation (the silent run that finds the teaching set),
  // then the grid window, the invitation and the mouse cursor.
  void Init(std::int32_t X, std::int32_t Y, PABCOracle AnOracle, PThresholdFunction AF, PText F);

  void OnAppeal(TPoint Point, bool TargetAppeal, bool Value) override;
  void OnEnd() override;
  // One pick, the window's title saying how many teaching points are left and
  // what the buttons and q do.
  void DoAppeal() override;
};
using PGraphGame = TGraphGame*;

// The nearest 32-bit integer to a pick's world coordinate, halves to the even
// neighbour (2.5 gives 2, 3.5 gives 4); outside the 32-bit range it stops the
// program with 201.
std::int32_t RoundToLong(double v);
