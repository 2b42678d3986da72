#include "platform/WaitTrace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {
// The trace file, opened at the first wait; -1 without the variable or when it
// cannot be opened (a test hook never stops the program).
int OpenTrace() {
  const char* Path = std::getenv("PROBE_WAIT_TRACE");
  if (Path == nullptr || *Path == '\0') return -1;
  int Fd = ::open(Path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (Fd >= 0 && Fd <= 2) {
    // Descriptors 0 to 2 stay free for standard streams the program may open.
    const int High = ::fcntl(Fd, F_DUPFD_CLOEXEC, 3);
    ::close(Fd);
    Fd = High;
  }
  return Fd;
}
}  // namespace

void TraceWaitStart() {
  static const int Fd = OpenTrace();
  if (Fd < 0) return;
  // One write of a whole line: the reader never sees half of it.
  [[maybe_unused]] ssize_t N = ::write(Fd, "wait\n", 5);
}
