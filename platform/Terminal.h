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
// ResumeKeyMode also drops what the terminal holds unread: it was typed while
// the program was stopped, with no question in view. TakeContinued tells once
// that this has happened since it was last asked, so that the caller can drop
// what else came meanwhile (keys typed into the window).
bool TakeContinued();

// While a TPasteMarks lives (a question is open), key-at-a-time mode also
// asks the terminal to mark pasted text (bracketed paste: ESC [ 200 ~ before
// it, ESC [ 201 ~ after it), so that the key reader can tell a paste from
// keys typed one by one. The marking goes off with key-at-a-time mode, on
// every way out (the program's end, a run-time error, a signal, a stop) and
// comes back with it.
class TPasteMarks {
 public:
  TPasteMarks();
  ~TPasteMarks();
  TPasteMarks(const TPasteMarks&) = delete;
  TPasteMarks& operator=(const TPasteMarks&) = delete;
};
// True while the terminal has been asked to mark pasted text.
bool PasteMarksOn();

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
