#include "programs/TableText.h"

#include <gtest/gtest.h>

#include "programs/ResultsFile.h"

namespace {

// The lines of the results files: the names, the forms, and a value not
// known as empty (CSV) or null (JSON).
TEST(ResultsFile, NamesFormsAndLines) {
  struct NameCase {
    const char* path;
    bool known;
    TResultsForm form;
    const char* questions;
  } names[] = {
      {"r.csv", true, TResultsForm::Csv, "r-questions.csv"},
      {"dir.d/r.jsonl", true, TResultsForm::JsonLines, "dir.d/r-questions.jsonl"},
      {"r.CSV", false, TResultsForm::Csv, "r-questions.CSV"},
      {"r.json", false, TResultsForm::Csv, "r-questions.json"},
      {"dir/.csv", false, TResultsForm::Csv, "dir/-questions.csv"},
      {"dir.d/r", false, TResultsForm::Csv, "dir.d/r-questions"},
  };
  for (const auto& c : names) {
    SCOPED_TRACE(c.path);
    TResultsForm form = TResultsForm::Csv;
    EXPECT_EQ(ResultsFormOf(c.path, form), c.known);
    if (c.known) {
      EXPECT_EQ(form, c.form);
    }
    EXPECT_EQ(QuestionsFileName(c.path), c.questions);
  }
  TTaskOutcome done;
  done.Complete = true;
  done.FoundA = "2";
  done.FoundB = "-3";
  done.FoundC = "170141183460469231731687303715884105727";
  done.Questions = 16;
  done.OracleQuestions = 15;
  TResultRow row;
  row.Record = 7;
  row.HasInput = true;
  row.Input = {30, 20, 2, -3, 15};
  row.Outcome = &done;
  row.Strategy = "classic";
  EXPECT_EQ(ResultLine(TResultsForm::Csv, row),
            "7,30,20,2,-3,15,2,-3,170141183460469231731687303715884105727,16,15,classic,0\n");
  row.HasInput = false;
  row.Outcome = nullptr;
  row.Status = 106;
  EXPECT_EQ(ResultLine(TResultsForm::Csv, row), "7,,,,,,,,,,,classic,106\n");
  EXPECT_EQ(ResultLine(TResultsForm::JsonLines, row),
            "{\"record\":7,\"K1\":null,\"K2\":null,\"A\":null,\"B\":null,\"C\":null,\"found_A\":null,"
            "\"found_B\":null,\"found_C\":null,\"questions\":null,\"oracle_questions\":null,"
            "\"strategy\":\"classic\",\"status\":106}\n");
  EXPECT_EQ(QuestionLines(TResultsForm::JsonLines, 3, {{0, 0, 0}, {9, 2147483646, 1}}),
            "{\"record\":3,\"step\":1,\"x\":0,\"y\":0,\"value\":0}\n"
            "{\"record\":3,\"step\":2,\"x\":9,\"y\":2147483646,\"value\":1}\n");
  EXPECT_EQ(ResultsHeader(TResultsForm::JsonLines), "");
}

TEST(ResultsAsTable, AlignsBothForms) {
  const std::string csv = "record,K1,strategy,status\n1,10,classic,0\n12,,classic,215\n";
  const std::string jsonl =
      "{\"record\":1,\"K1\":10,\"strategy\":\"classic\",\"status\":0}\n"
      "{\"record\":12, \"K1\":null,\"strategy\":\"classic\",\"status\":215}\n";
  const std::string table =
      "record  K1  strategy  status\n"
      "     1  10   classic       0\n"
      "    12   -   classic     215\n";
  EXPECT_TRUE(LooksLikeResults(csv));
  EXPECT_TRUE(LooksLikeResults(jsonl));
  EXPECT_FALSE(LooksLikeResults("\x94\xe3\xad\xaa"));
  EXPECT_EQ(ResultsAsTable(csv), table);
  EXPECT_EQ(ResultsAsTable(jsonl), table);
  // A line that is no flat object is shown as it is.
  EXPECT_EQ(ResultsAsTable("{\"a\":1}\n{broken\n"), "      a\n      1\n{broken\n");
}

// The table's rows apart: numbers that run together are split where the
// widths allow one reading, or where the report's other rows bound x and y.
TEST(ReportWithColumns, SplitsTheRowsThatRunTogether) {
  const std::string head = "Число вопросов: 5\n─\n      x      y     f(x,y)\n─\n";
  struct Case {
    const char* name;
    std::string rows, columns;
  } cases[] = {
      {"short numbers", "      0      0      0\n     12      3      1\n",
       " x  y  f(x,y)\n 0  0       0\n12  3       1\n"},
      {"a long y after a short x", "     121999999999      0\n",
       " x           y  f(x,y)\n12  1999999999       0\n"},
      {"bounded by the corners",
       "      0      0      0\n1999999999      0      1\n      01999999999      1\n19999999991999999999      0\n",
       "         x           y  f(x,y)\n         0           0       0\n1999999999           0       1\n"
       "         0  1999999999       1\n1999999999  1999999999       0\n"},
      {"seven digits each: one split", "12345671234567      0\n", "      x        y  f(x,y)\n1234567  1234567       0\n"},
      {"ambiguous", "123456781234567      0\n", "x  y  f(x,y)\n123456781234567      0 (?)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = head + c.rows + "Функция: 1x +1y ≤ 0\n";
    const std::string expected = "Число вопросов: 5\n─\n" + c.columns.substr(0, c.columns.find('\n') + 1) + "─\n" +
                                 c.columns.substr(c.columns.find('\n') + 1) + "Функция: 1x +1y ≤ 0\n";
    EXPECT_EQ(ReportWithColumns(text), expected);
  }
}

}  // namespace
