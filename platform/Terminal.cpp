#include "platform/Terminal.h"

#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/ProgramEnd.h"

namespace {
volatile std::sig_atomic_t g_waiting = 0;  // a key is awaited
volatile std::sig_atomic_t g_keyMode = 0;  // the terminal is in key-at-a-time mode now
termios g_ownMode{};                       // the terminal's mode before the wait
termios g_keyTermios{};                    // the same without ICANON and ECHO

// The signals whose handlers touch the terminal are held back while the main
// flow switches modes, so that a handler never sees half a switch.
class THoldSignals {
 public:
  THoldSignals() {
    sigset_t S;
    sigemptyset(&S);
    for (int Sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT}) sigaddset(&S, Sig);
    pthread_sigmask(SIG_BLOCK, &S, &old_);
  }
  ~THoldSignals() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  THoldSignals(const THoldSignals&) = delete;
  THoldSignals& operator=(const THoldSignals&) = delete;

 private:
  sigset_t old_;
};

// Async-signal-safe; keeps errno for the code a handler interrupted.
bool SetMode(const termios& T) {
  const int Saved = errno;
  int R;
  while ((R = ::tcsetattr(STDIN_FILENO, TCSANOW, &T)) != 0 && errno == EINTR) {
  }
  errno = Saved;
  return R == 0;
}
}  // namespace

void EnterKeyMode() {
  static const bool HookSet = (AtProgramEnd(LeaveKeyMode), true);  // every way out restores the terminal
  (void)HookSet;
  // Nothing to switch (input from a file or a pipe, or a wait already on):
  // no signals to hold either, which spares a batch fed on standard input
  // three system calls a key.
  if (g_waiting || !::isatty(STDIN_FILENO)) return;
  THoldSignals Hold;  // (handlers only ever clear g_waiting)
  if (::tcgetattr(STDIN_FILENO, &g_ownMode) != 0) return;
  g_keyTermios = g_ownMode;
  g_keyTermios.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  g_keyTermios.c_cc[VMIN] = 1;
  g_keyTermios.c_cc[VTIME] = 0;
  g_waiting = 1;
  if (SetMode(g_keyTermios)) g_keyMode = 1;
}

void LeaveKeyMode() {
  // Handlers only ever clear these two: when both are clear already, there is
  // nothing a handler could see half done.
  if (!g_waiting && !g_keyMode) return;
  THoldSignals Hold;
  g_waiting = 0;
  SuspendKeyMode();
}

void SuspendKeyMode() {
  if (!g_keyMode) return;
  SetMode(g_ownMode);
  g_keyMode = 0;
}

void ResumeKeyMode() {
  // Set again even when it should still be on: a shell may have put its own
  // mode back while the program was stopped (SIGSTOP gives no warning).
  if (!g_waiting) return;
  // In the background a change of mode would stop the program (SIGTTOU) and
  // disturb the shell; the next continue in the foreground comes back here.
  const int Saved = errno;
  const bool Foreground = ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
  errno = Saved;
  if (Foreground && SetMode(g_keyTermios)) g_keyMode = 1;
}
