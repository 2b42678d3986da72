// probebatch --results and --pictures, and showreport on what they write:
// the real binaries headless. The rows are read back by a reader of their
// own here (CSV split at commas, flat JSON objects) and set against the
// reports of b2d_out.dat, read by the tests' own report parser.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>

#include "programs/B2dFile.h"
#include "tests/e2e/Reports.h"
#include "tests/support/RunProgram.h"
#include "tests/support/StringSource.h"

namespace fs = std::filesystem;

namespace {

const std::string kBatch = PROBEBATCH_PATH;
const std::string kShowreport = SHOWREPORT_PATH;
const std::string kFixtures = E2E_FIXTURES_DIR;

const std::vector<std::string> kColumns = {"record", "K1", "K2", "A", "B", "C", "found_A", "found_B", "found_C",
                                           "questions", "oracle_questions", "strategy", "status"};
const std::vector<std::string> kQuestionColumns = {"record", "step", "x", "y", "value"};

using TRow = std::map<std::string, std::string>;  // column -> value ("" for empty or null)

TRunOptions Headless(const std::string& Dir, const std::string& Keys, std::vector<std::string> Args) {
  TRunOptions o;
  o.Dir = Dir;
  o.Input = Keys;
  o.Args = std::move(Args);
  o.SetEnv = {"SDL_VIDEODRIVER=dummy"};
  o.UnsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
  return o;
}

std::vector<std::string> SplitLines(const std::string& Text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < Text.size()) {
    const std::size_t end = Text.find('\n', start);
    EXPECT_NE(end, std::string::npos) << "a line without its line end";
    if (end == std::string::npos) break;
    lines.push_back(Text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> SplitAt(const std::string& Line, char Sep) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = Line.find(Sep, start);
    cells.push_back(Line.substr(start, end - start));
    if (end == std::string::npos) return cells;
    start = end + 1;
  }
}

// CSV: the header must be <Columns> exactly.
std::vector<TRow> ReadCsv(const std::string& Text, const std::vector<std::string>& Columns) {
  const auto lines = SplitLines(Text);
  std::vector<TRow> rows;
  if (lines.empty()) {
    ADD_FAILURE() << "no header";
    return rows;
  }
  EXPECT_EQ(SplitAt(lines[0], ','), Columns);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto cells = SplitAt(lines[i], ',');
    EXPECT_EQ(cells.size(), Columns.size()) << lines[i];
    TRow row;
    for (std::size_t c = 0; c < cells.size() && c < Columns.size(); ++c) row[Columns[c]] = cells[c];
    rows.push_back(row);
  }
  return rows;
}

// JSON Lines of flat objects whose keys are <Columns> in this order; numbers,
// strings without escapes, null.
std::vector<TRow> ReadJsonLines(const std::string& Text, const std::vector<std::string>& Columns) {
  std::vector<TRow> rows;
  const std::regex pair("\"([A-Za-z_0-9]+)\":(-?[0-9]+|null|\"[a-z]+\")(,|\\}$)");
  for (const std::string& line : SplitLines(Text)) {
    EXPECT_EQ(line.front(), '{') << line;
    TRow row;
    std::vector<std::string> keys;
    std::size_t matched = 1;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), pair); it != std::sregex_iterator(); ++it) {
      EXPECT_EQ(static_cast<std::size_t>(it->position()), matched) << line;
      matched = static_cast<std::size_t>(it->position() + it->length());
      keys.push_back((*it)[1]);
      std::string value = (*it)[2];
      if (value == "null") value.clear();
      if (!value.empty() && value.front() == '"') value = value.substr(1, value.size() - 2);
      row[keys.back()] = value;
    }
    EXPECT_EQ(matched, line.size()) << line;
    EXPECT_EQ(keys, Columns) << line;
    rows.push_back(row);
  }
  return rows;
}

std::vector<TRow> ReadRows(const std::string& Path, const std::vector<std::string>& Columns) {
  const std::string text = ReadFileBytes(Path);
  return Path.ends_with(".csv") ? ReadCsv(text, Columns) : ReadJsonLines(text, Columns);
}

