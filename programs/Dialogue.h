// The console dialogue of probeview: the prompt, the grid size, the rest of
// the line discarded.
#pragma once

#include <cstdint>

#include "platform/TextFile.h"

// The grid sizes probeview accepts.
inline constexpr std::int32_t kMinGridSize = 2;
inline constexpr std::int32_t kMaxGridSize = 100;

// Writes the prompt line to <Console> and flushes it, reads K1 and K2 (each
// after any white space, line breaks included) and discards the rest of the
// input line. Returns true when both lie in 2 .. 100, so that a task runs;
// false ends the dialogue: a size outside 2 .. 100 other than the exit entry
// 0 0 first gets one line on standard error naming the accepted range. At the
// end of the input the numbers read as 0 (a silent end).
// An entry that is not an integer stops the program with 106; a read error
// with 100.
[[nodiscard]] bool AskGridSize(TText& Console, TTextIn& In, std::int32_t& K1, std::int32_t& K2);
