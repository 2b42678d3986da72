// The third algorithm with a picture: the grid in the plot window, every
// point the oracle answered marked with its answer, the first parallelogram
// outlined, and at the end the found function (boundary line, inequality,
// the points that determine it) between two waits for the key q.
#pragma once

#include <cstdint>

#include "core/Alg3Module.h"
#if !defined(PROBE_WIDE)
#include "views/DialogOracle.h"  // the person's oracle; probebatch --wide has none
#endif

PROBE_NUM_BEGIN

class TGraphAlg : public TAlg3 {
 public:
  // Initialises the algorithm for a K1 = X by K2 = Y grid and opens the plot
  // window on the world rectangle [0, X - 1] x [0, Y - 1] with the grid, its
  // axes and the right and top sides of its frame. Called once per task.
  void Init(std::int32_t X, std::int32_t Y, POracle AnOracle, PThresholdFunction AF, PText F);

  // Marks a point the oracle answered: a white disc of radius 4 for the value
  // 0, a white ring for the value 1. Values that followed from the cone are
  // not marked.
  void OnAppeal(TPoint Point, bool TargetAppeal, bool Value) override;
  // "That's all", wait for q, the report, the result picture, wait for q, the
  // window closes. When the oracle is the person's (TDialogOracle), Backspace
  // at "That's all" takes the last answer back (TTakeBack, before anything of
  // the report is written).
  void OnEnd() override;
  // Outlines the first parallelogram of the run, then takes the step.
  void Parallehedron(TPoint& R0, TPoint& R1, TPoint& R2, TPoint& R3, bool& AlgDone) override;

  bool FirstParallehedron = false;  // true until the first parallelogram is drawn
  // True once q has been pressed at "That's all"; Init clears it. A driver
  // that deciphers a task again (probebatch --wide after an overflow) sets it
  // before Run when the first try had passed that wait, so that the report
  // follows without asking for the same key twice.
  bool ReportKeyGiven = false;
};
using PGraphAlg = TGraphAlg*;

#if !defined(PROBE_WIDE)
// One task of probeview: Init, Run and Done of <Alg> on the K1 by K2 grid
// with the person's oracle. Each time the person takes an answer back the
// task runs again from the start with the answers that stand (the oracle
// gives them silently, and keys typed meanwhile are kept), and asks again
// from there: its report and its picture hold only the answers that stand.
void RunAnsweredTask(TGraphAlg& Alg, std::int32_t K1, std::int32_t K2, TDialogOracle& Oracle, PThresholdFunction AF,
                     PText F);
#endif

PROBE_NUM_END
