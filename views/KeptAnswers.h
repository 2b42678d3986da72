// A person's unfinished task, kept in the working folder: the grid size and
// the answers that stand, so that nothing given is lost however the program
// ends (the window closed, Ctrl-C, a lost display), and probeview started
// there again can go on where the person left off.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Point.h"

// One answer a person gave: the point, and true for the value 0 (the
// inequality holds there).
struct TGivenAnswer {
  TPoint Point;
  bool Value = false;
};

struct TKeptTask {
  std::int32_t K1 = 0, K2 = 0;
  std::vector<TGivenAnswer> Answers;
};

// The file, in the working folder.
inline constexpr const char* kKeptAnswersFile = "probeview.answers";

// The file's text: the line "probeview answers", the line "K1 K2", then one
// line "x y v" per answer in the order given (v: 0 where the inequality
// holds, 1 where it fails).
std::string FormatKeptTask(const TKeptTask& Task);
// The task of such a text; nothing when the text is not one (another first
// line, a size outside 2 .. 100, a point outside the grid, a value other than
// 0 or 1, more answers than grid points, a line cut short).
std::optional<TKeptTask> ParseKeptTask(std::string_view Text);

// Keeps <Task> in the folder (ReplaceSmallFile: whole or not at all); the
// note that a stop with 255 writes names the file (SetStopNote). A task
// without answers removes the file instead. False when the file could not
// be written (the note says so, and why).
bool KeepTask(const TKeptTask& Task);
// The task kept in the folder, if a readable one is there.
std::optional<TKeptTask> KeptTask();
// Removes the file and the stop note: the task is done (its report written).
void ForgetKeptTask();
// The line that offers a kept task at the start: its size, its answers, how
// to go on with it.
std::string KeptTaskOffer(const TKeptTask& Task);
