#include "programs/BatchTask.h"

#include "core/Oracle.h"
#include "core/ThresholdFunction.h"
#include "graphics/graph_display.h"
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
}  // namespace

void RunBatchTask(const TB2dRecord& R, PText History, bool& ReportKeyGiven, bool WithWindow) {
  TABCOracle Oracle(R.A, R.B, R.C);
  TThresholdFunction TargetFunction;
  if (!WithWindow) {
    TAlg3 alone;
    alone.Init(R.K1, R.K2, &Oracle, &TargetFunction, History);
    (void)alone.Run();
    alone.Done();
    return;
  }
  // The title counts the functions still possible where a person sees it.
  Alg.ShowProgress = GraphWindowIsSeen();
  Alg.Init(R.K1, R.K2, &Oracle, &TargetFunction, History);
  Alg.ReportKeyGiven = ReportKeyGiven;
  const TTaskEnd end(ReportKeyGiven);
  (void)Alg.Run();
}

PROBE_NUM_END