std::vector<TB2dRecord> RecordsOf(const std::string& Text) {
  StringSource source(Text);
  TTextIn in(source);
  TRecordReader reader(in, "b2d.dat");
  std::vector<TB2dRecord> out;
  while (reader.HasRecord()) out.push_back(reader.Read());
  return out;
}

std::string Keys(std::size_t Records) { return std::string(2 * Records, 'q'); }

std::string QuestionsPath(const std::string& Path) {
  const std::size_t dot = Path.rfind('.');
  return Path.substr(0, dot) + "-questions" + Path.substr(dot);
}

// Every row against its report: the record as read, the function, the
// counts and the table row by row.
void CheckRowsAgainstReports(const std::vector<TB2dRecord>& Records, const std::string& Out,
                             const std::vector<TRow>& Rows, const std::vector<TRow>& Questions) {
  const auto reports = ParseReports(Out);
  ASSERT_EQ(Rows.size(), Records.size());
  ASSERT_EQ(reports.size(), Records.size());
  std::size_t q = 0;
  for (std::size_t i = 0; i < Records.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "record " << i + 1);
    const TRow& row = Rows[i];
    const TParsedReport& report = reports[i];
    const TB2dRecord& r = Records[i];
    EXPECT_EQ(row.at("record"), std::to_string(i + 1));
    EXPECT_EQ(row.at("K1") + " " + row.at("K2") + " " + row.at("A") + " " + row.at("B") + " " + row.at("C"),
              std::to_string(r.K1) + " " + std::to_string(r.K2) + " " + std::to_string(r.A) + " " +
                  std::to_string(r.B) + " " + std::to_string(r.C));
    EXPECT_EQ(row.at("found_A"), Int128Text(report.WideA));
    EXPECT_EQ(row.at("found_B"), Int128Text(report.WideB));
    EXPECT_EQ(row.at("found_C"), Int128Text(report.WideC));
    EXPECT_EQ(row.at("questions"), std::to_string(report.Total));
    EXPECT_EQ(row.at("oracle_questions"), std::to_string(report.Target));
    EXPECT_EQ(row.at("strategy"), "classic");
    EXPECT_EQ(row.at("status"), "0");
    // The table's lines read with the grid's help (numbers of 7 digits or
    // more run together): each question must be a reading of its line.
    const auto readings = WideRowReadings(report, r.K1, r.K2);
    ASSERT_EQ(readings.size(), static_cast<std::size_t>(report.Target));
    for (std::size_t step = 0; step < readings.size(); ++step, ++q) {
      ASSERT_LT(q, Questions.size());
      const TRow& asked = Questions[q];
      EXPECT_EQ(asked.at("record"), std::to_string(i + 1));
      EXPECT_EQ(asked.at("step"), std::to_string(step + 1));
      const std::array<std::int64_t, 3> point = {std::stoll(asked.at("x")), std::stoll(asked.at("y")),
                                                 std::stoll(asked.at("value"))};
      EXPECT_NE(std::find(readings[step].begin(), readings[step].end(), point), readings[step].end())
          << "step " << step + 1 << ": " << report.TableLines[step];
    }
  }
  EXPECT_EQ(q, Questions.size());
}

struct TResultsCase {
  const char* fixture;
  const char* file;  // the results file's name: its extension picks the form
};
void PrintTo(const TResultsCase& c, std::ostream* os) { *os << c.fixture << " " << c.file; }

class ResultsOfFixtures : public testing::TestWithParam<TResultsCase> {};

