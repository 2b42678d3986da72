// One record of probebatch, deciphered in either arithmetic: BatchTask.cpp is
// compiled twice (containers/Number.h), once with 32-bit values in the global
// namespace and once with 128-bit values in namespace wide.
#pragma once

#include "platform/TextFile.h"
#include "programs/B2dFile.h"
#include "programs/TaskOutcome.h"

// Deciphers the function of R (a TABCOracle of its coefficients) on its grid
// with the program's view of the third algorithm: the window, two presses of
// q, the report to History. ReportKeyGiven: on entry, whether an earlier try
// of the same record passed the wait for q at "That's all" (the report then
// follows without asking again); on return, and also when an overflow inside
// a TOverflowTrap ends the task with an exception, whether the key has been
// given. Every checked operation before the report is written may overflow;
// nothing after it can, so a task that ends with an exception has written
// nothing. The task's matrices are freed however it ends. Without a window
// (WithWindow false: an earlier try's window was closed at "That's all")
// the third algorithm runs alone and only writes the report.
// <Outcome>, when given, is started afresh and gets every question the oracle
// answers as it is answered (so a task that stops leaves those asked so far),
// and the counts and coefficients of the report once it is written.
void RunBatchTask(const TB2dRecord& R, PText History, bool& ReportKeyGiven, bool WithWindow = true,
                  TTaskOutcome* Outcome = nullptr);

namespace wide {
void RunBatchTask(const TB2dRecord& R, PText History, bool& ReportKeyGiven, bool WithWindow = true,
                  TTaskOutcome* Outcome = nullptr);
}  // namespace wide
