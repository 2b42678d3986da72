// End-to-end tests of the real probebatch and probeview binaries, headless:
// SDL's dummy video driver, the keys on standard input, the files in a fresh
// working directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include <filesystem>
#include <functional>
#include <random>
#include <regex>

#include "tests/e2e/PtyProgram.h"
#include "tests/e2e/Reports.h"
#include "tests/support/RunProgram.h"

namespace fs = std::filesystem;

namespace {

const std::string kBatch = PROBEBATCH_PATH;
const std::string kView = PROBEVIEW_PATH;
const std::string kGame = PROBEGAME_PATH;
const std::string kShowreport = SHOWREPORT_PATH;
const std::string kFixtures = E2E_FIXTURES_DIR;
const std::string kExample = EXAMPLE_B2D_PATH;
const std::string kPrompt = "K1, K2 = ?  (0, 0 for exit)\r\n";

TRunOptions Headless(const std::string& dir, const std::string& input) {
  TRunOptions o;
  o.Dir = dir;
  o.Input = input;
  o.SetEnv = {"SDL_VIDEODRIVER=dummy"};
  o.UnsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
  return o;
}

std::string Keys(int records) {
  std::string s;
  for (int i = 0; i < records; ++i) s += "qq";
  return s;
}

std::string Fixture(const std::string& rel) { return ReadFileBytes(kFixtures + "/" + rel); }

// The records of a b2d.dat as the program reads them (for the checks).
struct TRec {
  std::int64_t K1, K2, A, B, C;
};
std::vector<TRec> Records(const std::string& text) {
  std::vector<std::int64_t> v;
  std::string tok;
  auto flush = [&] {
    if (!tok.empty()) v.push_back(std::stoll(tok));
    tok.clear();
  };
  for (char c : text) {
    if (c == '\x1a') break;
    if (static_cast<unsigned char>(c) <= ' ') flush();
    else tok += c;
  }
  flush();
  while (v.size() % 5 != 0) v.push_back(0);
  std::vector<TRec> out;
  for (std::size_t i = 0; i < v.size(); i += 5) out.push_back({v[i], v[i + 1], v[i + 2], v[i + 3], v[i + 4]});
  return out;
}

// Checks a report against the function it deciphered, trusting nothing the
// program computed: every answer in the table is the function's value, the
// counts fit the table, and the reported function equals the target on the
// whole grid.
void CheckReport(const TRec& r, const TParsedReport& p) {
  SCOPED_TRACE(testing::Message() << "record " << r.K1 << " " << r.K2 << " " << r.A << " " << r.B << " " << r.C);
  EXPECT_EQ(p.Target, static_cast<int>(p.Rows.size()));
  EXPECT_GE(p.Total, p.Target);
  for (const auto& row : p.Rows) {
    EXPECT_GE(row[0], 0);
    EXPECT_LT(row[0], r.K1);
    EXPECT_GE(row[1], 0);
    EXPECT_LT(row[1], r.K2);
    EXPECT_EQ(row[2], ThresholdValue(r.A, r.B, r.C, row[0], row[1])) << row[0] << "," << row[1];
  }
  EXPECT_TRUE(SameOnGrid(r.K1, r.K2, r.A, r.B, r.C, p.A, p.B, p.C))
      << "found " << p.A << "x + " << p.B << "y <= " << p.C;
}

// ---------------------------------------------------------------------------
// probebatch on good input: byte-exact reports.

struct TBatchCase {
  const char* name;  // fixture folder under batch/: b2d.dat and expected_b2d_out.dat
};

void PrintTo(const TBatchCase& c, std::ostream* os) { *os << c.name; }

class ProbebatchFixture : public testing::TestWithParam<TBatchCase> {};

TEST_P(ProbebatchFixture, WritesTheExpectedReports) {
  const std::string name = GetParam().name;
  const std::string dir = MakeTempDir(std::string("batch-") + name);
  const std::string input = Fixture("batch/" + name + "/b2d.dat");
  WriteFileBytes(dir + "/b2d.dat", input);
  WriteFileBytes(dir + "/b2d_out.dat", "an older output that must be replaced\r\n");
  const auto records = Records(input);

  TRunResult r = RunProgram(kBatch, Headless(dir, Keys(static_cast<int>(records.size()))));
  ASSERT_FALSE(r.TimedOut);
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "");  // probebatch writes nothing to the console
  EXPECT_EQ(r.Err, "");
  const std::string out = ReadFileBytes(dir + "/b2d_out.dat");
  EXPECT_EQ(out, Fixture("batch/" + name + "/expected_b2d_out.dat"));

