// The terminal on standard input: key-at-a-time mode (non-canonical, no echo)
// while a key is awaited, and the terminal's own mode at every other time.
//
// The mode to go back to is read when a wait begins; the signal handlers
// (platform/Signals.h) put the terminal back before the program stops or
// dies, and into key-at-a-time mode again when it continues. Nothing here
// opens a descriptor.
#pragma once

// Begins a wait for a key: when standard input is a terminal, keeps its mode
// and switches it to key-at-a-time mode. Does nothing while a wait is on.
void EnterKeyMode();
// Ends the wait: the terminal gets back the mode it had. Also async-signal-safe.
void LeaveKeyMode();

// For signal handlers only (async-signal-safe). SuspendKeyMode puts the
// terminal back into its own mode while the wait stays on (before the
// program stops); ResumeKeyMode switches it to key-at-a-time mode again when
// a wait is on and the program is in the terminal's foreground (whatever
// mode the terminal was given meanwhile).
void SuspendKeyMode();
void ResumeKeyMode();

// Key-at-a-time mode for the lifetime of a scope. Scopes nest: the outermost
// one switches the mode (and finds out once whether standard input is a
// terminal at all), the inner ones leave it as it is.
class TKeyModeScope {
 public:
  TKeyModeScope() {
    if (Depth()++ == 0) EnterKeyMode();
  }
  ~TKeyModeScope() {
    if (--Depth() == 0) LeaveKeyMode();
  }
  TKeyModeScope(const TKeyModeScope&) = delete;
  TKeyModeScope& operator=(const TKeyModeScope&) = delete;

 private:
  static int& Depth() {
    static int D = 0;
    return D;
  }
};
