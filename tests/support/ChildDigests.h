// Runs a computation in a forked child and hands its states back as digests,
// so that two ways of computing can be compared step by step even when one of
// them stops the process with a run-time error.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

// FNV-1a over the values: equal states give equal digests.
inline std::uint64_t Digest(const std::vector<long long>& v) {
  std::uint64_t h = 1469598103934665603ull;
  for (long long x : v) {
    h ^= static_cast<std::uint64_t>(x);
    h *= 1099511628211ull;
  }
  return h;
}

struct TChildDigests {
  std::vector<std::uint64_t> Digests;  // in the order the child emitted them
  int Status = -1;                     // the child's exit status, 1000 + signal when a signal ended it
};

// Body runs in a child whose standard error goes to /dev/null (the line of a
// run that stops with a run-time error is expected) and passes each digest to
// Emit; the child ends with 0 after Body returns.
inline TChildDigests RunInChild(const std::function<void(const std::function<void(std::uint64_t)>& Emit)>& Body) {
  TChildDigests out;
  int fds[2];
  if (pipe(fds) != 0) return out;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, 2);
    Body([&](std::uint64_t d) {
      if (write(fds[1], &d, sizeof d) != sizeof d) _exit(1);
    });
    _exit(0);
  }
  close(fds[1]);
  std::uint64_t d;
  while (read(fds[0], &d, sizeof d) == sizeof d) out.Digests.push_back(d);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  out.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  return out;
}
