#include "tests/e2e/PtyProgram.h"
#include "tests/support/PseudoTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {
constexpr auto kSafetyLimit = std::chrono::seconds(30);

bool WriteAll(int Fd, const void* Data, std::size_t N) {
  const char* P = static_cast<const char*>(Data);
  while (N > 0) {
    const ssize_t K = ::write(Fd, P, N);
    if (K < 0 && errno == EINTR) continue;
    if (K <= 0) return false;
    P += K;
    N -= static_cast<std::size_t>(K);
  }
  return true;
}

// The state letter of /proc/<pid>/stat ('T' stopped), or 0.
char ProcessState(pid_t Pid) {
  std::ifstream F("/proc/" + std::to_string(Pid) + "/stat");
  std::string S((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
  const auto Close = S.rfind(')');
  return Close != std::string::npos && Close + 2 < S.size() ? S[Close + 2] : 0;
}
}  // namespace

TPtyProgram::TPtyProgram(const std::string& Exe, const std::string& Dir, const std::vector<std::string>& SetEnv,
                         const std::vector<std::string>& UnsetEnv, const std::vector<std::string>& Args) {
  // The test keeps the terminal's other side open too, so that its mode can
  // be read after the program has ended.
  if (!OpenPseudoTerminal(master_, slave_)) return;
  termios T{};
  ::tcgetattr(slave_, &T);
  T.c_lflag |= ICANON | ECHO | ISIG;
  T.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  ::tcsetattr(slave_, TCSANOW, &T);
  ::fcntl(master_, F_SETFL, O_NONBLOCK);

  int Report[2];
  if (::pipe(Report) != 0) return;
  leader_ = ::fork();
  if (leader_ < 0) return;
  if (leader_ == 0) {
    // The session leader: owns the terminal, starts the program in a group
    // of its own and reports its pid, then how it ended.
    ::close(Report[0]);
    ::close(master_);
    ::setsid();
    ::ioctl(slave_, TIOCSCTTY, 0);
    sigset_t None;
    sigemptyset(&None);
    ::sigprocmask(SIG_SETMASK, &None, nullptr);
    const pid_t Child = ::fork();
    if (Child == 0) {
      ::setpgid(0, 0);
      ::signal(SIGTTOU, SIG_IGN);  // becoming the foreground group from the background
      ::tcsetpgrp(slave_, ::getpid());
      for (int Sig : {SIGTTOU, SIGINT, SIGQUIT, SIGTSTP, SIGCONT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(Sig, SIG_DFL);
      for (int Fd = 0; Fd <= 2; ++Fd) ::dup2(slave_, Fd);
      ::close(slave_);
      ::close(Report[1]);
      const rlimit NoCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &NoCore);  // Ctrl-\ dumps no core here
      if (!Dir.empty() && ::chdir(Dir.c_str()) != 0) ::_exit(126);
      for (const auto& Name : UnsetEnv) ::unsetenv(Name.c_str());
      for (const auto& KV : SetEnv) ::putenv(const_cast<char*>(KV.c_str()));
      std::vector<char*> Argv = {const_cast<char*>(Exe.c_str())};
      for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
      Argv.push_back(nullptr);
      ::execve(Exe.c_str(), Argv.data(), environ);
      ::_exit(127);
    }
    ::setpgid(Child, Child);
    ::close(slave_);
    WriteAll(Report[1], &Child, sizeof Child);
    int St = 0;
    while (::waitpid(Child, &St, 0) < 0 && errno == EINTR) {
    }
    const int Status = WIFEXITED(St) ? WEXITSTATUS(St) : 128 + WTERMSIG(St);
    WriteAll(Report[1], &Status, sizeof Status);
    ::_exit(0);
  }
  ::close(Report[1]);
  report_ = Report[0];
  pid_t Child = -1;
  if (::read(report_, &Child, sizeof Child) == static_cast<ssize_t>(sizeof Child)) pid_ = Child;
}

TPtyProgram::~TPtyProgram() {
  if (pid_ > 0 && status_ == -2) {
    ::kill(pid_, SIGKILL);
    ::kill(pid_, SIGCONT);
  }
  if (leader_ > 0) ::waitpid(leader_, nullptr, 0);
  for (int Fd : {master_, slave_, report_})
    if (Fd >= 0) ::close(Fd);
}

void TPtyProgram::Type(const std::string& Bytes) { WriteAll(master_, Bytes.data(), Bytes.size()); }

termios TPtyProgram::Mode() const {
  termios T{};
  ::tcgetattr(slave_, &T);
  return T;
}

void TPtyProgram::SetMode(const termios& T) { ::tcsetattr(slave_, TCSANOW, &T); }

bool TPtyProgram::InKeyMode() const {
  const termios T = Mode();
  return !(T.c_lflag & ICANON) && !(T.c_lflag & ECHO);
}

bool TPtyProgram::InLineMode() const {
  const termios T = Mode();
  return (T.c_lflag & ICANON) && (T.c_lflag & ECHO);
}

void TPtyProgram::Drain() {
  char Buf[4096];
  for (;;) {
    const ssize_t K = ::read(master_, Buf, sizeof Buf);
    if (K <= 0) return;
    out_.append(Buf, static_cast<std::size_t>(K));
  }
}

bool TPtyProgram::Ended() {
  if (status_ != -2) return true;
  pollfd P{report_, POLLIN, 0};
  if (::poll(&P, 1, 0) != 1) return false;
  int Status = -1;
  status_ = ::read(report_, &Status, sizeof Status) == static_cast<ssize_t>(sizeof Status) ? Status : -1;
  return true;
}

// The mode of a terminal and the state of a process change without telling
// anyone, so these are looked at every few milliseconds; the program's
// output and end wake the wait at once.
bool TPtyProgram::WaitUntilReadingInput() {
  // The first fields of /proc/PID/syscall: the number of the system call
  // the process is blocked in and its first argument, the descriptor.
  const std::string Path = "/proc/" + std::to_string(pid_) + "/syscall";
  const std::string Reading = std::to_string(SYS_read) + " 0x0 ";
  return WaitFor([&] {
    std::ifstream In(Path);
    std::string Line;
    std::getline(In, Line);
    return Line.rfind(Reading, 0) == 0;
  });
}

template <class Cond>
bool TPtyProgram::WaitFor(Cond Ready) {
  const auto Deadline = std::chrono::steady_clock::now() + kSafetyLimit;
  for (;;) {
    Drain();
    if (Ready()) return true;
    if (Ended()) {
      Drain();
      return Ready();
    }
    if (std::chrono::steady_clock::now() > Deadline) return false;
    pollfd P[2] = {{master_, POLLIN, 0}, {report_, POLLIN, 0}};
    ::poll(P, 2, 5);
  }
}

bool TPtyProgram::WaitForKeyMode() {
  return WaitFor([&] { return InKeyMode(); });
}

bool TPtyProgram::WaitForOutput(const std::string& Text, int Count) {
  return WaitFor([&] {
    int Seen = 0;
    for (auto At = out_.find(Text); At != std::string::npos; At = out_.find(Text, At + Text.size())) ++Seen;
    return Seen >= Count;
  });
}

bool TPtyProgram::WaitUntilStopped() {
  return WaitFor([&] { return ProcessState(pid_) == 'T'; });
}

int TPtyProgram::Wait() {
  if (!WaitFor([&] { return Ended(); })) return -1;
  Drain();
  return status_;
}
