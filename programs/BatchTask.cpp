#include "programs/BatchTask.h"

#include "core/Oracle.h"
#include "core/ThresholdFunction.h"
#include "numbers/NumText.h"
#include "views/GraphAlg.h"

PROBE_NUM_BEGIN

namespace {
// The algorithm object of the batch, initialised anew for every task.
TGraphAlg Alg;

// Ends the task however it ends: Alg lets go of its matrices and of the
// function, which the caller destroys after it, and tells whether the
// report's key was given.
class TTaskEnd {
 public:
  explicit TTaskEnd(bool& ReportKeyGiven) : reportKeyGiven_(ReportKeyGiven) {}
  ~TTaskEnd() {
    reportKeyGiven_ = Alg.ReportKeyGiven;
    Alg.Done();
  }
  TTaskEnd(const TTaskEnd&) = delete;
  TTaskEnd& operator=(const TTaskEnd&) = delete;

 private:
  bool& reportKeyGiven_;
};

// The record's oracle, noting each answer it gives in the outcome: the
// oracle is asked exactly for the report's table rows, in their order.
class TNotingOracle : public TOracle {
 public:
  TNotingOracle(TOracle& Inner, TTaskOutcome* Outcome) : inner_(Inner), outcome_(Outcome) {}
  bool Answer(TPoint Point) override {
    const bool value = inner_.Answer(Point);
    if (outcome_ != nullptr) {
      outcome_->Asked.push_back({static_cast<std::int64_t>(Point.X), static_cast<std::int64_t>(Point.Y), value ? 0 : 1});
    }
    return value;
  }

 private:
  TOracle& inner_;
  TTaskOutcome* outcome_;
};

// The report's figures, once the task has written it.
void NoteEnd(TTaskOutcome* Outcome, const TDecipheringAlg& Done, const TThresholdFunction& Found) {
  if (Outcome == nullptr) return;
  Outcome->FillIfReported = nullptr;
  Outcome->Complete = true;
  Outcome->FoundA = Long2Str(Found.A, 0);
  Outcome->FoundB = Long2Str(Found.B, 0);
  Outcome->FoundC = Long2Str(Found.C, 0);
  Outcome->Questions = Done.TotalAppeals;
  Outcome->OracleQuestions = Done.TargetAppeals;
}
// While the view's task runs, the outcome can tell whether the report has
// been written: OnEnd has passed the wait for q at "That's all" and freed
// the list of questions, which it does right after the report.
class TOutcomeScope {
 public:
  TOutcomeScope(TTaskOutcome* Outcome, const TThresholdFunction& Found) : outcome_(Outcome) {
    if (outcome_ == nullptr) return;
    outcome_->FillIfReported = [&Found](TTaskOutcome& O) {
      if (!Alg.ReportKeyGiven || Alg.QueriesList) return false;
      NoteEnd(&O, Alg, Found);
      return true;
    };
  }
  ~TOutcomeScope() {
    if (outcome_ != nullptr) outcome_->FillIfReported = nullptr;
  }
  TOutcomeScope(const TOutcomeScope&) = delete;
  TOutcomeScope& operator=(const TOutcomeScope&) = delete;

 private:
  TTaskOutcome* outcome_;
};
}  // namespace

void RunBatchTask(const TB2dRecord& R, PText History, bool& ReportKeyGiven, bool WithWindow, TTaskOutcome* Outcome) {
  TABCOracle Coefficients(R.A, R.B, R.C);
  if (Outcome != nullptr) *Outcome = TTaskOutcome{};
  // Without an outcome the record's own oracle answers, as it always has.
  TNotingOracle noting(Coefficients, Outcome);
  TOracle& Oracle = Outcome != nullptr ? static_cast<TOracle&>(noting) : Coefficients;
  TThresholdFunction TargetFunction;
  if (!WithWindow) {
    TAlg3 alone;
    alone.Init(R.K1, R.K2, &Oracle, &TargetFunction, History);
    (void)alone.Run();
    NoteEnd(Outcome, alone, TargetFunction);
    alone.Done();
    return;
  }
  Alg.Init(R.K1, R.K2, &Oracle, &TargetFunction, History);
  Alg.ReportKeyGiven = ReportKeyGiven;
  const TTaskEnd end(ReportKeyGiven);
  const TOutcomeScope scope(Outcome, TargetFunction);
  (void)Alg.Run();
  NoteEnd(Outcome, Alg, TargetFunction);
}

PROBE_NUM_END
