// Signals: how Ctrl-C, a termination request or a hang-up end the program,
// and how the terminal survives Ctrl-\ and Ctrl-Z.
//
// SIGINT, SIGTERM, SIGHUP: the handler only notes the signal (and wakes a
// wait through a self-pipe); the program ends at the next CheckInterrupt,
// which every wait and every loop whose length grows with the input calls,
// with status 255, the output files flushed and the terminal restored. A
// second such signal before that ends the program at once (255, terminal
// restored, files as they are).
// SIGQUIT: the terminal is restored, then the default action (a core dump).
// SIGTSTP: the terminal is restored, then the program stops; SIGCONT: the
// terminal goes back into key-at-a-time mode if a key is still awaited.
// A signal that was ignored when the program started stays ignored.
#pragma once

#include <csignal>

// Installs the handlers and creates the self-pipe (once; later calls do
// nothing). Descriptors 0, 1 and 2 must be open before (platform/Startup.h).
void InstallSignalHandlers();

// The signal that asked the program to end, 0 while none has come. Set only
// by the handler; read it through CheckInterrupt.
extern volatile std::sig_atomic_t g_stopSignal;

// Ends the program for the noted signal: terminal restored, files flushed and
// closed, a one-line message, status 255.
[[noreturn, gnu::cold]] void StopForSignal();

// Cheap enough for any loop (one load, no system call): ends the program
// when a signal asked for it.
inline void CheckInterrupt() {
  if (g_stopSignal != 0) [[unlikely]]
    StopForSignal();
}

// The read end of the self-pipe that the handler writes to (poll it with
// the other descriptors of a wait), or -1 before InstallSignalHandlers.
int SignalWakeFd();
// Empties the self-pipe after a wake-up.
void DrainSignalWake();
