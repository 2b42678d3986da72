#include "platform/Startup.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/RunError.h"
#include "platform/Signals.h"

namespace {
bool g_started = false;
bool g_wasClosed[3] = {false, false, false};

// Descriptors are handed out lowest first, so opening in the order 0, 1, 2
// fills exactly the closed ones.
void GuardStandardDescriptors() {
  for (int Fd = 0; Fd <= 2; ++Fd) {
    if (::fcntl(Fd, F_GETFD) != -1 || errno != EBADF) continue;
    g_wasClosed[Fd] = true;
    const int Got = ::open("/dev/null", Fd == 0 ? O_RDONLY : O_WRONLY);
    if (Got >= 0 && Got != Fd) {
      ::dup2(Got, Fd);
      ::close(Got);
    }
  }
}
}  // namespace

namespace {
// A run takes and frees the same large blocks for every record and task (the
// drawing surfaces, the matrices). Left to itself, glibc gives such blocks
// back to the system (mmap'ed blocks, or a free heap top above the trim
// threshold) and takes them again, faulting in every page anew; as the heap
// fragments over a long run this happens to more of them and the cost per
// record grows. Blocks below 32 MiB come from the heap, and free memory at
// its top is kept up to 256 MiB: the cost per record stays flat (figures:
// bench/longrun_bench, a million records).
void KeepFreedBlocks() {
  (void)::mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  (void)::mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}
}  // namespace

void StartProgram() {
  if (g_started) return;
  g_started = true;
  KeepFreedBlocks();
  GuardStandardDescriptors();
  StopOnExhaustedMemory();
  InstallSignalHandlers();
  // With these ignored, the write fails with EPIPE or EFBIG instead.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

bool StandardDescriptorWasClosed(int Fd) { return Fd >= 0 && Fd <= 2 && g_wasClosed[Fd]; }