  const auto reports = ParseReports(out);
  ASSERT_EQ(reports.size(), records.size());
  for (std::size_t i = 0; i < records.size(); ++i) CheckReport(records[i], reports[i]);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ProbebatchFixture,
                         testing::Values(TBatchCase{"example10"}, TBatchCase{"slanted"},
                                         TBatchCase{"horizontal_vertical"}, TBatchCase{"constant"},
                                         TBatchCase{"thin"}, TBatchCase{"layout"}, TBatchCase{"empty"},
                                         TBatchCase{"blank"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Probebatch, TheWorkedExampleAsksTheKnownSequence) {
  // The strategy appeals (0,0) (9,0) (0,9) (9,9) (4,0) (6,0) (7,0) (0,4) (0,6)
  // (0,5) (4,2) (5,1) (2,3) (3,2). Two of these values follow from earlier
  // answers and never reach the oracle: (9,9) is false because (9,0) and (0,9)
  // are false and (0,0) is true (9A + 9B >= 2(C + D) >= C + D), and (3,2) is
  // true as the midpoint of the true points (6,0) and (0,4). The table lists the
  // other twelve in the order asked.
  const auto reports = ParseReports(Fixture("batch/example10/expected_b2d_out.dat"));
  ASSERT_EQ(reports.size(), 1u);
  const std::vector<std::array<std::int64_t, 3>> expected = {
      {0, 0, 0}, {9, 0, 1}, {0, 9, 1}, {4, 0, 0}, {6, 0, 0}, {7, 0, 1},
      {0, 4, 0}, {0, 6, 1}, {0, 5, 1}, {4, 2, 1}, {5, 1, 1}, {2, 3, 1}};
  EXPECT_EQ(reports[0].Rows, expected);
  EXPECT_EQ(reports[0].Total, 14);
  EXPECT_EQ(reports[0].Target, 12);
  EXPECT_EQ(reports[0].A, 2);
  EXPECT_EQ(reports[0].B, 3);
  EXPECT_EQ(reports[0].C, 12);
}

TEST(Probebatch, TheShippedExampleRunsHeadless) {
  const std::string dir = MakeTempDir("shipped");
  const std::string input = ReadFileBytes(kExample);
  WriteFileBytes(dir + "/b2d.dat", input);
  const auto records = Records(input);
  TRunResult r = RunProgram(kBatch, Headless(dir, Keys(static_cast<int>(records.size()))));
  ASSERT_FALSE(r.TimedOut);
  EXPECT_EQ(r.Status, 0) << r.Err;
  const auto reports = ParseReports(ReadFileBytes(dir + "/b2d_out.dat"));
  ASSERT_EQ(reports.size(), records.size());
  for (std::size_t i = 0; i < records.size(); ++i) CheckReport(records[i], reports[i]);
}

TEST(Probebatch, RunsFromAnyDirectoryUsingItsOwnFiles) {
  const std::string dir = MakeTempDir("anydir");
  fs::create_directories(dir + "/sub");
  WriteFileBytes(dir + "/b2d.dat", "2 2 0 0 -1\n");  // must not be read
  WriteFileBytes(dir + "/sub/b2d.dat", Fixture("batch/example10/b2d.dat"));
  TRunResult r = RunProgram(kBatch, Headless(dir + "/sub", Keys(1)));
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(ReadFileBytes(dir + "/sub/b2d_out.dat"), Fixture("batch/example10/expected_b2d_out.dat"));
  EXPECT_FALSE(fs::exists(dir + "/b2d_out.dat"));
}

TEST(Probebatch, OtherKeysDoNotEndARecord) {
  const std::string dir = MakeTempDir("otherkeys");
  WriteFileBytes(dir + "/b2d.dat", Fixture("batch/example10/b2d.dat"));
  TRunResult r = RunProgram(kBatch, Headless(dir, "x0 1\nyQ\r\n zq"));
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(ReadFileBytes(dir + "/b2d_out.dat"), Fixture("batch/example10/expected_b2d_out.dat"));
}

TEST(Probebatch, ControlBytesSeparateNumbers) {
  // Any byte up to 0x20 but the end-of-file marker stands between numbers
  // like a blank: BEL right after K1, NUL, ESC and DEL's neighbour 0x1F.
  const std::string expected = Fixture("batch/example10/expected_b2d_out.dat");
  const std::string inputs[] = {"10\x07" "10 2 3 12\r\n", std::string("\0" "10\x1b" "10\x1f" "2\0" "3 12", 13)};
  for (const std::string& input : inputs) {
    SCOPED_TRACE(testing::PrintToString(input));
    const std::string dir = MakeTempDir("control-bytes");
    WriteFileBytes(dir + "/b2d.dat", input);
    TRunResult r = RunProgram(kBatch, Headless(dir, Keys(1)));
    ASSERT_FALSE(r.TimedOut);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(ReadFileBytes(dir + "/b2d_out.dat"), expected);
  }
}

// ---------------------------------------------------------------------------
// probebatch on bad input: the status, a message naming the cause, and every
// report completed before the failure kept.

struct TBadCase {
  const char* name;
  std::function<void(const std::string& dir)> setup;
  std::string keys;
  int status;
  const char* message;       // regular expression searched in standard error
  const char* kept;          // expected b2d_out.dat: a fixture, "" for an empty file, nullptr for no file
};

const std::string kGood = "10 10 2 3 12\r\n";  // the worked example; its report is a fixture

std::vector<TBadCase> BadCases() {
  auto input = [](std::string text) {
    return [text](const std::string& dir) { WriteFileBytes(dir + "/b2d.dat", text); };
  };
  return {
      // An open that fails gives the system's reason.
      {"missing input", [](const std::string&) {}, "", 2,
       "^Runtime error 2: .*b2d\\.dat: No such file or directory\n$", nullptr},
      {"input is a directory", [](const std::string& d) { fs::create_directory(d + "/b2d.dat"); }, "", 5,
       "^Runtime error 5: .*b2d\\.dat: Is a directory\n$", nullptr},
      {"input path through a file",
       [](const std::string& d) {
         WriteFileBytes(d + "/plain", "x");
         fs::create_symlink("plain/b2d.dat", d + "/b2d.dat");
       },
       "", 3, "^Runtime error 3: .*b2d\\.dat: Not a directory\n$", nullptr},
      {"output is a directory",
       [](const std::string& d) {
         WriteFileBytes(d + "/b2d.dat", kGood);
         fs::create_directory(d + "/b2d_out.dat");
       },
       "qq", 5, "^Runtime error 5: .*b2d_out\\.dat: Is a directory\n$", nullptr},
      {"output on a full device",
       [](const std::string& d) {
         WriteFileBytes(d + "/b2d.dat", kGood + kGood);
         fs::create_symlink("/dev/full", d + "/b2d_out.dat");
       },
       "qqqq", 101, "Runtime error 101", nullptr},
      {"letter in the second record", input(kGood + "5 x 1 1 1\r\n" + kGood), "qqqq", 106,
       "Runtime error 106: .*record 2: K2 ", "batch/example10/expected_b2d_out.dat"},
      {"number beyond the 32-bit range", input(kGood + "5 5 1 1 4294967296\r\n"), "qqqq", 106,
       "record 2: C ", "batch/example10/expected_b2d_out.dat"},
      {"comma after a number", input("5, 5 1 1 1\r\n"), "qq", 106, "record 1: K1 ", ""},
      {"DEL right after the first number", input(kGood + "10\x7f" "10 2 3 12\r\n"), "qqqq", 106,
       "Runtime error 106: .*record 2: K1 ", "batch/example10/expected_b2d_out.dat"},
      {"grid without points", input(kGood + "0 5 1 1 1\r\n" + kGood), "qqqq", 201,
       "Runtime error 201: .*record 2: grid 0 x 5 has no points", "batch/example10/expected_b2d_out.dat"},
      {"negative grid size", input("7 -2 1 1 1\r\n"), "qq", 201, "record 1: grid 7 x -2", ""},
      {"overflow inside a task", input(kGood + "3 3 2147483647 0 0\r\n"), "qqqq", 215, "Runtime error 215",
       "batch/example10/expected_b2d_out.dat"},
      {"overflow on a huge grid", input(kGood + "2 1000000 1 1 500000\r\n"), "qqqq", 215, "Runtime error 215",
       "batch/example10/expected_b2d_out.dat"},
      {"keys end before the last record", input(kGood + kGood), "qq", 255, ".",
       "batch/example10/expected_b2d_out.dat"},
      {"keys end before the first report", input(kGood), "", 255, ".", ""},
  };
}

TEST(Probebatch, BadInputGivesItsStatusAndKeepsCompletedReports) {
  for (const auto& c : BadCases()) {
    SCOPED_TRACE(c.name);
    const std::string dir = MakeTempDir("bad");
    c.setup(dir);
    TRunResult r = RunProgram(kBatch, Headless(dir, c.keys));
    ASSERT_FALSE(r.TimedOut);
    EXPECT_EQ(r.Status, c.status) << r.Err;
    EXPECT_TRUE(std::regex_search(r.Err, std::regex(c.message))) << r.Err;
    EXPECT_EQ(r.Out, "");
    const std::string out = dir + "/b2d_out.dat";
    if (c.kept == nullptr) {
      EXPECT_TRUE(!fs::exists(out) || fs::is_directory(out) || fs::is_symlink(out));
    } else if (*c.kept == '\0') {
      EXPECT_EQ(ReadFileBytes(out), "");
    } else {
      EXPECT_EQ(ReadFileBytes(out), Fixture(c.kept));
    }
  }
}

// ---------------------------------------------------------------------------
// probebatch never destroys a file: a second run in a folder where one is
// running, and a b2d_out.dat that is b2d.dat under another name, are refused
// before anything changes; a stop signal while b2d.dat is read (an endless
// device, a pipe whose writer is silent or absent) ends the run with 255.

// Waits until Ready() holds, looking every few milliseconds; false after the
// hang guard.
bool WaitUntil(const std::function<bool()>& Ready) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!Ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::uintmax_t SizeOf(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec ? static_cast<std::uintmax_t>(-1) : size;
}

TEST(Probebatch, ASecondRunInTheFolderIsRefusedAndTheFirstGoesOn) {
  const std::string dir = MakeTempDir("second-run");
  WriteFileBytes(dir + "/b2d.dat", kGood + kGood);
  const std::string report = Fixture("batch/example10/expected_b2d_out.dat");
  TPtyProgram first(kBatch, dir, {"SDL_VIDEODRIVER=dummy"}, {"DISPLAY", "WAYLAND_DISPLAY"});
  ASSERT_TRUE(first.Started());
  ASSERT_TRUE(first.WaitForKeyMode());
  first.Type("qq");
  // The first report is complete; the second record is at work or waits.
  ASSERT_TRUE(WaitUntil([&] { return SizeOf(dir + "/b2d_out.dat") == report.size(); }));

  TRunResult second = RunProgram(kBatch, Headless(dir, Keys(2)));
  ASSERT_FALSE(second.TimedOut);
  EXPECT_EQ(second.Status, 32) << second.Err;
  EXPECT_TRUE(std::regex_search(
      second.Err, std::regex("^Runtime error 32: file in use: b2d_out\\.dat is being written by another run "
                             "in this folder \\(process " + std::to_string(first.Pid()) + "\\); [^\n]*\n$")))
      << second.Err;
  EXPECT_EQ(second.Out, "");
  EXPECT_EQ(ReadFileBytes(dir + "/b2d_out.dat"), report) << "the refused run changed the file";

  first.Type("qq");
  EXPECT_EQ(first.Wait(), 0) << first.Output();
  EXPECT_EQ(ReadFileBytes(dir + "/b2d_out.dat"), report + report);
  EXPECT_EQ(ReadFileBytes(dir + "/b2d.dat"), kGood + kGood);
}

TEST(Probebatch, AnOutputThatIsTheInputIsRefused) {
  struct Case {
    const char* name;
    std::function<void(const std::string& dir)> link;  // makes b2d_out.dat name b2d.dat
  } cases[] = {
      {"symbolic link", [](const std::string& d) { fs::create_symlink("b2d.dat", d + "/b2d_out.dat"); }},
      {"hard link", [](const std::string& d) { fs::create_hard_link(d + "/b2d.dat", d + "/b2d_out.dat"); }},
      {"symbolic link to a symbolic link of a folder",
       [](const std::string& d) {
         fs::create_directory_symlink(".", d + "/here");
         fs::create_symlink("here/b2d.dat", d + "/b2d_out.dat");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = MakeTempDir("output-is-input");
    WriteFileBytes(dir + "/b2d.dat", kGood);
    c.link(dir);
    TRunResult r = RunProgram(kBatch, Headless(dir, Keys(1)));
    ASSERT_FALSE(r.TimedOut);
    EXPECT_EQ(r.Status, 105) << r.Err;
    EXPECT_TRUE(std::regex_search(
        r.Err, std::regex("^Runtime error 105: file not open for output: b2d_out\\.dat is b2d\\.dat itself[^\n]*\n$")))
        << r.Err;
    EXPECT_EQ(ReadFileBytes(dir + "/b2d.dat"), kGood);
  }
}

// One SIGTERM while b2d.dat is read ends the run with 255 and its message,
// however the data stalls. The signal goes once the program is at it: once
// b2d_out.dat has been emptied (the input has begun), or once it waits for
// a pipe's data (PROBE_WAIT_TRACE). b2d_out.dat keeps its old content until
// the input has begun.
TEST(Probebatch, OneStopSignalEndsTheReadingOfB2dDat) {
  const std::string old = "an older output\r\n";
  struct Case {
    const char* name;
    bool pipe;              // b2d.dat is a named pipe (else a link to /dev/zero)
    bool writer;            // the test holds the pipe's write end
    std::string sent;       // written into the pipe, then nothing more
    bool untilWait;         // signal once a wait is traced (else once b2d_out.dat is emptied)
    bool oldKept;           // b2d_out.dat still holds its old content
  } cases[] = {
      {"/dev/zero: blanks for ever", false, false, "", false, false},
      {"pipe without a writer (the open of a pipe)", true, false, "", true, true},
      {"pipe whose writer is silent", true, true, "", true, true},
      {"pipe that sends blanks, then nothing", true, true, std::string(4000, ' '), true, false},
      {"pipe that stalls inside a number", true, true, "10 1", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = MakeTempDir("stop-reading");
    const std::string input = dir + "/b2d.dat", trace = dir + "/trace";
    WriteFileBytes(dir + "/b2d_out.dat", old);
    int writer = -1;
    if (c.pipe) {
      ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0) << std::strerror(errno);
      if (c.writer) {
        // Read and write: opens at once, and keeps a writer on the pipe.
        writer = ::open(input.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(writer, 0) << std::strerror(errno);
        ASSERT_EQ(::write(writer, c.sent.data(), c.sent.size()), static_cast<ssize_t>(c.sent.size()));
      }
    } else {
      fs::create_symlink("/dev/zero", input);
    }
    TRunOptions o = Headless(dir, "");
    o.KeepInputOpen = true;
    o.SetEnv.push_back("PROBE_WAIT_TRACE=" + trace);
    o.SafetyLimitSeconds = 30;
    o.InterruptSignal = SIGTERM;
    o.InterruptWhen = [&] { return c.untilWait ? fs::exists(trace) : SizeOf(dir + "/b2d_out.dat") == 0; };
    TRunResult r = RunProgram(kBatch, o);
    if (writer >= 0) ::close(writer);
    ASSERT_FALSE(r.TimedOut) << "the signal did not stop the reading";
    EXPECT_EQ(r.Status, 255) << r.Err;
    EXPECT_EQ(r.Err, "Stopped by signal 15\n");
    EXPECT_EQ(ReadFileBytes(dir + "/b2d_out.dat"), c.oldKept ? old : "");
  }
}

TEST(Probebatch, CtrlCWhileWaitingKeepsTheCompletedReports) {
  const std::string dir = MakeTempDir("ctrl-c");
  WriteFileBytes(dir + "/b2d.dat", kGood + kGood);
  const std::string first = Fixture("batch/example10/expected_b2d_out.dat");
  TRunOptions o = Headless(dir, "qq");
  o.KeepInputOpen = true;  // the second record waits for keys that do not come
  o.InterruptWhen = [&] {
    std::error_code ec;
    return fs::file_size(dir + "/b2d_out.dat", ec) == first.size();
  };
  TRunResult r = RunProgram(kBatch, o);
  ASSERT_FALSE(r.TimedOut);
  EXPECT_EQ(r.Status, 255) << r.Err;
  EXPECT_EQ(ReadFileBytes(dir + "/b2d_out.dat"), first);
}

// Ctrl-C while the program computes (not while it waits): the huge grid's
// axes take minutes to draw unless drawing them is fast, and thousands of
// records follow, so the signal comes during work either way. The program
// ends with 255, and b2d_out.dat holds the complete reports of the records
// before, nothing cut off.
TEST(Probebatch, CtrlCDuringWorkEndsWith255AndKeepsCompleteReports) {
  const std::string dir = MakeTempDir("ctrl-c-work");
  const std::string huge = "2 1000000000 0 0 5\r\n";
  const int small = 2000;
  std::string input = kGood + huge;
  for (int i = 0; i < small; ++i) input += kGood;
  WriteFileBytes(dir + "/b2d.dat", input);
  const std::string first = Fixture("batch/example10/expected_b2d_out.dat");
  TRunOptions o = Headless(dir, Keys(2 + small));
  o.SafetyLimitSeconds = 60;
  o.InterruptWhen = [&] {
    std::error_code ec;
    const auto size = fs::file_size(dir + "/b2d_out.dat", ec);
    return !ec && size >= first.size();
  };
  TRunResult r = RunProgram(kBatch, o);
  ASSERT_FALSE(r.TimedOut) << "the signal did not stop the work";
  EXPECT_EQ(r.Status, 255) << r.Err;
  EXPECT_NE(r.Err.find("Ctrl-C"), std::string::npos) << r.Err;
  const std::string out = ReadFileBytes(dir + "/b2d_out.dat");
  ASSERT_EQ(out.substr(0, first.size()), first);
  const auto records = Records(input);
  const auto reports = ParseReports(out);
  ASSERT_GE(reports.size(), 1u);
  ASSERT_LT(reports.size(), records.size()) << "the run ended before the signal";
  // The huge grid's table runs its wide numbers together; the parser does not read it.
  for (std::size_t i = 0; i < reports.size(); ++i)
    if (i != 1) CheckReport(records[i], reports[i]);
  // After the huge grid's report (if it was completed), only whole reports of the example.
  std::string rest = out.substr(first.size());
  if (reports.size() >= 2) {
    const std::size_t end = rest.find(first.substr(0, 20));
    rest = end == std::string::npos ? std::string() : rest.substr(end);
  }
  ASSERT_EQ(rest.size() % first.size(), 0u);
  for (std::size_t at = 0; at < rest.size(); at += first.size()) EXPECT_EQ(rest.substr(at, first.size()), first);
}

// ---------------------------------------------------------------------------
// probebatch when b2d_out.dat cannot grow (a full device, the file-size
// limit): status 101 with its message, and the file holds the complete
// reports written before, byte for byte, and nothing of the one that failed.

class ProbebatchOutOfSpace : public testing::Test {
 protected:
  static constexpr int kRecords = 300;
  // Varied grids and functions, a few hundred bytes of report each: 300 of
  // them need about twice the 64 KiB of the small device.
  static std::string Input() {
    std::string s;
    for (int i = 0; i < kRecords; ++i) {
      s += std::to_string(4 + i % 13) + " " + std::to_string(4 + (i * 7) % 11) + " " + std::to_string(i % 7 - 3) +
           " " + std::to_string((i * 3) % 5 - 2) + " " + std::to_string(i % 9 - 2) + "\r\n";
    }
    return s;
  }
  // The output of a run with room enough, once for the suite.
  static void SetUpTestSuite() {
    const std::string dir = MakeTempDir("roomy");
    WriteFileBytes(dir + "/b2d.dat", Input());
    TRunResult r = RunProgram(kBatch, Headless(dir, Keys(kRecords)));
    ASSERT_EQ(r.Status, 0) << r.Err;
    Full = ReadFileBytes(dir + "/b2d_out.dat");
    ASSERT_EQ(ParseReports(Full).size(), static_cast<std::size_t>(kRecords));
  }
  static void CheckCutRun(const TRunResult& r, const std::string& out) {
    ASSERT_FALSE(r.TimedOut);
    EXPECT_EQ(r.Status, 101) << r.Err;
    EXPECT_TRUE(std::regex_search(r.Err, std::regex("Runtime error 101: disk write error"))) << r.Err;
    ASSERT_GT(out.size(), 0u);
    ASSERT_LT(out.size(), Full.size());
    EXPECT_TRUE(out == Full.substr(0, out.size())) << "the kept reports differ from a full run's";
    const auto ends = ReportEnds(Full);
    EXPECT_NE(std::find(ends.begin(), ends.end(), out.size()), ends.end())
        << "b2d_out.dat ends inside a report, at byte " << out.size();
  }
  static std::string Full;
};
std::string ProbebatchOutOfSpace::Full;

// A small tmpfs mounted on a directory for the life of the object.
class TSmallTmpfs {
 public:
  explicit TSmallTmpfs(const std::string& dir, const char* options = "size=64k") : dir_(dir) {
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, options) == 0) mounted_ = true;
    else error_ = std::strerror(errno);
  }
  ~TSmallTmpfs() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  TSmallTmpfs(const TSmallTmpfs&) = delete;
  TSmallTmpfs& operator=(const TSmallTmpfs&) = delete;
  bool Mounted() const { return mounted_; }
  const std::string& Error() const { return error_; }

 private:
  std::string dir_, error_;
  bool mounted_ = false;
};

TEST_F(ProbebatchOutOfSpace, OnAFullDeviceTheCompleteReportsStay) {
  const std::string dir = MakeTempDir("tmpfs");
  TSmallTmpfs fs(dir);
  if (!fs.Mounted()) {
    GTEST_SKIP() << "cannot mount a 64 KiB tmpfs on " << dir << " (" << fs.Error()
                 << "); this check needs root or CAP_SYS_ADMIN";
  }
  WriteFileBytes(dir + "/b2d.dat", Input());
  TRunResult r = RunProgram(kBatch, Headless(dir, Keys(kRecords)));
  CheckCutRun(r, ReadFileBytes(dir + "/b2d_out.dat"));
}

TEST(Probebatch, NoFreeInodeIsAWriteErrorWithItsReason) {
  // Two inodes: the folder and b2d.dat; b2d_out.dat finds none.
  const std::string dir = MakeTempDir("no-inode");
  TSmallTmpfs fs(dir, "size=64k,nr_inodes=2");
  if (!fs.Mounted()) {
    GTEST_SKIP() << "cannot mount a tmpfs on " << dir << " (" << fs.Error()
                 << "); this check needs root or CAP_SYS_ADMIN";
  }
  WriteFileBytes(dir + "/b2d.dat", kGood);
  TRunResult r = RunProgram(kBatch, Headless(dir, Keys(1)));
  ASSERT_FALSE(r.TimedOut);
  EXPECT_EQ(r.Status, 101) << r.Err;
  EXPECT_EQ(r.Err, "Runtime error 101: disk write error: cannot create b2d_out.dat: No space left on device\n");
  EXPECT_FALSE(fs::exists(dir + "/b2d_out.dat"));
}

TEST_F(ProbebatchOutOfSpace, UnderAFileSizeLimitTheCompleteReportsStay) {
  // ulimit -f: the program is not killed by SIGXFSZ but meets a write error.
  for (long long limit : {0LL, 40000LL}) {
    SCOPED_TRACE(limit);
    const std::string dir = MakeTempDir("ulimit");
    WriteFileBytes(dir + "/b2d.dat", Input());
    TRunOptions o = Headless(dir, Keys(kRecords));
    o.FileSizeLimit = limit;
    TRunResult r = RunProgram(kBatch, o);
    const std::string out = ReadFileBytes(dir + "/b2d_out.dat");
    if (limit == 0) {
      ASSERT_FALSE(r.TimedOut);
      EXPECT_EQ(r.Status, 101) << r.Err;
      EXPECT_EQ(out, "");
    } else {
      CheckCutRun(r, out);
    }
  }
}

// Under a limit on its address space (ulimit -v) probebatch ends in one of
// three ways, whatever the limit: the system's loader cannot map the program
// (it never starts), memory runs out and it stops with 203 and its message
// (every report completed before stays), or it deciphers the record. Never a
// crash, an abort by an uncaught exception, another status, or a wrong
// report. The limits run from where the loader fails, in steps of 128 KiB,
// until eight runs in a row have succeeded. Not under AddressSanitizer, whose
// shadow memory needs the whole address space.
#if !defined(__SANITIZE_ADDRESS__)
TEST(ProbebatchMemory, ExhaustedMemoryStopsWith203AtEveryLimit) {
  const std::string expected = Fixture("batch/example10/expected_b2d_out.dat");
  const std::string dir = MakeTempDir("memory_limit");
  WriteFileBytes(dir + "/b2d.dat", kGood);
  int notStarted = 0, stopped = 0, succeeded = 0, successesInARow = 0;
  for (long long kib = 4096; successesInARow < 8; kib += 128) {
    ASSERT_LT(kib, 1024 * 1024) << "no run succeeded below 1 GiB";
    SCOPED_TRACE(std::to_string(kib) + " KiB");
    fs::remove(dir + "/b2d_out.dat");
    TRunOptions o = Headless(dir, Keys(1));
    o.AddressSpaceLimit = kib * 1024;
    const TRunResult r = RunProgram(kBatch, o);
    ASSERT_FALSE(r.TimedOut);
    const std::string out = fs::exists(dir + "/b2d_out.dat") ? ReadFileBytes(dir + "/b2d_out.dat") : "";
    successesInARow = r.Status == 0 ? successesInARow + 1 : 0;
    if (r.Status == 127) {  // no status of the program: the loader's (or exec's) failure
      ++notStarted;
    } else if (r.Status == 203) {
      ++stopped;
      EXPECT_EQ(r.Err, "Runtime error 203: heap overflow error\n");
      EXPECT_TRUE(out.empty() || out == expected) << out;
    } else {
      ++succeeded;
      ASSERT_EQ(r.Status, 0) << r.Err << r.Out;
      EXPECT_EQ(out, expected);
    }
  }
  // The limits met all three ends.
  EXPECT_GT(notStarted, 0);
  EXPECT_GT(stopped, 0);
  EXPECT_GE(succeeded, 8);
}
#endif

// ---------------------------------------------------------------------------
// probeview: the dialogue and the answers on standard input, the reports on
// standard output.

// The worked example answered as 2x + 3y <= 12 would be, with every answer
// key and some keys that must be ignored.
const std::string kExampleAnswers = "0 1 N 2q Y y x 1 0 n 1 N 1 n";

TEST(Probeview, ScriptedDialoguesGiveTheExactReports) {
  const std::string example_answers = kExampleAnswers;
  struct Case {
    const char* name;
    std::string input;
    std::string out;  // expected standard output
  } cases[] = {
      {"the worked example", "10 10\n" + example_answers + " qq\n0 0\n",
       kPrompt + Fixture("batch/example10/expected_b2d_out.dat") + kPrompt},
      {"two tasks, the rest of a line discarded", "10 10 99\n" + example_answers + "qq\n2 2\n0101 qq\n",
       kPrompt + Fixture("batch/example10/expected_b2d_out.dat") + kPrompt +
           Fixture("view/x_le_0_2x2.report") + kPrompt},
      {"sizes on two lines", "2\n2\n0101qq", kPrompt + Fixture("view/x_le_0_2x2.report") + kPrompt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TRunResult r = RunProgram(kView, Headless(MakeTempDir("view"), c.input));
    ASSERT_FALSE(r.TimedOut);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, c.out);
    EXPECT_EQ(r.Err, "");
  }
}

// Backspace (8 from the window or a terminal set so, 127 from most terminals)
// takes the last answer back, as often as needed: the task goes on as if it
// had never been given, and the report lists only the answers that stand.
// The worked example's answers are 0 1 N Y y 1 0 n 1 N 1 n.
TEST(Probeview, BackspaceTakesAnswersBack) {
  struct Case {
    const char* name;
    std::string answers;
  } cases[] = {
      {"a wrong fourth answer taken back", "0 1 N 1\b Y y 1 0 n 1 N 1 n"},
      {"three answers taken back from a terminal", "0 1 N Y y 1 n 0\x7f\x7f\x7f 1 0 n 1 N 1 n"},
      {"more taken back than given: the rest is ignored", "0 1 N Y\b\b\b\b\b\b 0 1 N Y y 1 0 n 1 N 1 n"},
      {"the last answer taken back at \"That's all\", before the report", "0 1 N Y y 1 0 n 1 N 1 n\bn"},
      {"a wrong last answer taken back", "0 1 N Y y 1 0 n 1 N 1 0\x7f n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TRunResult r = RunProgram(kView, Headless(MakeTempDir("view-undo"), "10 10\n" + c.answers + " qq\n0 0\n"));
    ASSERT_FALSE(r.TimedOut);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, kPrompt + Fixture("batch/example10/expected_b2d_out.dat") + kPrompt);
    EXPECT_EQ(r.Err, "");
  }
  // Once the report is written an answer can no longer be taken back: a
  // Backspace at the final picture is ignored.
  TRunResult r = RunProgram(kView, Headless(MakeTempDir("view-undo"), "10 10\n" + kExampleAnswers + " q\bq\n0 0\n"));
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, kPrompt + Fixture("batch/example10/expected_b2d_out.dat") + kPrompt);
}

TEST(Probeview, OnAUtf8TerminalTheReportIsReadable) {
  // The console is a display for a person: on a terminal whose locale uses
  // UTF-8 the code page 866 report appears converted; on a terminal in
  // another locale, and on a pipe whatever the locale, the bytes are the
  // report's own.
  const std::string cp866 = Fixture("batch/example10/expected_b2d_out.dat");
  std::string rule;
  for (int i = 0; i < 25; ++i) rule += "─";
  // The table lines are plain ASCII: the same bytes in both forms.
  std::size_t table = 0;
  for (int line = 0; line < 6; ++line) table = cp866.find("\r\n", table) + 2;
  const std::string utf8 = "Функция: 2x +3y ≤ 12\r\n"
                           "Число вопросов: 14\r\n"
                           "Из них `точных': 12\r\n" +
                           rule + "\r\n      x      y     f(x,y)\r\n" + rule + "\r\n" + cp866.substr(table);
  struct Case {
    const char* name;
    bool terminal;
    std::string lang;
    std::string report;
  } cases[] = {
      {"terminal, LANG=C.UTF-8", true, "LANG=C.UTF-8", utf8},
      {"terminal, LANG=C", true, "LANG=C", cp866},
      {"pipe, LANG=C.UTF-8", false, "LANG=C.UTF-8", cp866},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TRunOptions o = Headless(MakeTempDir("view-utf8"), "10 10\n" + kExampleAnswers + " qq\n0 0\n");
    o.OutputToTerminal = c.terminal;
    o.SetEnv.push_back(c.lang);
    o.UnsetEnv.insert(o.UnsetEnv.end(), {"LC_ALL", "LC_CTYPE"});
    TRunResult r = RunProgram(kView, o);
    ASSERT_FALSE(r.TimedOut);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, kPrompt + c.report + kPrompt);
  }
}

TEST(Probeview, TheDialogueReportMatchesTheBatchReport) {
  // x <= 0 on the 2 x 2 grid, answered by a person and by the coefficient oracle.
  const std::string dir = MakeTempDir("view-vs-batch");
  WriteFileBytes(dir + "/b2d.dat", "2 2 1 0 0\n");
  TRunResult b = RunProgram(kBatch, Headless(dir, "qq"));
  ASSERT_EQ(b.Status, 0) << b.Err;
  EXPECT_EQ(ReadFileBytes(dir + "/b2d_out.dat"), Fixture("view/x_le_0_2x2.report"));
}

TEST(Probeview, TheLargestAcceptedGridMatchesTheBatchReport) {
  // Every answer 0: the four corners decide it, as for a constant oracle.
  const std::string dir = MakeTempDir("view-100");
  TRunResult v = RunProgram(kView, Headless(dir, "100 100\n0000qq\n0 0\n"));
  ASSERT_EQ(v.Status, 0) << v.Err;
  WriteFileBytes(dir + "/b2d.dat", "100 100 0 0 5\n");
  TRunResult b = RunProgram(kBatch, Headless(dir, "qq"));
  ASSERT_EQ(b.Status, 0) << b.Err;
  EXPECT_EQ(v.Out, kPrompt + ReadFileBytes(dir + "/b2d_out.dat") + kPrompt);
  const auto reports = ParseReports(v.Out);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Total, 4);
}

