#include "platform/Watch.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace {
volatile pid_t g_watched = -1;  // the child, for the handler that passes signals on

void PassOn(int Sig) {
  if (g_watched > 0) ::kill(g_watched, Sig);
}

void SetHandler(int Sig, void (*Handler)(int)) {
  struct sigaction Act {};
  Act.sa_handler = Handler;
  sigemptyset(&Act.sa_mask);
  ::sigaction(Sig, &Act, nullptr);
}

// Waits for the child's end; a stop is answered by SIGCONT.
int AwaitEnd(pid_t Child) {
  for (;;) {
    int Raw = 0;
    const pid_t R = ::waitpid(Child, &Raw, WUNTRACED);
    if (R < 0) {
      if (errno == EINTR) continue;
      return 255;  // no child to wait for: nothing is known of its end
    }
    if (WIFSTOPPED(Raw)) {
      ::kill(Child, SIGCONT);
      continue;
    }
    if (WIFEXITED(Raw)) return WEXITSTATUS(Raw);
    if (WIFSIGNALED(Raw)) return 128 + WTERMSIG(Raw);
  }
}
}  // namespace

bool ForkWatched(int& Status) {
  // The signals stay blocked across the fork, so that none reaches the
  // parent's copy of the program's handlers before its own are in place.
  sigset_t Watched, Old;
  sigemptyset(&Watched);
  for (int Sig : {SIGINT, SIGQUIT, SIGTSTP, SIGTERM, SIGHUP, SIGCONT}) sigaddset(&Watched, Sig);
  ::sigprocmask(SIG_BLOCK, &Watched, &Old);
  termios Mode{};
  const bool HasMode = ::isatty(STDIN_FILENO) != 0 && ::tcgetattr(STDIN_FILENO, &Mode) == 0;
  const pid_t Child = ::fork();
  if (Child <= 0) {
    ::sigprocmask(SIG_SETMASK, &Old, nullptr);
    return true;
  }
  g_watched = Child;
  for (int Sig : {SIGINT, SIGQUIT, SIGTSTP}) SetHandler(Sig, SIG_IGN);
  for (int Sig : {SIGTERM, SIGHUP}) SetHandler(Sig, PassOn);
  SetHandler(SIGCONT, SIG_DFL);
  ::sigprocmask(SIG_SETMASK, &Old, nullptr);
  Status = AwaitEnd(Child);
  g_watched = -1;
  if (HasMode) {
    // Written from the terminal's foreground group, which the parent shares
    // with the program; SIGTTOU could only come from a background group.
    ::tcsetattr(STDIN_FILENO, TCSANOW, &Mode);
  }
  for (int Sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) SetHandler(Sig, SIG_DFL);
  return false;
}

void WaitForEnter() {
  for (;;) {
    char C = 0;
    const ssize_t N = ::read(STDIN_FILENO, &C, 1);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0 || C == '\n') return;
  }
}