// b2d_out.dat stays byte for byte what it is without the option, and every
// row equals its report.
TEST_P(ResultsOfFixtures, RowsEqualTheReports) {
  const std::string name = GetParam().fixture, file = GetParam().file;
  const std::string dir = MakeTempDir("results-" + name);
  const std::string input = ReadFileBytes(kFixtures + "/batch/" + name + "/b2d.dat");
  WriteFileBytes(dir + "/b2d.dat", input);
  const auto records = RecordsOf(input);
  const TRunResult r = RunProgram(kBatch, Headless(dir, Keys(records.size()), {"--results", file}));
  ASSERT_FALSE(r.TimedOut);
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  const std::string out = ReadFileBytes(dir + "/b2d_out.dat");
  EXPECT_EQ(out, ReadFileBytes(kFixtures + "/batch/" + name + "/expected_b2d_out.dat"));
  CheckRowsAgainstReports(records, out, ReadRows(dir + "/" + file, kColumns),
                          ReadRows(dir + "/" + QuestionsPath(file), kQuestionColumns));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ResultsOfFixtures,
                         testing::ValuesIn([] {
                           std::vector<TResultsCase> cases;
                           for (const char* f : {"example10", "slanted", "horizontal_vertical", "constant", "thin",
                                                 "layout", "empty", "blank"}) {
                             cases.push_back({f, "results.csv"});
                             cases.push_back({f, "results.jsonl"});
                           }
                           return cases;
                         }()),
                         [](const auto& param) {
                           std::string n = std::string(param.param.fixture) + "_" + param.param.file;
                           for (char& c : n) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return n;
                         });

// With --wide the records that overflow in 32 bits get the 128-bit run's
// figures; the rows still equal the reports.
TEST(Results, WideRecordsGiveTheirReportsFigures) {
  const std::string dir = MakeTempDir("results-wide");
  const std::string input = "10 10 2 3 12\n2147483647 2147483647 -2147483647 2147483647 -5\n12 8 0 1 4\n";
  WriteFileBytes(dir + "/b2d.dat", input);
  const TRunResult r = RunProgram(kBatch, Headless(dir, Keys(3), {"--wide", "--results=r.jsonl"}));
  ASSERT_EQ(r.Status, 0) << r.Err;
  CheckRowsAgainstReports(RecordsOf(input), ReadFileBytes(dir + "/b2d_out.dat"),
                          ReadRows(dir + "/r.jsonl", kColumns), ReadRows(dir + "/r-questions.jsonl", kQuestionColumns));
}

// The record at which the run stops gets its row with the program's status;
// what is not known stays empty; the questions asked before the stop are kept.
TEST(Results, TheRecordThatStopsTheRunGetsItsRowWithTheStatus) {
  struct Case {
    const char* name;
    std::string input, keys;
    int status;
    bool found;        // the stopped record's function known (its report written)
    bool asked;        // questions of the stopped record kept
    bool input_known;  // K1 .. C of the stopped record known
  } cases[] = {
      {"no integer", "10 10 2 3 12\n5 5 x 1 1\n", "qqqq", 106, false, false, false},
      {"32-bit overflow", "10 10 2 3 12\n2147483647 2147483647 1 1 2147483647\n", "qqqq", 215, false, true, true},
      {"keys end before the report", "10 10 2 3 12\n12 8 0 1 4\n", "qq", 255, false, true, true},
      {"keys end while the result is shown", "10 10 2 3 12\n12 8 0 1 4\n", "qqq", 255, true, true, true},
  };
  for (const Case& c : cases) {
    for (const char* file : {"r.csv", "r.jsonl"}) {
      SCOPED_TRACE(testing::Message() << c.name << " " << file);
      const std::string dir = MakeTempDir("results-stop");
      WriteFileBytes(dir + "/b2d.dat", c.input);
      const TRunResult r = RunProgram(kBatch, Headless(dir, c.keys, {"--results", file}));
      ASSERT_EQ(r.Status, c.status) << r.Err;
      const auto rows = ReadRows(dir + "/" + file, kColumns);
      const auto questions = ReadRows(dir + "/" + QuestionsPath(file), kQuestionColumns);
      ASSERT_EQ(rows.size(), 2u);
      EXPECT_EQ(rows[0].at("status"), "0");
      const auto reports = ParseReports(ReadFileBytes(dir + "/b2d_out.dat"));
      ASSERT_EQ(reports.size(), c.found ? 2u : 1u);
      const TRow& stopped = rows[1];
      EXPECT_EQ(stopped.at("record"), "2");
      EXPECT_EQ(stopped.at("status"), std::to_string(c.status));
      EXPECT_EQ(stopped.at("strategy"), "classic");
      EXPECT_EQ(stopped.at("K1").empty(), !c.input_known);
      EXPECT_EQ(stopped.at("found_A").empty(), !c.found);
      EXPECT_EQ(stopped.at("questions").empty(), !c.found);
      if (c.found) {
        EXPECT_EQ(stopped.at("found_B"), std::to_string(reports[1].B));
        EXPECT_EQ(stopped.at("oracle_questions"), std::to_string(reports[1].Target));
      }
      std::size_t second = 0;
      for (const TRow& q : questions) second += q.at("record") == "2";
      EXPECT_EQ(second > 0, c.asked);
      if (c.found) {
        EXPECT_EQ(second, reports[1].Rows.size());
      }
    }
  }
}

