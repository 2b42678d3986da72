// probebatch --results FILE: one row per record of b2d.dat, in a form that
// tables and data-frame libraries read with no options, beside the reports of
// b2d_out.dat (which stay exactly as they are).
//
// FILE's extension chooses the form: ".csv" comma-separated values with a
// header line, ".jsonl" JSON Lines (one object per line). The columns, or
// keys, in this order:
//   record            the record's number in b2d.dat, from 1
//   K1, K2, A, B, C   the record as read
//   found_A, found_B, found_C
//                     the function found, as the report's first line gives it
//   questions         the appeals, as the report's "Число вопросов"
//   oracle_questions  of them answered by the oracle, as "Из них `точных'"
//   strategy          the query strategy ("classic")
//   status            0 for a record whose run went on to the next; otherwise
//                     the program's exit status, for the record at which the
//                     run stopped (106 a field that is no 32-bit integer,
//                     215 an overflow, 255 the window closed, ...)
// A value not known (the found function of a record that stopped before its
// report, the fields of a record that could not be read) is empty in CSV and
// null in JSON. Lines end with LF; the text is ASCII.
//
// The questions themselves go to a second file in long form, one row per
// question the oracle answered, in the report's table order: record, step
// (from 1), x, y, value. Its name is FILE with "-questions" before the
// extension (results.csv: results-questions.csv), its form FILE's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/TextFile.h"
#include "programs/B2dFile.h"
#include "programs/TaskOutcome.h"

enum class TResultsForm { Csv, JsonLines };

// The form FILE's extension asks for; false for any other extension.
[[nodiscard]] bool ResultsFormOf(const std::string& Path, TResultsForm& Form);
// The name of the questions file beside FILE.
std::string QuestionsFileName(const std::string& Path);

// One row of the results file.
struct TResultRow {
  int Record = 0;
  bool HasInput = false;  // K1 .. C read
  TB2dRecord Input;
  const TTaskOutcome* Outcome = nullptr;  // found_* and the counts when complete
  std::string Strategy;
  int Status = 0;
};
// The lines of the two files: the header (CSV only; "" for JSON Lines), a
// row, and the rows of the questions of a record. Each line ends with LF.
std::string ResultsHeader(TResultsForm Form);
std::string QuestionsHeader(TResultsForm Form);
std::string ResultLine(TResultsForm Form, const TResultRow& Row);
std::string QuestionLines(TResultsForm Form, int Record, const std::vector<TQuestion>& Asked);

// The two files of one run. Opened with the care of b2d_out.dat: never the
// input file, never b2d_out.dat, locked against a second run, never through
// a symbolic link, emptied only once the input has begun. The record at which
// the run stops (any run-time error or halt) gets its row with that status
// before the files are closed.
class TResultsFiles {
 public:
  TResultsFiles(std::string Path, TResultsForm Form, std::string Strategy);
  ~TResultsFiles();
  TResultsFiles(const TResultsFiles&) = delete;
  TResultsFiles& operator=(const TResultsFiles&) = delete;

  // Opens both files (stops the program with the I/O error code when one
  // cannot be opened; nothing is changed then). <Input> is b2d.dat's file,
  // <Output> the name of b2d_out.dat.
  void Open(const TFileId& Input, const std::string& Output);
  // Empties them and writes the headers.
  void Start();
  // The record <No> is being read; then its fields.
  void BeginRecord(int No);
  void SetInput(const TB2dRecord& R);
  // Where the task notes its outcome.
  TTaskOutcome* Outcome() { return &outcome_; }
  // The record is done and the run goes on: its rows with status 0.
  void EndRecord();
  void Close();

 private:
  void WriteRecord(int Status, bool Stopping);
  static void OnStop();

  std::string path_, questionsPath_;
  TResultsForm form_;
  std::string strategy_;
  TText rows_, questions_;
  bool pending_ = false;  // a record begun and not yet written
  TResultRow row_;
  TTaskOutcome outcome_;
};
