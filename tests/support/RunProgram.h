// Runs a program as a child process in a chosen working directory, with
// bytes on its standard input, and collects its exit status and output.
#pragma once

#include <csignal>
#include <functional>
#include <string>
#include <vector>

struct TRunResult {
  int Status = -1;       // exit status, or 128 + signal number
  bool TimedOut = false; // killed after the safety limit
  std::string Out, Err;
};

struct TRunOptions {
  std::vector<std::string> Args;          // the command-line arguments after the program's name
  std::string Dir;                        // working directory
  std::string Input;                      // written to standard input, which then ends
  bool KeepInputOpen = false;             // leave standard input open after Input (never ends)
  bool OutputReaderGone = false;          // standard output is a pipe nobody reads (closed at once)
  std::vector<int> ClosedDescriptors;     // of 0, 1, 2: closed when the program starts (Input, Out, Err unused)
  std::vector<std::string> SetEnv;        // "NAME=value" entries added to the environment
  std::vector<std::string> UnsetEnv;      // names removed from the environment
  int SafetyLimitSeconds = 120;           // a hung program is killed after this long
  std::function<bool()> InterruptWhen;    // polled while the program runs: once true, InterruptSignal is sent
  int InterruptSignal = SIGINT;
  bool OutputToTerminal = false;          // standard output is a pseudo-terminal (output processing
                                          // off, so Out holds the bytes exactly as written)
  long long FileSizeLimit = -1;           // RLIMIT_FSIZE of the program in bytes (ulimit -f); -1 none
  long long AddressSpaceLimit = -1;       // RLIMIT_AS of the program in bytes (ulimit -v); -1 none
  long long OpenFileLimit = -1;           // RLIMIT_NOFILE of the program (ulimit -n); -1 none
};

TRunResult RunProgram(const std::string& Exe, const TRunOptions& Options);

// The processor time, user and system, of the children that have ended, in seconds.
double ChildCpuSeconds();

// Small file helpers for the tests.
std::string ReadFileBytes(const std::string& Path);
void WriteFileBytes(const std::string& Path, const std::string& Bytes);
// A fresh empty directory <Name> (emptied when it exists) inside the
// process's private temporary folder (PrivateTempRoot).
std::string MakeTempDir(const std::string& Name);
// The process's private temporary folder: made with a unique name and mode
// 0700 under TEST_TMPDIR or the system's temporary folder on the first call,
// and removed with its contents when the process ends.
std::string PrivateTempRoot();
