// The oracle of probeview: it asks the person for the value at each queried
// point in the plot window, and keeps the answers so that the person can take
// them back.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/alg3.h"
#include "views/KeptAnswers.h"

// Thrown out of a run when the person takes an answer back; the task's runner
// (RunAnsweredTask, views/GraphAlg.h) catches it and runs the task again from the
// start. The strategy is deterministic: with the answers that stand given
// again, silently, it comes back to the question after them.
struct TTakeBack {};

class TDialogOracle : public TOracle {
 public:
  // While answers kept from an earlier run of the task are left, the next of
  // them, silently: nothing awaited, and the picture as the question would
  // have left it (the title, the black disc below; the strategy asks the same
  // points in the same order, and a point that differs drops the rest, which
  // are then asked again).
  // Otherwise shows the question, marks the point with a light-blue disc of
  // radius 5, names the question's number and the point in the window's
  // title and, with the keys, in the bottom strip, and waits for the answer:
  // "0", "Y", "y" or a left-button press give true (the value 0); "1", "N",
  // "n" or a right-button press give false (the value 1); a press counts only
  // inside the grid's picture (graphview::InGridPicture). Backspace (8, or
  // 127 from a terminal; Ctrl+Z in the window) takes the last answer back:
  // TTakeBack is thrown (when there is none to take back it is ignored).
  // The redo key (graphview::kRedoKey: Ctrl+Y, Ctrl+Shift+Z) gives the answer
  // last taken back at this point again. F1 or "?" shows the keys and what
  // the picture's marks mean until the next key. Everything else is ignored.
  // Then a black disc of radius 5 removes the mark; the pen stays at the
  // point and the colour is white again.
  bool Answer(TPoint Point) override;

  // Takes the last kept answer back (to be given again by the redo key) and
  // throws TTakeBack; returns (doing nothing) when no answer is kept.
  void TakeBackLastAnswer();
  // Before the task runs again: the kept answers are given from the first.
  void Rewind() { Replayed = 0; }
  // The answers that stand, in the order given.
  std::size_t AnswersKept() const { return Kept.size(); }
  const std::vector<TGivenAnswer>& Answers() const { return Kept; }
  // Answers of an earlier session (KeptAnswers.h), to be given silently
  // first, as after a Rewind.
  void Preload(std::vector<TGivenAnswer> Answers);
  // Called with the answers that stand each time they change (an answer
  // given or taken back), to keep them where a person's work survives the
  // program's end.
  std::function<void(const std::vector<TGivenAnswer>&)> OnAnswersChanged;
  // Called once the task's report is written: the answers need keeping no more.
  std::function<void()> OnReported;
  // The keys at "That's all", for the help page.
  static const std::vector<std::string>& EndKeys();

 private:
  void Changed() const;
  // The wait of Answer for the person's answer at <P>: the keys and presses
  // that answer, undo, redo and help.
  bool AwaitAnswer(TPoint P);
  std::vector<TGivenAnswer> Kept;
  std::size_t Replayed = 0;  // of Kept, given in the current run
  std::vector<TGivenAnswer> TakenBack;  // the last taken back at the end
};
using PDialogOracle = TDialogOracle*;
