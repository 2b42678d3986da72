// Runs a program on a pseudo-terminal, as a shell runs a foreground job: the
// program is in a process group of its own in a new session and that group
// owns the terminal, so Ctrl-C, Ctrl-\ and Ctrl-Z typed on the terminal reach
// it, and a stop is not discarded (its parent, a small session leader, keeps
// the group from being orphaned).
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

class TPtyProgram {
 public:
  // Starts Exe with the arguments Args in Dir with the environment changed by
  // SetEnv ("NAME=value") and UnsetEnv. The terminal starts in its usual mode
  // (canonical, echo), without output post-processing, so the program's
  // bytes arrive as written.
  TPtyProgram(const std::string& Exe, const std::string& Dir, const std::vector<std::string>& SetEnv,
              const std::vector<std::string>& UnsetEnv, const std::vector<std::string>& Args = {});
  ~TPtyProgram();  // kills the program if it still runs
  TPtyProgram(const TPtyProgram&) = delete;
  TPtyProgram& operator=(const TPtyProgram&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

  // Sends bytes as if typed on the keyboard.
  void Type(const std::string& Bytes);
  // The terminal's current mode, and a change of it from outside (as a shell
  // makes while the program is stopped).
  termios Mode() const;
  void SetMode(const termios& T);
  // True when the terminal reads key by key without echo (a key is awaited).
  bool InKeyMode() const;
  // True when the terminal is in its usual line mode with echo.
  bool InLineMode() const;

  // Each waits until its condition holds and returns true, collecting output
  // meanwhile; false when the program ended first or after the safety limit.
  bool WaitForKeyMode();
  bool WaitForOutput(const std::string& Text, int Count = 1);  // Text seen Count times
  bool WaitUntilStopped();                                     // stopped by a signal
  // Blocked in a read of its standard input (from /proc/PID/syscall): waits
  // for a line there, and nothing else.
  bool WaitUntilReadingInput();

  // Waits for the end and returns the status: the exit status, or 128 plus
  // the number of the signal that ended it; -1 after the safety limit.
  int Wait();
  // Everything the program wrote to the terminal so far (echo included).
  const std::string& Output() const { return out_; }

 private:
  template <class Cond>
  bool WaitFor(Cond Ready);
  void Drain();
  bool Ended();
  int master_ = -1, slave_ = -1;
  int report_ = -1;  // the session leader writes the program's status here
  pid_t leader_ = -1, pid_ = -1;
  int status_ = -2;  // -2 while running
  std::string out_;
};