TEST(Probeview, EndingCases) {
  struct Case {
    const char* input;
    int status;
    const char* message;
  } cases[] = {
      // 0 0 and the end of the input end silently; any other size outside the
      // range is named in one line with the accepted range.
      {"0 0\n", 0, nullptr},
      {"1 50\n", 0, "^Grid size 1 x 50 is outside the accepted range: K1 and K2 must each lie in 2 \\.\\. 100\n$"},
      {"50 101\n", 0, "^Grid size 50 x 101 .* 2 \\.\\. 100\n$"},
      {"-3 5\n", 0, "^Grid size -3 x 5 .* 2 \\.\\. 100\n$"},
      {"", 0, nullptr},
      {"7\n", 0, "^Grid size 7 x 0 .* 2 \\.\\. 100\n$"},
      // Piped sizes are read strictly: a comma or a number beyond 32 bits stops with 106.
      {"10, 10\n", 106, "^Runtime error 106: invalid numeric format: K1: not an integer"},
      {"5 99999999999\n", 106, "^Runtime error 106: invalid numeric format: K2: out of range"},
      {"101 5\n", 0, "^Grid size 101 x 5 .* 2 \\.\\. 100\n$"},
      {"2 x\n", 106, "Runtime error 106"},
      {"2 2\n01", 255, "."},  // the input ends while a task waits for an answer
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    TRunResult r = RunProgram(kView, Headless(MakeTempDir("view-end"), c.input));
    ASSERT_FALSE(r.TimedOut);
    EXPECT_EQ(r.Status, c.status) << r.Err;
    EXPECT_EQ(r.Out, kPrompt);
    if (c.message) EXPECT_TRUE(std::regex_search(r.Err, std::regex(c.message))) << r.Err;
    else EXPECT_EQ(r.Err, "");
  }
}

}  // namespace

