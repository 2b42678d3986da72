// The test hook behind the real-window tests: a wait for input that has to
// block appends "wait" to the file named by PROBE_WAIT_TRACE; a wait that finds
// input pending writes nothing, and without the variable nothing is written.
// The driving scripts count these lines to know when to send the next input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/StdinBuffer.h"
#include "graphics/input.h"
#include "tests/support/FileBytes.h"

namespace {

std::size_t Lines(const std::string& Path) {
  std::size_t N = 0;
  for (char C : FileBytes(Path)) N += C == '\n';
  return N;
}

// Standing in for a driving script: sends each byte on standard input once the
// trace shows one more blocked wait than before (gives up after 10 s each, and
// the test then sees the wrong count).
void SendAfterEachWait(int WriteEnd, std::string Path, std::string Bytes) {
  std::size_t Seen = 0;
  for (char C : Bytes) {
    for (int i = 0; i < 1000 && Lines(Path) <= Seen; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ++Seen;
    [[maybe_unused]] ssize_t N = ::write(WriteEnd, &C, 1);
  }
}

TEST(WaitTrace, OneLinePerWaitThatBlocks) {
  const std::string Path = testing::TempDir() + "wait_trace_blocks.txt";
  std::remove(Path.c_str());
  ASSERT_EQ(::setenv("PROBE_WAIT_TRACE", Path.c_str(), 1), 0);
  int P[2];
  ASSERT_EQ(::pipe(P), 0);
  ASSERT_EQ(::dup2(P[0], 0), 0);  // the write end stays open: standard input never ends

  StdinBuffer::InjectForTest("a");
  EXPECT_EQ(ReadKey(), 'a');  // pending: no wait begins
  EXPECT_EQ(Lines(Path), 0U);

  std::thread Script(SendAfterEachWait, P[1], Path, std::string("bc"));
  EXPECT_EQ(ReadKey(), 'b');
  EXPECT_EQ(FileBytes(Path), "wait\n");
  EXPECT_EQ(ReadKey(), 'c');
  Script.join();
  EXPECT_EQ(FileBytes(Path), "wait\nwait\n");
}

TEST(WaitTraceDeathTest, WrittenOnlyWhenAsked) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (bool Asked : {true, false}) {
    SCOPED_TRACE(Asked ? "PROBE_WAIT_TRACE set" : "PROBE_WAIT_TRACE unset");
    const std::string Path = testing::TempDir() + "wait_trace_asked.txt";
    std::remove(Path.c_str());
    // Standard input ended and no window: the wait begins, then the program stops.
    EXPECT_EXIT(
        {
          if (Asked)
            ::setenv("PROBE_WAIT_TRACE", Path.c_str(), 1);
          else
            ::unsetenv("PROBE_WAIT_TRACE");
          ::dup2(::open("/dev/null", O_RDONLY), 0);
          ReadKey();
          std::_Exit(7);
        },
        testing::ExitedWithCode(255), "standard input has ended");
    if (Asked)
      EXPECT_EQ(FileBytes(Path), "wait\n");
    else
      EXPECT_FALSE(std::ifstream(Path).good());
  }
}

}  // namespace
