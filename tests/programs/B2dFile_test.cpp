#include "programs/B2dFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <vector>

#include "tests/support/StringSource.h"

namespace {

using Rec = std::vector<std::int32_t>;

std::vector<Rec> ReadAll(const std::string& text) {
  StringSource src(text);
  TTextIn in(src);
  TRecordReader reader(in, "b2d.dat");
  std::vector<Rec> out;
  while (reader.HasRecord()) {
    TB2dRecord r = reader.Read();
    out.push_back({r.K1, r.K2, r.A, r.B, r.C});
    EXPECT_EQ(reader.RecordNo(), static_cast<int>(out.size()));
  }
  return out;
}

TEST(TRecordReader, ReadsRecordsWhateverTheLayout) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Rec> records;
  } cases[] = {
      {"empty", "", {}},
      {"white space only", " \t\r\n\r\n  \f\v", {}},
      {"marker only", "\x1a", {}},
      {"one per line, final line break", "10 10 2 3 12\r\n2 2 0 0 -1\r\n",
       {{10, 10, 2, 3, 12}, {2, 2, 0, 0, -1}}},
      {"no final line break", "10 10 2 3 12", {{10, 10, 2, 3, 12}}},
      {"two on one line", "3 4 1 -1 0 5 6 -2 1 7\n", {{3, 4, 1, -1, 0}, {5, 6, -2, 1, 7}}},
      {"one spread over five lines", "3\n4\n\t1\n-1\n+0\n\n", {{3, 4, 1, -1, 0}}},
      {"extreme values", "2147483647 1 -2147483648 0 2147483647",
       {{2147483647, 1, INT32_MIN, 0, 2147483647}}},
      {"marker ends the data", "2 3 1 1 1\r\n\x1a" "5 5 x y z", {{2, 3, 1, 1, 1}}},
      {"marker right after a number", "2 3 1 1 1\x1a", {{2, 3, 1, 1, 1}}},
      {"short last record", "2 3 1 1 1\n4 5 6", {{2, 3, 1, 1, 1}, {4, 5, 6, 0, 0}}},
      {"short last record before the marker", "4 5 6\x1a 7 8", {{4, 5, 6, 0, 0}}},
      {"grid side of 1", "1 7 0 1 3\n", {{1, 7, 0, 1, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadAll(c.text), c.records);
  }
}

TEST(TRecordReader, EveryControlByteSeparatesNumbers) {
  // Each byte from 0x00 to 0x20 but the marker 0x1A, before, between and
  // after the numbers: the worked example's record every time.
  const std::vector<Rec> example = {{10, 10, 2, 3, 12}};
  for (int b = 0; b <= 0x20; ++b) {
    if (b == 0x1a) continue;
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << b);
    const std::string sep(1, static_cast<char>(b));
    EXPECT_EQ(ReadAll(sep + "10" + sep + "10" + sep + "2" + sep + sep + "3" + sep + "12" + sep), example);
    // The case that used to fail: an odd byte right after K1.
    EXPECT_EQ(ReadAll("10" + sep + "10 2 3 12\r\n" + sep), example);
  }
}

void ReadAllAndExit(const std::string& text) {
  ReadAll(text);
  std::_Exit(0);
}

TEST(TRecordReaderDeathTest, BadInputStopsNamingTheRecord) {
  struct Case {
    const char* name;
    std::string text;
    int status;
    const char* message;  // regular expression on standard error
  } cases[] = {
      {"letter", "2 2 0 0 1\n3 x 0 0 1\n", 106, "Runtime error 106: .*record 2: K2 "},
      {"comma after a number", "5, 7 1 1 1", 106, "record 1: K1 "},
      {"decimal fraction", "5 7 1.5 1 1", 106, "record 1: A "},
      {"above the 32-bit range", "5 7 1 1 2147483648", 106, "record 1: C "},
      {"below the 32-bit range", "5 7 1 -2147483649 1", 106, "record 1: B "},
      {"DEL right after K1", "10\x7f" "10 2 3 12", 106, "record 1: K1 "},
      {"DEL after K2 and a blank", "10 10\x7f 2 3 12", 106, "record 1: K2 "},
      {"DEL before C", "10 10 2 3 \x7f" "12", 106, "record 1: C "},
      {"a byte above 0x7F alone", "10 10 2 \x80 12", 106, "record 1: B "},
      {"the marker inside a record", "10\x1a" "10 2 3 12", 201, "record 1: grid 10 x 0"},
      {"zero K1", "2 2 0 0 1\n2 2 0 0 1\n0 5 1 1 1\n", 201,
       "Runtime error 201: .*record 3: grid 0 x 5 has no points"},
      {"negative K2", "4 -1 1 1 1", 201, "record 1: grid 4 x -1"},
      {"short record without K2", "2 2 0 0 1 7", 201, "record 2: grid 7 x 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(ReadAllAndExit(c.text), testing::ExitedWithCode(c.status), c.message);
  }
}

}  // namespace

// The count in the window's title ("record 3 of 48") is the reader's: five
// numbers a record, a short last record counted, nothing after 0x1A; a
// pipe is not read ahead.
TEST(CountB2dRecords, CountsAsTheReaderReads) {
  const std::string dir = testing::TempDir() + "count_b2d_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  const struct {
    const char* text;
    int records;
  } cases[] = {
      {"", 0}, {" \r\n\t", 0}, {"1 2 3 4 5", 1}, {"10 10 2 3 12\r\n4 4 1 1 1\r\n", 2},
      {"1 2 3 4 5 6", 2}, {"1\n2\n3\n4\n5\n", 1}, {"1 2 3 4 5\x1a" "6 7 8 9 10", 1},
  };
  const std::string path = dir + "/b2d.dat";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::ofstream(path, std::ios::binary) << c.text;
    EXPECT_EQ(CountB2dRecords(path), c.records);
  }
  EXPECT_EQ(CountB2dRecords(dir + "/missing"), 0);
  const std::string fifo = dir + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(CountB2dRecords(fifo), 0);
  std::filesystem::remove_all(dir);
}
