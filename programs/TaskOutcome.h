// What one record of probebatch came to, beside its report: the counts, the
// coefficients found and the questions the oracle answered, kept for the
// results file (programs/ResultsFile.h). Plain values, the same for both
// arithmetics of the batch: the coefficients as the report writes them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TQuestion {
  std::int64_t X = 0, Y = 0;
  int Value = 0;  // the function's value there: 0 or 1
};

struct TTaskOutcome {
  bool Complete = false;                // the task reached its report
  std::string FoundA, FoundB, FoundC;   // as in the report's first line
  unsigned Questions = 0;               // appeals ("Число вопросов")
  unsigned OracleQuestions = 0;         // of them answered by the oracle
  std::vector<TQuestion> Asked;         // the oracle's answers in order, as in the report's table
  // While the task runs: fills the fields above when its report has been
  // written (a run that stops while the result is shown has its report in
  // b2d_out.dat); false when it has not.
  std::function<bool(TTaskOutcome&)> FillIfReported;
};
