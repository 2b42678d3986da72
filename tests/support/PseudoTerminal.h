// A pseudo-terminal for tests that must show a program, or the key reader, a
// real terminal.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

// Opens a pseudo-terminal: Master is the test's side, Slave the terminal the
// program reads and writes (neither becomes the controlling terminal). False,
// with whatever was opened closed and both -1, when none can be had here.
inline bool OpenPseudoTerminal(int& Master, int& Slave) {
  Master = ::posix_openpt(O_RDWR | O_NOCTTY);
  Slave = -1;
  if (Master >= 0 && ::grantpt(Master) == 0 && ::unlockpt(Master) == 0)
    Slave = ::open(::ptsname(Master), O_RDWR | O_NOCTTY);
  if (Slave >= 0) return true;
  if (Master >= 0) ::close(Master);
  Master = -1;
  return false;
}
