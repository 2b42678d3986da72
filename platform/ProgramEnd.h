// The program's end: the one way out that every ending takes (a run-time
// error, Halt, a stop signal, a lost window), so that output files are
// flushed and closed and the terminal and the window are given back whatever
// ends the run.
//
// The modules that hold something to give back register a hook here; this
// module is below all of them and knows none of them.
#pragma once

#include <string_view>

// When a hook runs: every kTakeDown hook (the terminal, the window, test
// reports) before every kFiles hook (the output files, which then hold
// everything the other hooks wrote).
enum class TEndStage { kTakeDown, kFiles };

// Registers <hook> for the end of the program. Within a stage the hooks run
// in the reverse order of their registration.
void AtProgramEnd(void (*hook)(), TEndStage stage = TEndStage::kTakeDown);

// Runs the hooks (once: an ending that begins inside a hook skips them), then
// writes <line> and a line end to standard error when <line> is not empty and
// exits with <code> at once (no static destructors, no atexit handlers).
[[noreturn]] void EndProgram(int code, std::string_view line);
