// The main logic of the three programs, in the library so that tests can run
// it in-process; each program's main() only calls its function.
#pragma once

#include <string>

// What the command line of probebatch asks for.
struct TBatchOptions {
  bool Wide = false;        // --wide
  std::string Results;      // --results FILE ("" for none): programs/ResultsFile.h
  std::string Pictures;     // --pictures DIR ("" for none): DIR/record-N.png and .svg
  // The query strategy, as the results file names it.
  std::string Strategy = "classic";
};

// probebatch: deciphers every record of "b2d.dat" in the working directory,
// shows each run in the graphics window (two presses of q per record) and
// writes the reports to "b2d_out.dat". Returns 0 after the last record;
// errors stop the program with their run-time error code (every report
// completed before stays in "b2d_out.dat"; a failed write, 101, cuts the file
// back to the end of the last complete report). Wide (--wide): a record whose
// 32-bit arithmetic overflows is deciphered again with 128-bit arithmetic
// instead of stopping the program with 215. Results: the results file and its
// questions file beside b2d_out.dat. Pictures: the final picture of every
// record saved in the folder (made when missing) as record-N.png, the
// window's pixels, and record-N.svg, drawn from the data.
int RunProbebatch(const TBatchOptions& Options);
inline int RunProbebatch(bool Wide = false) {
  TBatchOptions options;
  options.Wide = Wide;
  return RunProbebatch(options);
}

// probeview: asks at the console for a grid size and lets the person answer
// the queries in the graphics window, task after task, until a size outside
// 2 .. 100 (or the end of the input) ends it; the reports go to standard
// output. Returns 0.
int RunProbeview();

// probegame: asks at the console for a grid size as probeview does, picks a
// random threshold function for the grid and lets the person play the
// teaching-set game in the graphics window, task after task, until a size
// outside 2 .. 100 (or the end of the input) ends it; the reports go to
// standard output. Returns 0.
int RunProbegame();
