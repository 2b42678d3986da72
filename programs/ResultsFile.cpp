/*
 * Writes probebatch's --results files: one row per record, plus the oracle's questions one per
 * row, as CSV or as JSON Lines. Free functions build the headers and lines. TResultsFiles owns the
 * two files and is used in this order: Open checks and opens them, Start empties them and writes
 * the headers, and then for each record BeginRecord, SetInput and EndRecord, with outcome_ filled
 * in between, followed by Close at the end. A record still pending when the run stops is written
 * by OnStop, which is registered once with AtRunErrorExit and finds the object through g_live.
 */
#include "programs/ResultsFile.h"

#include <sys/stat.h>

#include "platform/RunError.h"

namespace {

// The order here must match the values array and the quoted array in ResultLine; changing one
// means changing all three.
constexpr const char* kColumns[] = {"record", "K1", "K2", "A", "B", "C", "found_A", "found_B", "found_C",
                                    "questions", "oracle_questions", "strategy", "status"};
constexpr const char* kQuestionColumns[] = {"record", "step", "x", "y", "value"};

bool EndsWith(const std::string& Text, const std::string& End) {
  return Text.size() >= End.size() && Text.compare(Text.size() - End.size(), End.size(), End) == 0;
}

// A line of either form from its columns' names and values (numbers as
// decimal text, "" for a value not known; <Quoted> marks the text values).
template <std::size_t N>
std::string Line(TResultsForm Form, const char* const (&Names)[N], const std::string (&Values)[N],
                 const bool (&Quoted)[N]) {
  std::string out;
  for (std::size_t i = 0; i < N; ++i) {
    if (Form == TResultsForm::Csv) {
      if (i > 0) out += ',';
      // CSV values are written bare, with no quoting or escaping.
      out += Values[i];  // numbers and plain words only: nothing to quote
      continue;
    }
    out += i == 0 ? "{\"" : ",\"";
    out += Names[i];
    out += "\":";
    // A value that is not known becomes JSON null, for example found_A for a record that never
    // completed.
    if (Values[i].empty()) {
      out += "null";
    } else {
      out += Quoted[i] ? "\"" + Values[i] + "\"" : Values[i];
    }
  }
  out += Form == TResultsForm::Csv ? "\n" : "}\n";
  return out;
}

TResultsFiles* g_live = nullptr;  // the files of the run, for the stop hook

}  // namespace

bool ResultsFormOf(const std::string& Path, TResultsForm& Form) {
  // With no '/', find_last_of gives npos, and npos + 1 wraps to 0, so base is the whole path. The
  // length checks mean a name made only of ".csv" or ".jsonl" is refused.
  const std::string base = Path.substr(Path.find_last_of('/') + 1);
  if (EndsWith(base, ".csv") && base.size() > 4) {
    Form = TResultsForm::Csv;
    return true;
  }
  if (EndsWith(base, ".jsonl") && base.size() > 6) {
    Form = TResultsForm::JsonLines;
    return true;
  }
  return false;
}

std::string QuestionsFileName(const std::string& Path) {
  const std::size_t dot = Path.find_last_of('.');
  const std::size_t slash = Path.find_last_of('/');
  // A dot inside a folder name is ignored: "out/run.d/res" gives "out/run.d/res-questions", while
  // "res.csv" gives "res-questions.csv".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return Path + "-questions";
  return Path.substr(0, dot) + "-questions" + Path.substr(dot);
}

std::string ResultsHeader(TResultsForm Form) {
  // JSON Lines names each value on every line, so that form has no header.
  if (Form != TResultsForm::Csv) return "";
  std::string out;
  for (const char* name : kColumns) out += std::string(out.empty() ? "" : ",") + name;
  return out + "\n";
}

std::string QuestionsHeader(TResultsForm Form) {
  if (Form != TResultsForm::Csv) return "";
  return "record,step,x,y,value\n";
}

std::string ResultLine(TResultsForm Form, const TResultRow& Row) {
  // The input columns are left empty when no record was read for this row, for example when a run
  // stops before reading one.
  const auto input = [&Row](std::int32_t V) { return Row.HasInput ? std::to_string(V) : std::string(); };
  // The found values and the question counts are written only for a complete outcome; otherwise
  // they are left unknown.
  const TTaskOutcome* done = Row.Outcome != nullptr && Row.Outcome->Complete ? Row.Outcome : nullptr;
  const std::string values[] = {std::to_string(Row.Record),
                                input(Row.Input.K1),
                                input(Row.Input.K2),
                                input(Row.Input.A),
                                input(Row.Input.B),
                                input(Row.Input.C),
                                done ? done->FoundA : "",
                                done ? done->FoundB : "",
                                done ? done->FoundC : "",
                                done ? std::to_string(done->Questions) : "",
                                done ? std::to_string(done->OracleQuestions) : "",
                                Row.Strategy,
                                std::to_string(Row.Status)};
  static constexpr bool quoted[] = {false, false, false, false, false, false, false,
                                    false, false, false, false, true,  false};
  return Line(Form, kColumns, values, quoted);
}