// The results files are written with the care of b2d_out.dat: a name that
// is no results file, a symbolic link (planted where others may write), the
// input or b2d_out.dat itself are refused before anything that exists
// changes (the files opened before the refusal are created empty when new).
TEST(Results, RefusedFilesChangeNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::function<void(const std::string& Dir)> setup;
    int status;
    const char* message;
  } cases[] = {
      {"another extension", {"--results", "r.txt"}, [](const std::string&) {}, 2, "must end in .csv .* or .jsonl"},
      {"no extension at all", {"--results", ".csv"}, [](const std::string&) {}, 2, "must end in .csv"},
      {"no value", {"--results"}, [](const std::string&) {}, 2, "'--results' needs a value"},
      {"a symbolic link", {"--results", "r.csv"},
       [](const std::string& Dir) { ASSERT_EQ(::symlink((Dir + "/victim").c_str(), (Dir + "/r.csv").c_str()), 0); }, 5,
       "r.csv: it is a symbolic link, which is not followed"},
      {"a link as the questions file", {"--results", "r.jsonl"},
       [](const std::string& Dir) {
         WriteFileBytes(Dir + "/victim", "kept\n");
         ASSERT_EQ(::symlink((Dir + "/victim").c_str(), (Dir + "/r-questions.jsonl").c_str()), 0);
       },
       5, "r-questions.jsonl: it is a symbolic link"},
      {"b2d.dat itself", {"--results", "in.csv"},
       [](const std::string& Dir) { ASSERT_EQ(::link((Dir + "/b2d.dat").c_str(), (Dir + "/in.csv").c_str()), 0); }, 105,
       "in.csv"},
      {"b2d_out.dat itself", {"--results", "out.csv"},
       [](const std::string& Dir) {
         WriteFileBytes(Dir + "/b2d_out.dat", "old\r\n");
         ASSERT_EQ(::link((Dir + "/b2d_out.dat").c_str(), (Dir + "/out.csv").c_str()), 0);
       },
       105, "out.csv is b2d_out.dat itself"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = MakeTempDir("results-refused");
    WriteFileBytes(dir + "/b2d.dat", "10 10 2 3 12\n");
    c.setup(dir);
    // What the folder holds: each file's bytes, each link's target.
    const auto entry = [](const fs::directory_entry& e) {
      return e.is_symlink() ? "-> " + fs::read_symlink(e.path()).string() : ReadFileBytes(e.path());
    };
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator(dir)) before[e.path().filename()] = entry(e);
    const TRunResult r = RunProgram(kBatch, Headless(dir, "qq", c.args));
    EXPECT_EQ(r.Status, c.status) << r.Err;
    EXPECT_TRUE(std::regex_search(r.Err, std::regex(c.message))) << r.Err;
    std::map<std::string, std::string> after;
    for (const auto& e : fs::directory_iterator(dir)) {
      // The files opened (not emptied) before the refusal may now exist, empty.
      if (!before.count(e.path().filename()) && e.is_regular_file() && fs::file_size(e.path()) == 0) continue;
      after[e.path().filename()] = entry(e);
    }
    EXPECT_EQ(after, before);
  }
}

