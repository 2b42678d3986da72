#include "platform/Signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/RunError.h"
#include "platform/Terminal.h"

volatile std::sig_atomic_t g_stopSignal = 0;

namespace {
int g_wakePipe[2] = {-1, -1};
bool g_installed = false;

void OnStopSignal(int Sig) {
  if (g_stopSignal) {
    LeaveKeyMode();
    ::_exit(rt::kUserAbort);
  }
  g_stopSignal = Sig;
  if (g_wakePipe[1] >= 0) {
    const int Saved = errno;
    [[maybe_unused]] ssize_t N = ::write(g_wakePipe[1], "s", 1);
    errno = Saved;
  }
}

// Lets the default action of Sig happen now (the handler is back afterwards).
void DefaultAction(int Sig) {
  struct sigaction Default {}, Own {};
  Default.sa_handler = SIG_DFL;
  sigemptyset(&Default.sa_mask);
  ::sigaction(Sig, &Default, &Own);
  sigset_t S;
  sigemptyset(&S);
  sigaddset(&S, Sig);
  ::sigprocmask(SIG_UNBLOCK, &S, nullptr);
  ::raise(Sig);  // a stop returns here when the program continues
  ::sigaction(Sig, &Own, nullptr);
}

void OnQuit(int Sig) {
  LeaveKeyMode();
  DefaultAction(Sig);
}

void OnTerminalStop(int Sig) {
  const int Saved = errno;
  SuspendKeyMode();
  DefaultAction(Sig);
  // Continued (or the stop was discarded, as in an orphaned process group).
  ResumeKeyMode();
  errno = Saved;
}

void OnContinue(int) {
  const int Saved = errno;
  ResumeKeyMode();
  errno = Saved;
}

void Install(int Sig, void (*Handler)(int), int Flags) {
  struct sigaction Old {};
  if (::sigaction(Sig, nullptr, &Old) != 0 || Old.sa_handler != SIG_DFL) return;  // keep an ignored signal ignored
  struct sigaction Act {};
  Act.sa_handler = Handler;
  sigemptyset(&Act.sa_mask);
  Act.sa_flags = Flags;
  ::sigaction(Sig, &Act, nullptr);
}
}  // namespace

void InstallSignalHandlers() {
  if (g_installed) return;
  g_installed = true;
  if (::pipe2(g_wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) g_wakePipe[0] = g_wakePipe[1] = -1;
  // No SA_RESTART: a blocking read or wait returns and looks at the flag.
  for (int Sig : {SIGINT, SIGTERM, SIGHUP}) Install(Sig, OnStopSignal, 0);
  Install(SIGQUIT, OnQuit, 0);
  Install(SIGTSTP, OnTerminalStop, SA_RESTART);
  Install(SIGCONT, OnContinue, SA_RESTART);
}

void StopForSignal() {
  // Halt gives the terminal back (the hook of platform/Terminal.cpp).
  if (g_stopSignal == SIGINT) Halt(rt::kUserAbort, "Stopped by Ctrl-C");
  Halt(rt::kUserAbort, "Stopped by signal " + std::to_string(static_cast<int>(g_stopSignal)));
}

int SignalWakeFd() { return g_wakePipe[0]; }

void DrainSignalWake() {
  if (g_wakePipe[0] < 0) return;
  char Buf[64];
  while (::read(g_wakePipe[0], Buf, sizeof Buf) > 0) {
  }
}
