#include "tests/support/RunProgram.h"

#include <vector>
#include "tests/support/PseudoTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace {
// A pseudo-terminal as a pipe: fds[0] the master side to read, fds[1] the
// terminal side for the program. Output processing is off, so that a line
// end reaches the reader as written (no LF -> CR LF). When the program has
// ended, reading the master fails with EIO, which ends the reading as the end
// of a pipe does.
void OpenOutputTerminal(int fds[2]) {
  int master = -1, slave = -1;
  if (!OpenPseudoTerminal(master, slave)) throw std::runtime_error("no pseudo-terminal");
  termios t{};
  if (::tcgetattr(slave, &t) != 0) throw std::runtime_error("tcgetattr");
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  if (::tcsetattr(slave, TCSANOW, &t) != 0) throw std::runtime_error("tcsetattr");
  fds[0] = master;
  fds[1] = slave;
}
}  // namespace

TRunResult RunProgram(const std::string& Exe, const TRunOptions& Options) {
  int in[2], out[2], err[2];
  if (::pipe(in) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
  if (Options.OutputToTerminal) {
    OpenOutputTerminal(out);
  } else if (::pipe(out) != 0) {
    throw std::runtime_error("pipe");
  }
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
    for (int fd : Options.ClosedDescriptors) ::close(fd);
    if (!Options.Dir.empty() && ::chdir(Options.Dir.c_str()) != 0) ::_exit(126);
    for (const auto& name : Options.UnsetEnv) ::unsetenv(name.c_str());
    for (const auto& kv : Options.SetEnv) ::putenv(const_cast<char*>(kv.c_str()));
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGXFSZ, SIG_DFL);
    if (Options.FileSizeLimit >= 0) {
      const rlimit lim{static_cast<rlim_t>(Options.FileSizeLimit), static_cast<rlim_t>(Options.FileSizeLimit)};
      if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(126);
    }
    if (Options.AddressSpaceLimit >= 0) {
      const rlimit lim{static_cast<rlim_t>(Options.AddressSpaceLimit), static_cast<rlim_t>(Options.AddressSpaceLimit)};
      if (::setrlimit(RLIMIT_AS, &lim) != 0) ::_exit(126);
    }
    if (Options.OpenFileLimit >= 0) {
      // The limit counts from descriptor 3 up: none inherited (from ctest) takes a place.
      ::close_range(3, ~0U, 0);
      const rlimit lim{static_cast<rlim_t>(Options.OpenFileLimit), static_cast<rlim_t>(Options.OpenFileLimit)};
      if (::setrlimit(RLIMIT_NOFILE, &lim) != 0) ::_exit(126);
    }
    std::vector<char*> argv = {const_cast<char*>(Exe.c_str())};
    for (const auto& arg : Options.Args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execve(Exe.c_str(), argv.data(), environ);
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  ::signal(SIGPIPE, SIG_IGN);
  ::fcntl(in[1], F_SETFL, O_NONBLOCK);

  TRunResult r;
  std::size_t written = 0;
  int in_fd = in[1];
  if (Options.Input.empty() && !Options.KeepInputOpen) {
    ::close(in_fd);
    in_fd = -1;
  }
  bool out_open = true, err_open = true;
  bool interrupted = false;
  if (Options.OutputReaderGone) {
    ::close(out[0]);
    out_open = false;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Options.SafetyLimitSeconds);
  while (out_open || err_open) {
    pollfd p[3];
    int n = 0;
    int out_i = -1, err_i = -1, in_i = -1;
    if (out_open) { p[n] = {out[0], POLLIN, 0}; out_i = n++; }
    if (err_open) { p[n] = {err[0], POLLIN, 0}; err_i = n++; }
    if (in_fd >= 0 && written < Options.Input.size()) { p[n] = {in_fd, POLLOUT, 0}; in_i = n++; }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      r.TimedOut = true;
      ::kill(pid, SIGKILL);
      break;
    }
    if (Options.InterruptWhen && !interrupted && Options.InterruptWhen()) {
      ::kill(pid, Options.InterruptSignal);
      interrupted = true;
    }
    const long long step = Options.InterruptWhen && !interrupted ? 20 : 1000;
    int rc = ::poll(p, static_cast<nfds_t>(n), static_cast<int>(std::min<long long>(left.count(), step)));
    if (rc < 0 && errno == EINTR) continue;
    char buf[65536];
    auto drain = [&](int idx, int fd, std::string& to, bool& open) {
      if (idx < 0 || !(p[idx].revents & (POLLIN | POLLHUP | POLLERR))) return;
      ssize_t k = ::read(fd, buf, sizeof buf);
      if (k > 0) to.append(buf, static_cast<std::size_t>(k));
      else if (k == 0 || errno != EINTR) open = false;
    };
    drain(out_i, out[0], r.Out, out_open);
    drain(err_i, err[0], r.Err, err_open);
    if (in_i >= 0 && (p[in_i].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t k = ::write(in_fd, Options.Input.data() + written, Options.Input.size() - written);
      if (k > 0) written += static_cast<std::size_t>(k);
      else if (k < 0 && errno != EAGAIN && errno != EINTR) written = Options.Input.size();
      if (written == Options.Input.size() && !Options.KeepInputOpen) {
        ::close(in_fd);
        in_fd = -1;
      }
    }
  }
  if (in_fd >= 0) ::close(in_fd);
  if (!Options.OutputReaderGone) ::close(out[0]);
  ::close(err[0]);
  int st = 0;
  ::waitpid(pid, &st, 0);
  r.Status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return r;
}

std::string ReadFileBytes(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + Path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFileBytes(const std::string& Path, const std::string& Bytes) {
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  out << Bytes;
  if (!out) throw std::runtime_error("cannot write " + Path);
}

namespace {
// The process's own folder for its temporary files: made by mkdtemp (a fresh
// unpredictable name, mode 0700), so no other user can see into it or plant
// anything there, and removed with everything in it when the process that
// made it ends (a forked child that exits leaves it alone).
std::string g_tempRoot;
pid_t g_tempRootOwner = 0;

void RemoveTempRoot() {
  if (g_tempRoot.empty() || ::getpid() != g_tempRootOwner) return;
  std::error_code ec;
  std::filesystem::remove_all(g_tempRoot, ec);
}
}  // namespace

std::string PrivateTempRoot() {
  if (g_tempRoot.empty() || g_tempRootOwner != ::getpid()) {
    namespace fs = std::filesystem;
    const char* base = std::getenv("TEST_TMPDIR");  // a test program's own folder (PrivateTmp.cpp)
    std::string pattern = (fs::path(base ? base : fs::temp_directory_path().string()) / "probe-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder like " + pattern);
    const bool first = g_tempRoot.empty();
    g_tempRoot = pattern;
    g_tempRootOwner = ::getpid();
    if (first) std::atexit(RemoveTempRoot);
  }
  return g_tempRoot;
}

std::string MakeTempDir(const std::string& Name) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(PrivateTempRoot()) / Name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

double ChildCpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
