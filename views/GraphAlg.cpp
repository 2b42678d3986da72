/*
 * Draws TAlg3's run in the plot window. Init opens the grid for each task and clears the per-run
 * flags, OnAppeal marks each exact query and stores it in the saved picture, and Parallehedron
 * outlines only the first parallelogram. OnEnd waits at "That's all" before the report and shows
 * the result. RunAnsweredTask repeats the whole task whenever the person takes an answer back.
 */
#include "views/GraphAlg.h"

#include <functional>
#include <optional>

#include "views/ViewHelpers.h"
#include "graphics/input.h"
#include "plot/SavedPicture.h"
#include "plot/gl.h"

PROBE_NUM_BEGIN

void TGraphAlg::Init(std::int32_t X, std::int32_t Y, POracle AnOracle, PThresholdFunction AF, PText F) {
  TAlg3::Init(X, Y, AnOracle, AF, F);
  // Reset on every Init, so a run repeated after a take-back outlines its first parallelogram
  // again.
  FirstParallehedron = true;
  ReportKeyGiven = false;
  graphview::OpenGridWindow(X, Y);
}

void TGraphAlg::OnAppeal(TPoint P, bool TargetAppeal, bool Value) {
  graphview::MoveToPoint(P);
  if (TargetAppeal) {
    Point(4, Value);
    ShownPicture().Answers.push_back({static_cast<double>(P.X), static_cast<double>(P.Y), Value});
  }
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

void TGraphAlg::OnEnd() {
#if defined(PROBE_WIDE)
  const std::function<void()> takeBack;  // the wide build serves probebatch alone: no person answers
#else
  // Without the person's oracle, takeBack stays empty and BeforeReport offers no take-back.
  auto* person = dynamic_cast<TDialogOracle*>(Oracle);
  const std::function<void()> takeBack =
      person != nullptr ? std::function<void()>([person] { person->TakeBackLastAnswer(); }) : nullptr;
#endif
  // The q wait is skipped when ReportKeyGiven was already set; a TTakeBack thrown from here leaves
  // before TAlg3::OnEnd writes anything.
  graphview::BeforeReport(takeBack, !ReportKeyGiven);
  ReportKeyGiven = true;
  TAlg3::OnEnd();
  graphview::ShowResult(*Func, HistoryFile,
                        "Total number of queries: " + Long2Str(TotalAppeals, 0) + "   Amount `exact' queris: " +
                            Long2Str(TargetAppeals, 0) + "     Press 'q'");
}

#if !defined(PROBE_WIDE)
void RunAnsweredTask(TGraphAlg& Alg, std::int32_t K1, std::int32_t K2, TDialogOracle& Oracle, PThresholdFunction AF,
                     PText F) {
  for (bool again = false;; again = true) {
    // Each pass gives the kept answers from the first one again.
    Oracle.Rewind();
    // The same task again: what the person typed after the Backspace goes on to it.
    std::optional<TKeepTypedKeys> keep;
    // Only on repeated passes, so keys typed after the Backspace carry over.
    if (again) keep.emplace();
    try {
      Alg.Init(K1, K2, &Oracle, AF, F);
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
