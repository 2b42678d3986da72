// How soon probebatch ends after a signal that arrives while it works: the
// time from kill() to the end of the process, headless. Goal: well under
// 0.1 s, with status 255. Prints figures.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/Harness.h"
#include "tests/support/RunProgram.h"

extern char** environ;

namespace {
using bench::Clock;

struct TLatency {
  double Seconds = -1;
  int Status = -1;
};

// Starts probebatch in Dir with Keys on standard input, waits until
// b2d_out.dat has reached Bytes (a record is done, the next is at work) and
// a further Delay has passed, sends Sig and times the end.
TLatency Measure(const std::string& Dir, const std::string& Keys, long Bytes, std::chrono::milliseconds Delay,
                 int Sig) {
  WriteFileBytes(Dir + "/keys", Keys);
  const std::string Out = Dir + "/b2d_out.dat";
  ::unlink(Out.c_str());  // the last run's file would look like progress
  const pid_t Pid = ::fork();
  if (Pid == 0) {
    if (::chdir(Dir.c_str()) != 0) ::_exit(126);
    const int In = ::open("keys", O_RDONLY);
    const int Null = ::open("/dev/null", O_WRONLY);
    ::dup2(In, 0);
    ::dup2(Null, 1);
    ::dup2(Null, 2);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    char* Argv[] = {const_cast<char*>(PROBEBATCH_PATH), nullptr};
    ::execve(PROBEBATCH_PATH, Argv, environ);
    ::_exit(127);
  }
  for (;;) {
    struct stat S {};
    if (::stat(Out.c_str(), &S) == 0 && S.st_size >= Bytes) break;
    int St;
    if (::waitpid(Pid, &St, WNOHANG) == Pid) return {};  // ended before: no figure
    ::usleep(1000);
  }
  ::usleep(static_cast<useconds_t>(Delay.count() * 1000));
  const auto T0 = Clock::now();
  ::kill(Pid, Sig);
  int St = 0;
  ::waitpid(Pid, &St, 0);
  TLatency L;
  L.Seconds = std::chrono::duration<double>(Clock::now() - T0).count();
  L.Status = WIFEXITED(St) ? WEXITSTATUS(St) : 128 + WTERMSIG(St);
  return L;
}

void Report(const char* Name, const std::vector<TLatency>& Runs) {
  std::vector<double> S;
  int Bad = 0;
  for (const auto& L : Runs) {
    if (L.Seconds < 0) continue;
    S.push_back(L.Seconds);
    if (L.Status != 255) {
      ++Bad;
      std::printf("    status %d\n", L.Status);
    }
  }
  std::sort(S.begin(), S.end());
  if (S.empty()) {
    std::printf("  %-44s no figure (the run ended before the signal)\n", Name);
    return;
  }
  std::printf("  %-44s median %.4f s, max %.4f s over %zu runs%s\n", Name, S[S.size() / 2], S.back(), S.size(),
              Bad ? ", some status not 255" : ", status 255");
}
}  // namespace

int main() {
  const std::string Good = "10 10 2 3 12\r\n";
  const std::string Dir = MakeTempDir("bench-interrupt");
  // The size of the worked example's report: b2d_out.dat reaches it when the
  // first record is done.
  WriteFileBytes(Dir + "/b2d.dat", Good);
  TRunOptions O;
  O.Dir = Dir;
  O.Input = "qq";
  O.SetEnv = {"SDL_VIDEODRIVER=dummy"};
  O.UnsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
  RunProgram(PROBEBATCH_PATH, O);
  const long First = static_cast<long>(ReadFileBytes(Dir + "/b2d_out.dat").size());

  std::printf("probebatch: time from a signal during work to the end of the process (goal: < 0.1 s)\n");
  struct {
    const char* Name;
    std::string Record;  // follows the worked example
    int Sig;
  } Cases[] = {
      {"SIGINT, 2 x 1000000000 constant (axes)", "2 1000000000 0 0 5\r\n", SIGINT},
      {"SIGINT, 2147483647 x 2147483647 constant", "2147483647 2147483647 0 0 5\r\n", SIGINT},
      {"SIGTERM, 2 x 1000000000 constant (axes)", "2 1000000000 0 0 5\r\n", SIGTERM},
  };
  // The huge grid is followed by records enough to keep the program at work
  // when its own drawing is quick.
  std::string Tail, TailKeys;
  for (int I = 0; I < 3000; ++I) {
    Tail += Good;
    TailKeys += "qq";
  }
  for (const auto& C : Cases) {
    WriteFileBytes(Dir + "/b2d.dat", Good + C.Record + Tail);
    std::vector<TLatency> Runs;
    for (int I = 0; I < 5; ++I)
      Runs.push_back(Measure(Dir, "qqqq" + TailKeys, First, std::chrono::milliseconds(5), C.Sig));
    Report(C.Name, Runs);
  }
  // Thousands of small records: the signal lands anywhere in the work.
  std::string Many = Good;
  std::string Keys = "qq";
  for (int I = 0; I < 3000; ++I) {
    Many += "100 100 37 61 2500\r\n";
    Keys += "qq";
  }
  WriteFileBytes(Dir + "/b2d.dat", Many);
  std::vector<TLatency> Runs;
  for (int I = 0; I < 20; ++I)
    Runs.push_back(Measure(Dir, Keys, First, std::chrono::milliseconds(10 + 7 * I), SIGINT));
  Report("SIGINT, 3000 records of 100 x 100", Runs);

  // While b2d.dat is read: an input that never ends (blanks for ever) and a
  // named pipe whose writer stays silent. b2d_out.dat exists once the run
  // has opened its files; the reading begins right after.
  std::printf("probebatch: time from a signal while b2d.dat is read (goal: < 0.1 s)\n");
  const std::string Input = Dir + "/b2d.dat";
  ::unlink(Input.c_str());
  ::symlink("/dev/zero", Input.c_str());
  Runs.clear();
  for (int I = 0; I < 10; ++I) Runs.push_back(Measure(Dir, "", 0, std::chrono::milliseconds(5 + 3 * I), SIGTERM));
  Report("SIGTERM, b2d.dat on /dev/zero", Runs);
  ::unlink(Input.c_str());
  ::mkfifo(Input.c_str(), 0600);
  const int Writer = ::open(Input.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);  // a writer that stays silent
  Runs.clear();
  for (int I = 0; I < 10; ++I) Runs.push_back(Measure(Dir, "", 0, std::chrono::milliseconds(5 + 3 * I), SIGTERM));
  Report("SIGTERM, b2d.dat a silent named pipe", Runs);
  ::close(Writer);
  ::unlink(Input.c_str());
  return 0;
}