namespace {

TEST(Probeview, AReaderThatGoesAwayIsAWriteError) {
  TRunOptions o = Headless(MakeTempDir("view-epipe"), "2 2\n0101qq\n0 0\n");
  o.OutputReaderGone = true;
  TRunResult r = RunProgram(kView, o);
  EXPECT_EQ(r.Status, 101) << r.Err;
  EXPECT_NE(r.Err.find("Runtime error 101"), std::string::npos) << r.Err;
}

// Descriptors 0, 1 and 2 closed by whoever starts a program: each case ends
// by itself, with its status (the safety limit only guards against a hang).
TEST(BothPrograms, ClosedStandardDescriptors) {
  const std::string report = Fixture("batch/example10/expected_b2d_out.dat");
  struct Case {
    const char* name;
    std::string exe, keys;
    std::vector<int> closed;
    int status;
    const char* out;       // expected standard output, nullptr when closed
    const char* message;   // regular expression searched in standard error, "" for none, nullptr when closed
    const char* b2d_out;   // expected b2d_out.dat: "report", "" for empty, nullptr for none
  } cases[] = {
      // The keys have run out before the first record: the same end as for an
      // empty standard input.
      {"probebatch, input closed", kBatch, "", {0}, 255, "", "standard input has ended", ""},
      // The end of input reads as the sizes 0 0.
      {"probeview, input closed", kView, "", {0}, 0, "K1, K2 = ?  (0, 0 for exit)\r\n", "", nullptr},
      // probebatch writes nothing to standard output or error on a good run.
      {"probebatch, output and error closed", kBatch, "qq", {1, 2}, 0, nullptr, nullptr, "report"},
      // probeview's console is its output: with nowhere to write the dialogue
      // and the reports it stops at the first prompt (103: file not open).
      {"probeview, output closed", kView, "10 10\n", {1}, 103, nullptr, "Runtime error 103", nullptr},
      {"probeview, error closed", kView, "2 x\n", {2}, 106, "K1, K2 = ?  (0, 0 for exit)\r\n", nullptr, nullptr},
      {"probebatch, everything closed", kBatch, "", {0, 1, 2}, 255, nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = MakeTempDir("closed");
    WriteFileBytes(dir + "/b2d.dat", kGood);
    TRunOptions o = Headless(dir, c.keys);
    o.ClosedDescriptors = c.closed;
    TRunResult r = RunProgram(c.exe, o);
    ASSERT_FALSE(r.TimedOut);
    EXPECT_EQ(r.Status, c.status) << r.Err;
    if (c.out) {
      EXPECT_EQ(r.Out, c.out);
    }
    if (c.message && *c.message) {
      EXPECT_TRUE(std::regex_search(r.Err, std::regex(c.message))) << r.Err;
    } else if (c.message) {
      EXPECT_EQ(r.Err, "");
    }
    const std::string out = dir + "/b2d_out.dat";
    if (c.b2d_out == nullptr) {
      EXPECT_FALSE(fs::exists(out));
    } else {
      EXPECT_EQ(ReadFileBytes(out), *c.b2d_out ? report : std::string());
    }
  }
}

TEST(BothPrograms, WithoutADisplayTheyStopWithStatus1) {
  // probebatch finds it when its first record opens the window; the dialogue
  // programs say it before they ask anything, in one plain line.
  struct Case {
    const char* name;
    std::string exe;
    std::vector<std::string> setEnv;  // besides no DISPLAY and no WAYLAND_DISPLAY
    std::string out, err;              // err: the start of standard error
  } cases[] = {
      {"probebatch", kBatch, {}, "Graphics error:", ""},
      {"probeview", kView, {}, "", "probeview needs a graphical display: set DISPLAY, or run probebatch headless\n"},
      {"probegame", kGame, {}, "", "probegame needs a graphical display: set DISPLAY, or run probebatch headless\n"},
      // A driver named that shows no window is no display either.
      {"probeview, SDL_VIDEODRIVER=x11", kView, {"SDL_VIDEODRIVER=x11"}, "",
       "probeview needs a graphical display: set DISPLAY, or run probebatch headless\n"},
      {"probeview, SDL_VIDEODRIVER=offscreen", kView, {"SDL_VIDEODRIVER=offscreen"}, "",
       "probeview needs a graphical display: set DISPLAY, or run probebatch headless\n"},
      // DISPLAY names a server that does not answer.
      {"probegame, DISPLAY=:987", kGame, {"DISPLAY=:987"}, "",
       "probegame needs a graphical display: set DISPLAY, or run probebatch headless\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = MakeTempDir("nodisplay");
    WriteFileBytes(dir + "/b2d.dat", "3 3 1 1 2\n");
    TRunOptions o = Headless(dir, c.exe == kBatch ? "qq" : "3 3\n");
    o.SetEnv = c.setEnv;
    o.UnsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    TRunResult r = RunProgram(c.exe, o);
    EXPECT_EQ(r.Status, 1) << r.Err;
    if (c.exe == kBatch) {
      EXPECT_EQ(r.Out.substr(0, c.out.size()), c.out);
    } else {
      EXPECT_EQ(r.Out, "");  // not even the prompt
      EXPECT_EQ(r.Err, c.err);
    }
  }
}

}  // namespace

namespace {

// probegame headless: no mouse can pick a point, so q ends each game at once
// and its report (no queries at all) follows on the console; the dialogue is
// probeview's.
TEST(Probegame, QuitGamesReportNoQueriesAndTheDialogueEndsAsProbeviewDoes) {
  struct Case {
    const char* input;
    int games;            // reports expected between the prompts
    const char* message;  // standard error, nullptr for none
  } cases[] = {
      {"3 3\nqqq\n0 0\n", 1, nullptr},
      {"2 2\nqqq\n100 100\nqqq\n", 2, nullptr},  // the end of the input ends it as 0 0 does
      {"0 0\n", 0, nullptr},
      {"1 50\n", 0, "^Grid size 1 x 50 is outside the accepted range: K1 and K2 must each lie in 2 \\.\\. 100\n$"},
  };
  const std::regex report(
      "\\r\\n[^\\r]*: 0\\r\\n[^\\r]*: 0\\r\\n");  // the two counts of queries
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    TRunResult r = RunProgram(kGame, Headless(MakeTempDir("game"), c.input));
    ASSERT_FALSE(r.TimedOut);
    EXPECT_EQ(r.Status, 0) << r.Err;
    if (c.message) EXPECT_TRUE(std::regex_search(r.Err, std::regex(c.message))) << r.Err;
    else EXPECT_EQ(r.Err, "");
    // Prompt, then a report and a prompt for every game.
    std::vector<std::string> parts;
    for (std::size_t from = 0;;) {
      const std::size_t at = r.Out.find(kPrompt, from);
      if (at == std::string::npos) { parts.push_back(r.Out.substr(from)); break; }
      if (at != 0 || from != 0) parts.push_back(r.Out.substr(from, at - from));
      from = at + kPrompt.size();
    }
    ASSERT_EQ(parts.size(), static_cast<std::size_t>(c.games) + 1) << r.Out;
    for (std::size_t g = 0; g < static_cast<std::size_t>(c.games); ++g)
      EXPECT_TRUE(std::regex_search("\r\n" + parts[g], report)) << parts[g];
    EXPECT_EQ(parts.back(), "");
  }
}

}  // namespace

namespace {

// --help, --version and a command line none of the programs understands. Run
// without any display or video driver: neither text needs a window, and no
// dialogue starts (standard input holds a size that would start a task).
TEST(AllPrograms, HelpVersionAndUnknownOptions) {
  struct TProgram {
    const char* name;
    const std::string* exe;
  } programs[] = {{"probeview", &kView}, {"probebatch", &kBatch}, {"probegame", &kGame}, {"showreport", &kShowreport}};
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;  // regular expression for standard output; %s stands for the program's name
    const char* err;  // the same for standard error
  } cases[] = {
      {{"--help"}, 0, "^Usage: %s[^\n]*\n(.|\n)*\nExit status:\n  0 (.|\n)*\nManual: man %s [^\n]*\n$", "^$"},
      {{"--version"}, 0, "^%s \\(probe\\) " PROBE_VERSION "\n$", "^$"},
      {{"--version", "--help"}, 0, "^%s \\(probe\\) ", "^$"},  // the first one asked counts
      {{"--bogus", "--help"}, 0, "^Usage: %s", "^$"},         // help wins over a slip
      {{"--bogus"}, 2, "^$", "^%s: unknown option '--bogus' \\(%s --help shows the usage\\)\n$"},
      {{"-h"}, 2, "^$", "^%s: unknown option '-h'[^\n]*\n$"},
  };
  for (const auto& p : programs) {
    for (const auto& c : cases) {
      std::string line;
      for (const auto& a : c.args) line += " " + a;
      SCOPED_TRACE(p.name + line);
      const auto expand = [&p](std::string re) {
        for (std::size_t at; (at = re.find("%s")) != std::string::npos;) re.replace(at, 2, p.name);
        return std::regex(re);
      };
      TRunOptions o;
      o.Dir = MakeTempDir("options");
      o.Input = "3 3\n";
      o.UnsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
      o.Args = c.args;
      WriteFileBytes(o.Dir + "/b2d.dat", kGood);
      TRunResult r = RunProgram(*p.exe, o);
      ASSERT_FALSE(r.TimedOut);
      EXPECT_EQ(r.Status, c.status) << r.Err;
      EXPECT_TRUE(std::regex_search(r.Out, expand(c.out))) << r.Out;
      EXPECT_TRUE(std::regex_search(r.Err, expand(c.err))) << r.Err;
      EXPECT_FALSE(fs::exists(o.Dir + "/b2d_out.dat")) << "the program ran";
    }
  }
}

// The programs that take no files refuse any other argument; showreport's
// files keep working, also after "--" and next to "-" names.
TEST(AllPrograms, OperandsAreShowreportsFilesAndNobodyElses) {
  const std::string dir = MakeTempDir("operands");
  const std::string report = Fixture("view/x_le_0_2x2.report");
  WriteFileBytes(dir + "/a.dat", report);
  WriteFileBytes(dir + "/--help", report);
  // showreport's reading of one file, checked once: the report readably.
  TRunOptions one = Headless(dir, "");
  one.Args = {"a.dat"};
  const std::string shown = RunProgram(kShowreport, one).Out;
  ASSERT_NE(shown.find("\xD0\xA4\xD1\x83\xD0\xBD\xD0\xBA\xD1\x86\xD0\xB8\xD1\x8F: "), std::string::npos) << shown;  // "Функция: "
  ASSERT_EQ(shown.find('\r'), std::string::npos);
  struct Case {
    const char* name;
    const std::string* exe;
    std::vector<std::string> args;
    int status;
    int reports;      // copies of the shown report on standard output
    const char* err;  // regular expression
  } cases[] = {
      {"probeview with a file", &kView, {"a.dat"}, 2, 0,
       "^probeview: unexpected argument 'a.dat' \\(probeview --help shows the usage\\)\n$"},
      {"probebatch with a file", &kBatch, {"b2d.dat"}, 2, 0, "^probebatch: unexpected argument 'b2d.dat'"},
      {"probegame, -- and a file", &kGame, {"--", "a.dat"}, 2, 0, "^probegame: unexpected argument 'a.dat'"},
      {"showreport, two files", &kShowreport, {"a.dat", "a.dat"}, 0, 2, "^$"},
      {"showreport, a file named like an option after --", &kShowreport, {"--", "--help"}, 0, 1, "^$"},
      {"showreport, a missing file among good ones", &kShowreport, {"a.dat", "none.dat", "a.dat"}, 2, 2,
       "^showreport: cannot read none.dat\n$"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TRunOptions o = Headless(dir, "3 3\n");
    o.Args = c.args;
    TRunResult r = RunProgram(*c.exe, o);
    ASSERT_FALSE(r.TimedOut);
    EXPECT_EQ(r.Status, c.status) << r.Err;
    EXPECT_TRUE(std::regex_search(r.Err, std::regex(c.err))) << r.Err;
    std::string expected;
    for (int i = 0; i < c.reports; ++i) expected += shown;
    EXPECT_EQ(r.Out, expected);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// probebatch --wide: the 128-bit arithmetic for records whose 32-bit
// arithmetic overflows.

namespace {

TRunResult RunBatchIn(const std::string& dir, const std::string& records, const std::string& keys, bool wide) {
  WriteFileBytes(dir + "/b2d.dat", records);
  TRunOptions o = Headless(dir, keys);
  if (wide) o.Args = {"--wide"};
  return RunProgram(kBatch, o);
}

// a * x + b * y <= c in 128 bits; a product or sum beyond them fails the test.
bool WideAtMost(TInt128 a, TInt128 x, TInt128 b, TInt128 y, TInt128 c) {
  TInt128 p1 = 0, p2 = 0, sum = 0;
  const bool off = __builtin_mul_overflow(a, x, &p1) || __builtin_mul_overflow(b, y, &p2) ||
                   __builtin_add_overflow(p1, p2, &sum);
  EXPECT_FALSE(off) << "beyond 128 bits at (" << Int128Text(x) << ", " << Int128Text(y) << ")";
  return sum <= c;
}

// A report of a huge grid, trusting nothing the program computed: every line
// of its table is a point of the grid with the target's value there, and the
// function the report names gives that value too; the counts fit the table.
// Where numbers of 7 digits or more run into each other and a line reads in
// more than one way, one reading must have the target's value and every such
// reading the named function's. (Whether the named function equals the target
// on all of the grid is shown in-process, tests/core/Wide_test.cpp, against
// cddlib's exact cones.)
void CheckWideReport(const TRec& r, const TParsedReport& p) {
  SCOPED_TRACE(testing::Message() << "record " << r.K1 << " " << r.K2 << " " << r.A << " " << r.B << " " << r.C);
  const auto readings = WideRowReadings(p, r.K1, r.K2);
  EXPECT_EQ(p.Target, static_cast<int>(readings.size()));
  EXPECT_GE(p.Total, p.Target);
  EXPECT_GT(p.Target, 0);
  for (std::size_t i = 0; i < readings.size(); ++i) {
    SCOPED_TRACE("table line '" + p.TableLines[i] + "'");
    int fitting = 0;
    for (const auto& row : readings[i]) {
      if (row[2] != (WideAtMost(r.A, row[0], r.B, row[1], r.C) ? 0 : 1)) continue;
      ++fitting;
      EXPECT_EQ(row[2], WideAtMost(p.WideA, row[0], p.WideB, row[1], p.WideC) ? 0 : 1)
          << "the named function at " << row[0] << ", " << row[1];
    }
    EXPECT_GT(fitting, 0) << "no reading with the target's value";
  }
}

// Records of every kind whose 32-bit run completes (the shipped example, and
// random functions on grids up to 250 a side): --wide writes the same bytes.
TEST(BatchWide, WritesTheSameReportsWhereThe32BitRunCompletes) {
  std::string records = ReadFileBytes(kExample);
  while (!records.empty() && (records.back() == '\x1a' || records.back() == '\n' || records.back() == '\r')) {
    records.pop_back();
  }
  records += "\r\n";
  std::mt19937 gen(18);
  for (int i = 0; i < 40; ++i) {
    const int k1 = 2 + static_cast<int>(gen() % 249), k2 = 2 + static_cast<int>(gen() % 249);
    const int a = static_cast<int>(gen() % 121) - 60, b = static_cast<int>(gen() % 121) - 60;
    const int c = a * static_cast<int>(gen() % static_cast<unsigned>(k1)) + b * static_cast<int>(gen() % static_cast<unsigned>(k2));
    records += std::to_string(k1) + " " + std::to_string(k2) + " " + std::to_string(a) + " " + std::to_string(b) +
               " " + std::to_string(c) + "\r\n";
  }
  const int count = static_cast<int>(Records(records).size());
  const std::string plainDir = MakeTempDir("wide-same-plain"), wideDir = MakeTempDir("wide-same-wide");
  const TRunResult plain = RunBatchIn(plainDir, records, Keys(count), false);
  const TRunResult wide = RunBatchIn(wideDir, records, Keys(count), true);
  ASSERT_FALSE(plain.TimedOut || wide.TimedOut);
  ASSERT_EQ(plain.Status, 0) << plain.Err;
  EXPECT_EQ(wide.Status, 0) << wide.Err;
  EXPECT_EQ(wide.Err, "");
  const std::string expected = ReadFileBytes(plainDir + "/b2d_out.dat");
  EXPECT_EQ(ParseReports(expected).size(), static_cast<std::size_t>(count));
  EXPECT_TRUE(ReadFileBytes(wideDir + "/b2d_out.dat") == expected) << "--wide changed a report";
}

// Between two ordinary records, records whose 32-bit run stops: the oracle's
// product with a far coordinate, the cones of a 2000 x 2000 grid, the largest
// grid the input can name. Without --wide the run stops with 215 at the first
// of them and keeps the report before it; with --wide every record completes,
// the ordinary ones with the reports they have alone.
TEST(BatchWide, CompletesTheRecordsThatOverflowIn32Bits) {
  const std::string first = "10 10 2 3 12\r\n", last = "12 8 0 1 4\r\n";
  const std::string huge = "2000 2000 1234 -1999 77777\r\n2147483647 2147483647 1 1 2147483647\r\n"
                           "100000 100000 30000 1 5\r\n2147483647 2147483647 -2147483647 2147483647 -5\r\n";
  const std::string records = first + huge + last;
  const auto recs = Records(records);

  const std::string plainDir = MakeTempDir("wide-huge-plain"), firstDir = MakeTempDir("wide-huge-first"),
                    lastDir = MakeTempDir("wide-huge-last"), wideDir = MakeTempDir("wide-huge");
  const TRunResult plain = RunBatchIn(plainDir, records, Keys(6), false);
  ASSERT_EQ(RunBatchIn(firstDir, first, Keys(1), false).Status, 0);
  ASSERT_EQ(RunBatchIn(lastDir, last, Keys(1), false).Status, 0);
  EXPECT_EQ(plain.Status, 215);
  EXPECT_NE(plain.Err.find("Runtime error 215"), std::string::npos) << plain.Err;

  const TRunResult wide = RunBatchIn(wideDir, records, Keys(6), true);
  ASSERT_FALSE(wide.TimedOut);
  EXPECT_EQ(wide.Status, 0) << wide.Err;
  EXPECT_EQ(wide.Err, "");
  const std::string out = ReadFileBytes(wideDir + "/b2d_out.dat");
  const auto ends = ReportEnds(out);
  ASSERT_EQ(ends.size(), 6u);
  const auto reports = ParseReports(out);
  ASSERT_EQ(reports.size(), 6u);
  EXPECT_EQ(out.substr(0, ends[0]), ReadFileBytes(firstDir + "/b2d_out.dat"));
  EXPECT_EQ(out.substr(ends[4]), ReadFileBytes(lastDir + "/b2d_out.dat"));
  // The 32-bit run kept the report before its stop: the first one.
  EXPECT_EQ(ReadFileBytes(plainDir + "/b2d_out.dat"), out.substr(0, ends[0]));
  for (std::size_t i = 1; i <= 4; ++i) CheckWideReport(recs[i], reports[i]);
}

// A record whose 32-bit run overflows only after "That's all", in the
// computation of its result: the q pressed there is not asked for again when
// the record is redone in 128 bits. Exactly two keys per record: a second
// wait for the same key would run out of keys (status 255).
TEST(BatchWide, AKeyGivenBeforeTheOverflowIsNotAskedForAgain) {
  const std::string records = "1281 1281 167 266 464895\r\n10 10 2 3 12\r\n";
  const TRunResult plain = RunBatchIn(MakeTempDir("wide-key-plain"), records, Keys(2), false);
  EXPECT_EQ(plain.Status, 215) << "the record no longer overflows in 32 bits: " << plain.Err;
  const std::string dir = MakeTempDir("wide-key");
  const TRunResult wide = RunBatchIn(dir, records, Keys(2), true);
  ASSERT_FALSE(wide.TimedOut);
  EXPECT_EQ(wide.Status, 0) << wide.Err;
  const auto reports = ParseReports(ReadFileBytes(dir + "/b2d_out.dat"));
  ASSERT_EQ(reports.size(), 2u);
  CheckReport(Records(records)[0], reports[0]);
  CheckReport(Records(records)[1], reports[1]);
}

// showreport shows a report of --wide readably, its long numbers in full.
TEST(BatchWide, ShowreportShowsAWideReport) {
  const std::string dir = MakeTempDir("wide-show");
  ASSERT_EQ(RunBatchIn(dir, "2147483647 2147483647 1 1 2147483647\r\n", Keys(1), true).Status, 0);
  TRunOptions o = Headless(dir, "");
  o.Args = {"b2d_out.dat"};
  const TRunResult shown = RunProgram(kShowreport, o);
  EXPECT_EQ(shown.Status, 0);
  // "Функция: 1x +1y ≤ 2147483647" and the table's corner points, whose
  // fields widen for the ten-digit coordinates.
  EXPECT_NE(shown.Out.find("\xD0\xA4\xD1\x83\xD0\xBD\xD0\xBA\xD1\x86\xD0\xB8\xD1\x8F: 1x +1y \xE2\x89\xA4 2147483647\n"),
            std::string::npos)
      << shown.Out;
  EXPECT_NE(shown.Out.find("\n2147483646      0      0\n"), std::string::npos) << shown.Out;
  EXPECT_NE(shown.Out.find("\n21474836462147483646      1\n"), std::string::npos) << shown.Out;
  EXPECT_EQ(shown.Out.find('\r'), std::string::npos);
}
}  // namespace
