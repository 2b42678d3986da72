#include "views/DialogOracle.h"

#include <string>

#include "views/ViewHelpers.h"
#include "platform/Terminal.h"
#include "platform/TerminalLines.h"
#include "graphics/graph.h"  // the palette colours, the window's caption
#include "graphics/input.h"
#include "plot/gl.h"

namespace {
// What an answered question leaves in the picture: the question in the title
// strip, and a black disc of radius 5 where its mark was (with what lay under
// it), the pen at the point, the colour white.
void Answered(TPoint P) {
  Move(P.X, P.Y);
  Color(Black);
  Point(5, true);
  Color(White);
}
}  // namespace

bool TDialogOracle::Answer(TPoint P) {
  Title("Enter the value (0, 1) of the function in the point");
  if (Replayed < Kept.size()) {
    // Given again: the picture as the question left it, without a wait.
    if (IsEqual(Kept[Replayed].Point, P)) {
      Answered(P);
      return Kept[Replayed++].Value;
    }
    Kept.resize(Replayed);
  }
  Move(P.X, P.Y);
  Color(LightBlue);
  Point(5, true);
  // Only what is typed once the question is in view answers it; a paste
  // answers nothing (graphics/input.h). The terminal reads key by key for
  // the whole question.
  DropTypedAhead();
  const TPasteMarks pasteMarks;
  const TKeyModeScope keyMode;
  // On big grids the mark covers several grid points: the window's title
  // names the one asked, with the keys that answer. Without a picture the
  // terminal asks.
  const std::string number = std::to_string(Kept.size() + 1);
  const std::string point = "(" + std::to_string(P.X) + ", " + std::to_string(P.Y) + ")";
  SetWindowCaption("question " + number + ": point " + point +
                   " \u2014 0/y/left: holds \u00b7 1/n/right: fails \u00b7 Backspace: undo");
  const bool onTerminal = QuestionsOnTerminal();
  if (onTerminal) TerminalPrompt("question " + number + ": point " + point + "? ");
  const bool answer = AwaitAnswer(onTerminal);
  if (onTerminal) TerminalAnswer(answer ? "0" : "1");
  SetWindowCaption("");
  Answered(P);
  Kept.push_back({P, answer});
  ++Replayed;
  return answer;
}

bool TDialogOracle::AwaitAnswer(bool OnTerminal) {
  for (;;) {
    TEvent E;
    WaitEvent(E);
    if (E.What == evLeftButton || E.What == evRightButton) {
      if (graphview::InGridPicture(E.X, E.Y)) return E.What == evLeftButton;
      continue;
    }
    if (E.What != evKey) continue;
    if (E.Key == '0' || E.Key == 'Y' || E.Key == 'y') return true;
    if (E.Key == '1' || E.Key == 'N' || E.Key == 'n') return false;
    if (graphview::IsTakeBackKey(E.Key) && !Kept.empty()) {
      if (OnTerminal) TerminalAnswer("undo: question " + std::to_string(Kept.size()) + " is asked again");
      TakeBackLastAnswer();
    }
  }
}

void TDialogOracle::TakeBackLastAnswer() {
  if (Kept.empty()) return;
  Kept.pop_back();
  throw TTakeBack{};
}
