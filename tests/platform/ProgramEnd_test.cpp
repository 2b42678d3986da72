#include "platform/ProgramEnd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/RunError.h"
#include "platform/TextFile.h"
#include "tests/support/FileBytes.h"

namespace {

// Every ending takes the one way out: the take-down hooks in the reverse
// order of their registration, then the output files, which therefore hold
// what the hooks wrote into them.
TEST(ProgramEndDeathTest, HooksRunInOrderBeforeTheFilesClose) {
  struct Case {
    const char* name;
    void (*end)();
    int code;
    const char* message;
  };
  const Case cases[] = {
      {"a run-time error", [] { RunError(215); }, 215, "^second\nfirst\nRuntime error 215: arithmetic overflow\n$"},
      {"a halt", [] { Halt(255, "Stopped"); }, 255, "^second\nfirst\nStopped\n$"},
      {"the end itself", [] { EndProgram(7, ""); }, 7, "^second\nfirst\n$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = testing::TempDir() + "program_end_order.txt";
    static std::string s_path;
    s_path = path;
    EXPECT_EXIT(
        {
          static TText out;
          if (out.Rewrite(s_path) != 0) std::_Exit(3);
          out.Write("kept");
          AtProgramEnd([] {
            std::fputs("first\n", stderr);
            out.Write(" and the first hook's line");
          });
          AtProgramEnd([] { std::fputs("second\n", stderr); });
          c.end();
        },
        testing::ExitedWithCode(c.code), c.message);
    EXPECT_EQ(FileBytes(path), "kept and the first hook's line");
  }
}

// An ending that begins inside a hook (a hook that fails) runs no hook again:
// it writes its own line and exits with its own code at once.
TEST(ProgramEndDeathTest, AnEndingInsideAHookEndsAtOnce) {
  EXPECT_EXIT(
      {
        AtProgramEnd([] { std::fputs("the outer hook\n", stderr); });
        AtProgramEnd([] { RunError(201); });
        RunError(215);
      },
      testing::ExitedWithCode(201), "^Runtime error 201: range check error\n$");
}

}  // namespace
