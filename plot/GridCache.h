// The lattice grid drawn once per picture. A task opens its window with the
// same grid as the task before it whenever the grid size repeats (probebatch
// on a file of records of one size), and drawing the dots is most of a
// record's work on big grids; CachedGrid puts back the finished picture
// instead of drawing it again.
#pragma once

#include <cstdint>

// Grid(XUs, YUs, XDelta, YDelta) with the same result: the same pixels and the
// same graphics settings afterwards. When an earlier call was made with the
// same arguments from the same state (module gl's variables, the graphics
// settings and the whole surface, byte for byte), the state that call left is
// put back; otherwise Grid draws and the state before and after it is kept
// (the last few of them). The cache knows nothing of how Grid draws: whatever
// Grid reads is part of the key, so a change to the grid's dots or colours
// needs nothing here (a new input of Grid from outside this state would).
void CachedGrid(double XUs, double YUs, double XDelta, double YDelta);
// The same for Grid, then Color(AxesColor) and the grid's axes drawn again
// over it (Axis(XUs, YUs, XDelta, YDelta, 1, 1)): dim dots under bright axes.
void CachedGridUnderAxes(double XUs, double YUs, double XDelta, double YDelta, std::uint16_t AxesColor);

// While SpeedTricks().GridCache is off, both only draw.
namespace gridcache {
// Calls of either answered from the cache since the start (for tests).
[[nodiscard]] std::uint64_t Hits();
// Forgets every kept picture.
void Clear();
}  // namespace gridcache