std::string QuestionLines(TResultsForm Form, int Record, const std::vector<TQuestion>& Asked) {
  static constexpr bool quoted[] = {false, false, false, false, false};
  std::string out;
  int step = 0;
  for (const TQuestion& q : Asked) {
    const std::string values[] = {std::to_string(Record), std::to_string(++step), std::to_string(q.X),
                                  std::to_string(q.Y), std::to_string(q.Value)};
    out += Line(Form, kQuestionColumns, values, quoted);
  }
  return out;
}

TResultsFiles::TResultsFiles(std::string Path, TResultsForm Form, std::string Strategy)
    : path_(std::move(Path)), questionsPath_(QuestionsFileName(path_)), form_(Form), strategy_(std::move(Strategy)) {
  // A function-local static registers OnStop just once, however many TResultsFiles objects are
  // constructed.
  static const bool hooked = [] {
    AtRunErrorExit(&TResultsFiles::OnStop);
    return true;
  }();
  (void)hooked;
  // g_live points to the object constructed last; the destructor clears it only while it still
  // points to that object.
  g_live = this;
}

TResultsFiles::~TResultsFiles() {
  if (g_live == this) g_live = nullptr;
}

void TResultsFiles::Open(const TFileId& Input, const std::string& Output) {
  for (const auto& [file, name] : {std::pair<TText*, const std::string*>{&rows_, &path_}, {&questions_, &questionsPath_}}) {
    // b2d_out.dat is open and locked by this process, whose own locks never
    // stand in its way: the file is told apart by its identity.
    struct stat mine {}, out {};
    // Compares device and inode, so another path to the output, such as "./b2d_out.dat" or a hard
    // link, is caught too. When the results file does not exist yet, stat fails and the check is
    // skipped.
    if (::stat(name->c_str(), &mine) == 0 && ::stat(Output.c_str(), &out) == 0 && mine.st_dev == out.st_dev &&
        mine.st_ino == out.st_ino) {
      RunError(rt::kNotForOutput, *name + " is " + Output + " itself; nothing was changed");
    }
    std::string why;
    if (const int err = file->OpenForRewrite(*name, &Input, &why, true); err != 0) {
      // A lock held by another run gets its own message, which includes what <why> says about the
      // holder.
      if (err == rt::kFileInUse) RunError(err, *name + " is being written by another run (" + why + "); nothing was changed");
      RunError(err, "cannot create " + *name + ": " + why);
    }
  }
}

void TResultsFiles::Start() {
  for (const auto& [file, name] : {std::pair<TText*, const std::string*>{&rows_, &path_}, {&questions_, &questionsPath_}}) {
    std::string why;
    // Open only opens the files; emptying them waits until this point, so a refusal in Open leaves
    // both files as they were.
    if (const int err = file->EmptyFile(&why); err != 0) RunError(err, "cannot create " + *name + ": " + why);
  }
  rows_.Write(ResultsHeader(form_));
  questions_.Write(QuestionsHeader(form_));
  rows_.Commit();
  questions_.Commit();
}

void TResultsFiles::BeginRecord(int No) {
  pending_ = true;
  // Resets the row and the outcome so nothing from the previous record is carried into this one.
  row_ = TResultRow{};
  row_.Record = No;
  outcome_ = TTaskOutcome{};
}

void TResultsFiles::SetInput(const TB2dRecord& R) {
  row_.HasInput = true;
  row_.Input = R;
}

void TResultsFiles::EndRecord() {
  // Writes nothing once OnStop has already written the record; a record ended normally gets status
  // 0.
  if (!pending_) return;
  WriteRecord(0, false);
}

void TResultsFiles::WriteRecord(int Status, bool Stopping) {
  pending_ = false;  // a write that fails stops the run without a second try
  row_.Status = Status;
  row_.Strategy = strategy_;
  // A failed write cuts b2d_out.dat back to the last complete report: the
  // record's own is not there.
  row_.Outcome = outcome_.Complete && Status != rt::kWriteError ? &outcome_ : nullptr;
  const std::string line = ResultLine(form_, row_), asked = QuestionLines(form_, row_.Record, outcome_.Asked);
  // On the way out, TryWrite is used and nothing is committed, so a failure here is not turned
  // into a second error.
  if (Stopping) {
    // The program is ending: whatever fails now is not reported again.
    rows_.TryWrite(line);
    questions_.TryWrite(asked);
    return;
  }
  rows_.Write(line);
  questions_.Write(asked);
  rows_.Commit();
  questions_.Commit();
}

void TResultsFiles::Close() {
  rows_.Close();
  questions_.Close();
}

void TResultsFiles::OnStop() {
  // Does nothing when no object is live, no record is pending, or the rows file is not open, that
  // is before Open or after Close.
  if (g_live == nullptr || !g_live->pending_ || !g_live->rows_.IsOpen()) return;
  TTaskOutcome& outcome = g_live->outcome_;
  // An incomplete outcome gets a chance to be filled in from the report already written; whether
  // that succeeds is ignored, and the row is written either way.
  if (!outcome.Complete && outcome.FillIfReported) (void)outcome.FillIfReported(outcome);
  // StopStatus supplies the status column, giving the exit status for the record at which the run
  // stopped.
  g_live->WriteRecord(StopStatus(), true);
}
