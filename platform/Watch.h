// A program watched by a process of its own, for a terminal that closes as
// soon as the program ends (the terminal a desktop menu opens for it): the
// watching process sees the end, however it came (a normal end, a run-time
// error, a signal), and can keep the terminal open until the person has read
// it.
#pragma once

// Forks. The child returns true at once and goes on as the program, with
// everything as it was (signal handlers, descriptors, the terminal). The
// parent returns false once the child has ended, with <Status> its exit
// status (128 plus the number of a signal that ended it). While it waits the
// parent leaves the terminal's signals (Ctrl-C, Ctrl-\, Ctrl-Z) to the
// program, passes SIGTERM and SIGHUP on to it, and continues it when it has
// stopped (no shell is there to do it). Afterwards it puts the terminal's
// mode back as it was at the fork (a program killed outright cannot), and
// Ctrl-C, SIGTERM and SIGHUP end the parent by their default action. When no
// process can be made, returns true: the program runs unwatched.
// Call it before the program opens a window or reads standard input, with
// standard output flushed.
[[nodiscard]] bool ForkWatched(int& Status);

// Reads standard input up to the end of a line (Enter) or of the input.
void WaitForEnter();
