#include "views/GraphAlg.h"

#include <functional>
#include <optional>

#include "views/ViewHelpers.h"
#if !defined(PROBE_WIDE)
#include "core/Halving.h"  // HalvingFits: the grids whose functions are counted
#endif
#include "graphics/input.h"
#include "plot/gl.h"

PROBE_NUM_BEGIN

void TGraphAlg::Init(std::int32_t X, std::int32_t Y, POracle AnOracle, PThresholdFunction AF, PText F) {
  TAlg3::Init(X, Y, AnOracle, AF, F);
  FirstParallehedron = true;
  ReportKeyGiven = false;
  graphview::OpenGridWindow(X, Y);
#if !defined(PROBE_WIDE)
  Progress.reset();
  if (ShowProgress && HalvingFits(X, Y)) {
    Progress = std::make_unique<TVersionSpace>(X, Y);
    graphview::ShowFunctionsLeft(Progress->Count());
  }
#endif
}

void TGraphAlg::OnAppeal(TPoint P, bool TargetAppeal, bool Value) {
  graphview::MoveToPoint(P);
  if (TargetAppeal) Point(4, Value);
#if !defined(PROBE_WIDE)
  if (TargetAppeal && Progress) {
    Progress->Answer(static_cast<std::int32_t>(P.X), static_cast<std::int32_t>(P.Y), Value);
    graphview::ShowFunctionsLeft(Progress->Count());
  }
#endif
}

void TGraphAlg::Parallehedron(TPoint& R0, TPoint& R1, TPoint& R2, TPoint& R3, bool& AlgDone) {
  if (FirstParallehedron) {
    graphview::MoveToPoint(R0);
    graphview::DrawToPoint(R1);
    graphview::DrawToPoint(R2);
    graphview::DrawToPoint(R3);
    graphview::DrawToPoint(R0);
    FirstParallehedron = false;
  }
  TAlg3::Parallehedron(R0, R1, R2, R3, AlgDone);
}

void EndWithPicture(TDecipheringAlg& Alg, bool& ReportKeyGiven, const std::function<void()>& BaseOnEnd) {
#if defined(PROBE_WIDE)
  const std::function<void()> takeBack;  // the wide build serves probebatch alone: no person answers
#else
  auto* person = dynamic_cast<TDialogOracle*>(Alg.Oracle);
  const std::function<void()> takeBack =
      person != nullptr ? std::function<void()>([person] { person->TakeBackLastAnswer(); }) : nullptr;
#endif
  graphview::BeforeReport(takeBack, !ReportKeyGiven);
  ReportKeyGiven = true;
  BaseOnEnd();
  graphview::ShowResult(*Alg.Func, Alg.HistoryFile,
                        "Total number of queries: " + Long2Str(Alg.TotalAppeals, 0) + "   Amount `exact' queris: " +
                            Long2Str(Alg.TargetAppeals, 0) + "     Press 'q'");
}

void TGraphAlg::OnEnd() {
  EndWithPicture(*this, ReportKeyGiven, [this] { TAlg3::OnEnd(); });
}

#if !defined(PROBE_WIDE)
void RunAnsweredTask(TGraphAlg& Alg, std::int32_t K1, std::int32_t K2, TDialogOracle& Oracle, PThresholdFunction AF,
                     PText F) {
  RunAnsweredTask(Alg, [&] { Alg.Init(K1, K2, &Oracle, AF, F); }, Oracle);
}

void RunAnsweredTask(TDecipheringAlg& Alg, const std::function<void()>& Init, TDialogOracle& Oracle) {
  for (bool again = false;; again = true) {
    Oracle.Rewind();
    // The same task again: what the person typed after the Backspace goes on to it.
    std::optional<TKeepTypedKeys> keep;
    if (again) keep.emplace();
    try {
      Init();
      (void)Alg.Run();
      Alg.Done();
      return;
    } catch (const TTakeBack&) {
      // Thrown before anything of the report was written: the run is dropped whole.
      Alg.Done();
    }
  }
}
#endif

PROBE_NUM_END
