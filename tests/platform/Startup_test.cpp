// The start of a program: closed standard descriptors get /dev/null, so the
// program's own pipes and files never land on 0, 1 or 2.
#include "platform/Startup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/Signals.h"
#include "platform/StdinBuffer.h"
#include "platform/TextFile.h"

namespace {

bool IsDevNull(int Fd) {
  struct stat A {}, B {};
  return ::fstat(Fd, &A) == 0 && ::stat("/dev/null", &B) == 0 && A.st_rdev == B.st_rdev && S_ISCHR(A.st_mode);
}

// Each case runs in a child of its own: StartProgram works once per process.
TEST(StartupDeathTest, ClosedStandardDescriptorsGetDevNull) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Standard input closed: it reads as empty, and the self-pipe is elsewhere.
  EXPECT_EXIT(
      {
        ::close(0);
        StartProgram();
        const bool Ok = IsDevNull(0) && SignalWakeFd() > 2 && StandardDescriptorWasClosed(0) &&
                        !StandardDescriptorWasClosed(1) && StdinBuffer::AtEnd();
        std::_Exit(Ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  // Standard input and output closed: a file opened afterwards does not take 1.
  EXPECT_EXIT(
      {
        ::close(0);
        ::close(1);
        StartProgram();
        TText F;
        const std::string Path = testing::TempDir() + "startup_" + std::to_string(::getpid());
        if (F.Rewrite(Path) != 0) std::_Exit(2);
        const int Probe = ::open(Path.c_str(), O_RDONLY);
        const bool Ok = IsDevNull(0) && IsDevNull(1) && Probe > 2 && StandardDescriptorWasClosed(1);
        ::unlink(Path.c_str());
        std::_Exit(Ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  // Open descriptors are left as they are.
  EXPECT_EXIT(
      {
        StartProgram();
        std::_Exit(!IsDevNull(2) && !StandardDescriptorWasClosed(0) ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// Standard output closed at start: the console has nowhere to write, so the
// first write stops with 103 (file not open), as a write to a closed file.
TEST(StartupDeathTest, WritingToAClosedStandardOutputStopsWith103) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::close(1);
        StartProgram();
        TText Console;
        Console.AssignStdout();
        Console.WriteLn("K1, K2 = ?");
        std::_Exit(0);
      },
      testing::ExitedWithCode(103), "Runtime error 103");
}

}  // namespace
