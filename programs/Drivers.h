// The main logic of the three programs, in the library so that tests can run
// it in-process; each program's main() only calls its function.
#pragma once

#include <string>

// probebatch: deciphers every record of "b2d.dat" in the working directory,
// shows each run in the graphics window (two presses of q per record) and
// writes the reports to "b2d_out.dat". Returns 0 after the last record;
// errors stop the program with their run-time error code (every report
// completed before stays in "b2d_out.dat"; a failed write, 101, cuts the file
// back to the end of the last complete report). Wide (--wide): a record whose
// 32-bit arithmetic overflows is deciphered again with 128-bit arithmetic
// instead of stopping the program with 215.
int RunProbebatch(bool Wide = false);

// probeview: asks at the console for a grid size and lets the person answer
// the queries in the graphics window, task after task, until a size outside
// 2 .. 100 (or the end of the input) ends it; the reports go to standard
// output. Returns 0. <ReportCopy>, when not empty, is a file that receives a
// copy of every report as well (created or emptied first; the copy's own
// errors are said once on standard error and never stop the program).
int RunProbeview(const std::string& ReportCopy = "");

// probegame: asks at the console for a grid size as probeview does, picks a
// random threshold function for the grid and lets the person play the
// teaching-set game in the graphics window, task after task, until a size
// outside 2 .. 100 (or the end of the input) ends it; the reports go to
// standard output. Returns 0. <ReportCopy> as for RunProbeview.
int RunProbegame(const std::string& ReportCopy = "");
