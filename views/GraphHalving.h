// The halving strategy with a picture: the grid, every point the oracle
// answered marked with its answer (as the classic view does), the points the
// answers have decided dimmed, so that the points still open stand out and
// the space of questions is seen to shrink; no parallelogram. The title says
// how many functions are still possible. The end is the classic view's: the
// report and the found function between two waits for q.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Halving.h"
#include "views/DialogOracle.h"

class TGraphHalving : public THalving {
 public:
  // THalving's Init, then the grid window and the count in the title.
  void Init(std::int32_t X, std::int32_t Y, POracle AnOracle, PThresholdFunction AF, PText F);
  // Marks an answered point, dims the points that the answer decided, and
  // counts the functions left in the title.
  void OnAppeal(TPoint Point, bool TargetAppeal, bool Value) override;
  // As TGraphAlg::OnEnd.
  void OnEnd() override;

  bool ReportKeyGiven = false;  // as in TGraphAlg

 private:
  // Dims every grid point that the cone now decides and that is neither
  // dimmed already nor answered; then draws the answered points again over
  // the dimmed dots.
  void DimDecided();
  std::vector<char> Decided;  // per grid point x + K1 y: dimmed or answered
  struct TAnswered {
    TPoint Point;
    bool Value;
  };
  std::vector<TAnswered> Answered;
};
