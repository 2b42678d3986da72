/*
 * Writes lines for a person to standard error, or else standard output, when that is a terminal,
 * and tracks one open prompt in g_open and g_isOpen so that a line, a note or an answer closes it
 * or redraws it. TerminalOutFd checks the descriptors on every write and keeps the result in
 * g_outFd for TerminalControl.
 */
#include "platform/TerminalLines.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {
// The descriptor found the last time it was asked for (for signal handlers).
volatile std::sig_atomic_t g_outFd = -1;
std::string g_open;  // the open prompt, "" when none
bool g_isOpen = false;
bool g_questionsHere = false;

// Retries on EINTR and after partial writes, stops silently on any other failure, and restores
// errno for interrupted code.
void WriteAll(int Fd, const char* P, std::size_t N) {
  const int Saved = errno;
  while (N > 0) {
    const ssize_t K = ::write(Fd, P, N);
    if (K < 0 && errno == EINTR) continue;
    if (K <= 0) break;
    P += K;
    N -= static_cast<std::size_t>(K);
  }
  errno = Saved;
}

void Write(const std::string& Text) {
  const int Fd = TerminalOutFd();
  if (Fd >= 0) WriteAll(Fd, Text.data(), Text.size());
}
}  // namespace

void SetQuestionsOnTerminal(bool On) { g_questionsHere = On; }
bool QuestionsOnTerminal() { return g_questionsHere; }

int TerminalOutFd() {
  int Fd = -1;
  if (::isatty(STDERR_FILENO))
    Fd = STDERR_FILENO;
  else if (::isatty(STDOUT_FILENO))
    Fd = STDOUT_FILENO;
  // Kept so that TerminalControl, which a handler may call, need not run isatty; it stays -1 until
  // this has run.
  g_outFd = Fd;
  return Fd;
}

void TerminalLine(const std::string& Text) {
  if (g_isOpen) Write("\n");
  g_isOpen = false;
  g_open.clear();
  Write(Text + "\n");
}

void TerminalPrompt(const std::string& Text) {
  if (g_isOpen) Write("\n");
  g_open = Text;
  g_isOpen = true;
  Write(Text);
}

void TerminalRePrompt(const std::string& Text) {
  // Back to the line's start, the text, the rest of the line erased.
  Write("\r" + Text + "\x1b[K");
  g_open = Text;
  g_isOpen = true;
}

void TerminalAnswer(const std::string& Text) {
  Write(Text + "\n");
  g_isOpen = false;
  g_open.clear();
}

void TerminalNote(const std::string& Text) {
  if (!g_isOpen) {
    Write(Text + "\n");
    return;
  }
  // With "Go? " open, note N becomes "\nN\nGo? ", so the prompt stays open.
  Write("\n" + Text + "\n" + g_open);
}

void TerminalControl(const char* Bytes, unsigned Length) {
  if (g_outFd >= 0) WriteAll(g_outFd, Bytes, Length);
}
