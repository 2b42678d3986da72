// The main logic of probegame, in the library so that tests can run it
// in-process; the program's main() only calls it.
#pragma once

// probegame: asks at the console for a grid size as probeview does, picks a
// random threshold function for the grid and lets the person play the
// teaching-set game in the graphics window, task after task, until a size
// outside 2 .. 100 (or the end of the input) ends it; the reports go to
// standard output. Returns 0.
int RunProbegame();
