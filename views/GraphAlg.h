// The third algorithm with a picture: the grid in the plot window, every
// point the oracle answered marked with its answer, the first parallelogram
// outlined, and at the end the found function (boundary line, inequality,
// the points that determine it) between two waits for the key q.
#pragma once

#include <cstdint>

#include <functional>
#include <memory>

#include "core/alg3.h"
#if !defined(PROBE_WIDE)
#include "core/VersionSpace.h"
#include "views/DialogOracle.h"  // the person's oracle; probebatch --wide has none
#endif

PROBE_NUM_BEGIN

class TGraphAlg : public TAlg3 {
 public:
  // Initialises the algorithm for a K1 = X by K2 = Y grid and opens the plot
  // window on the world rectangle [0, X - 1] x [0, Y - 1] with the grid, its
  // axes and the right and top sides of its frame. Called once per task.
  // With ShowProgress (and a grid within HalvingFits, core/Halving.h) the
  // window's title says how many functions are still possible, from the
  // start and after every answer.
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
  // Whether the title counts the functions still possible (probeview: yes;
  // probebatch: when the window is seen). The picture and the report are
  // the same either way.
  bool ShowProgress = true;

#if !defined(PROBE_WIDE)
 private:
  std::unique_ptr<TVersionSpace> Progress;  // the functions still possible, while counted
#endif
};
using PGraphAlg = TGraphAlg*;

// The end of a task with a picture, for either strategy's view: "That's
// all" and the wait for q (Backspace takes the last answer back when the
// oracle is the person's), then <BaseOnEnd> (the framework's OnEnd: the
// report), the result picture, the wait for q. ReportKeyGiven as in TGraphAlg.
void EndWithPicture(TDecipheringAlg& Alg, bool& ReportKeyGiven, const std::function<void()>& BaseOnEnd);

#if !defined(PROBE_WIDE)
// One task of probeview: Init, Run and Done of <Alg> on the K1 by K2 grid
// with the person's oracle. Each time the person takes an answer back the
// task runs again from the start with the answers that stand (the oracle
// gives them silently, and keys typed meanwhile are kept), and asks again
// from there: its report and its picture hold only the answers that stand.
void RunAnsweredTask(TGraphAlg& Alg, std::int32_t K1, std::int32_t K2, TDialogOracle& Oracle, PThresholdFunction AF,
                     PText F);
// The same for any strategy's view: <Init> initialises <Alg> for the task.
void RunAnsweredTask(TDecipheringAlg& Alg, const std::function<void()>& Init, TDialogOracle& Oracle);
#endif

PROBE_NUM_END
