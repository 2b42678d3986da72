#include "programs/Dialogue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/support/StringSource.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(AskGridSize, AcceptsOnlySizesTwoToHundred) {
  struct Case {
    const char* input;
    bool run;
    std::int32_t k1, k2;
    const char* rest;  // what is left for the next question
  } cases[] = {
      {"2 2\n", true, 2, 2, ""},
      {"100 100\nnext", true, 100, 100, "next"},
      {"3 4 5\n6 7\n", true, 3, 4, "6 7\n"},  // the rest of the line is discarded
      {"3\n\n  4\n9 9\n", true, 3, 4, "9 9\n"},  // waits for K2 on a later line
      {"0 0\n", false, 0, 0, ""},
      {"1 50\n", false, 1, 50, ""},
      {"50 101\n", false, 50, 101, ""},
      {"-3 5\n", false, -3, 5, ""},
      {"101 2\n", false, 101, 2, ""},
      {"", false, 0, 0, ""},      // end of input: both read as 0
      {"7", false, 7, 0, ""},     // K2 missing at the end of input
  };
  std::string path = testing::TempDir() + "dialogue" + std::to_string(::getpid());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    StringSource src(c.input);
    TTextIn in(src);
    TText console;
    ASSERT_EQ(console.Rewrite(path), 0);
    std::int32_t k1 = -99, k2 = -99;
    EXPECT_EQ(AskGridSize(console, in, k1, k2), c.run);
    console.Close();
    EXPECT_EQ(k1, c.k1);
    EXPECT_EQ(k2, c.k2);
    EXPECT_EQ(src.Rest(), c.rest);
    EXPECT_EQ(ReadFile(path), "K1, K2 = ?  (0, 0 for exit)\r\n");
  }
}

void AskAndExit(const char* input) {
  StringSource src(input);
  TTextIn in(src);
  TText console;
  console.AssignStdout();
  std::int32_t k1, k2;
  (void)AskGridSize(console, in, k1, k2);
  std::_Exit(0);
}

TEST(AskGridSizeDeathTest, AnEntryThatIsNotAnIntegerStopsWith106) {
  for (const char* input : {"5, 7\n", "5 seven\n", "2.0 3\n", "99999999999 3\n"}) {
    SCOPED_TRACE(input);
    EXPECT_EXIT(AskAndExit(input), testing::ExitedWithCode(106), "Runtime error 106: invalid numeric format");
  }
}

}  // namespace
