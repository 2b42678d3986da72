// The marks of the pictures, drawn at a pixel: one place for their shapes and
// colours, which the picture, its legend line and the help page share.
#pragma once

#include "containers/Number.h"

PROBE_NUM_BEGIN
namespace graphview {
enum class TMark {
  Asked,        // the point asked now: a light-blue disc of radius 5
  Holds,        // an answer 0: a white disc of radius 4
  Fails,        // an answer 1: a white ring of radius 4
  FixingHolds,  // a point that fixes the function, value 0: a light-blue disc of radius 5
  FixingFails,  // the same, value 1: a light-green disc of radius 5 (with the
                // colour-blind palette a ring of width 3, a shape of its own)
  Boundary,     // the found function's boundary: a thick light-cyan line
  Parallelogram,  // the first parallelogram: a thin white line
  Secret,       // probegame's function given up: a thick yellow line
  SecretZero,   // a point where that function is 0: a dark-grey square
};
// Draws <Mark> centred at the pixel (X, Y) (a line: a short piece of it);
// the colour is white afterwards.
void DrawMark(TMark Mark, int X, int Y);
}  // namespace graphview
PROBE_NUM_END