// showreport prints both forms of the results file as the same table, and
// a report's table with its columns apart where the report runs them together.
TEST(Results, ShowreportReadsTheResultsAndSeparatesTheTable) {
  const std::string dir = MakeTempDir("results-showreport");
  WriteFileBytes(dir + "/b2d.dat", "10 10 2 3 12\n2000000000 2000000000 1 1 1999999998\n");
  ASSERT_EQ(RunProgram(kBatch, Headless(dir, Keys(2), {"--wide", "--results", "r.csv"})).Status, 0);
  ASSERT_EQ(RunProgram(kBatch, Headless(dir, Keys(2), {"--wide", "--results", "r.jsonl"})).Status, 0);
  TRunOptions show;
  show.Dir = dir;
  show.Args = {"r.csv"};
  const TRunResult csv = RunProgram(kShowreport, show);
  show.Args = {"r.jsonl"};
  const TRunResult jsonl = RunProgram(kShowreport, show);
  EXPECT_EQ(csv.Status, 0);
  EXPECT_EQ(csv.Out, jsonl.Out);
  const auto lines = SplitLines(csv.Out);
  ASSERT_EQ(lines.size(), 3u);
  // Every line as wide as the header, the columns apart.
  for (const std::string& l : lines) EXPECT_EQ(l.size(), lines[0].size()) << l;
  EXPECT_TRUE(std::regex_search(lines[2], std::regex("^ +2  2000000000  2000000000  1  1  1999999998 .* classic +0$")))
      << lines[2];

  show.Args = {"--columns", "b2d_out.dat"};
  const TRunResult columns = RunProgram(kShowreport, show);
  EXPECT_EQ(columns.Status, 0);
  const auto reports = ParseReports(ReadFileBytes(dir + "/b2d_out.dat"));
  ASSERT_EQ(reports.size(), 2u);
  // The table rows, each "x y value" apart: the report's own readings of the
  // second table need the grid (numbers of 10 digits side by side).
  std::vector<std::array<std::int64_t, 3>> read;
  const std::regex row("^ *(\\d+) +(\\d+) +([01])$");
  for (const std::string& l : SplitLines(columns.Out)) {
    std::smatch m;
    if (std::regex_match(l, m, row)) read.push_back({std::stoll(m[1]), std::stoll(m[2]), std::stoll(m[3])});
    EXPECT_EQ(l.find("(?)"), std::string::npos) << l;
  }
  const auto second = WideRowReadings(reports[1], 2000000000, 2000000000);
  ASSERT_EQ(read.size(), reports[0].Rows.size() + second.size());
  for (std::size_t i = 0; i < second.size(); ++i) {
    ASSERT_EQ(second[i].size(), 1u) << "the test's own reading is ambiguous";
    EXPECT_EQ(read[reports[0].Rows.size() + i], second[i][0]);
  }
}

// A picture that cannot be written stops the run with the I/O status (the
// reports completed before stay); a folder that is no folder is refused.
TEST(Pictures, APictureThatCannotBeWrittenStopsTheRun) {
  struct Case {
    const char* name;
    std::function<void(const std::string& Dir)> setup;
    int status;
    const char* message;
  } cases[] = {
      {"a file in place of the folder", [](const std::string& Dir) { WriteFileBytes(Dir + "/pics", "x"); }, 3,
       "pics is not a folder"},
      {"a link in place of a picture",
       [](const std::string& Dir) {
         fs::create_directory(Dir + "/pics");
         ASSERT_EQ(::symlink((Dir + "/victim").c_str(), (Dir + "/pics/record-2.svg").c_str()), 0);
       },
       5, "cannot save the picture .*record-2.svg: it is a symbolic link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = MakeTempDir("pictures-refused");
    WriteFileBytes(dir + "/b2d.dat", "10 10 2 3 12\n12 8 0 1 4\n15 10 1 0 6\n");
    c.setup(dir);
    const TRunResult r = RunProgram(kBatch, Headless(dir, Keys(3), {"--pictures", "pics"}));
    EXPECT_EQ(r.Status, c.status) << r.Err;
    EXPECT_TRUE(std::regex_search(r.Err, std::regex(c.message))) << r.Err;
    EXPECT_FALSE(fs::exists(dir + "/victim"));
  }
}

}  // namespace
