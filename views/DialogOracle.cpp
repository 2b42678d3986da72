#include "views/DialogOracle.h"

#include <string>

#include "views/ViewHelpers.h"
#include "graphics/graph.h"  // the palette colours, the window's caption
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
  // On big grids the mark covers several grid points: the window's title
  // names the one asked, with the keys that answer.
  SetWindowCaption("question " + std::to_string(Kept.size() + 1) + ": point (" + std::to_string(P.X) + ", " +
                   std::to_string(P.Y) + ") \u2014 0/y/left: holds \u00b7 1/n/right: fails \u00b7 Backspace: undo");
  bool answer;
  for (;;) {
    TEvent E;
    WaitEvent(E);
    if (E.What == evLeftButton || E.What == evRightButton) {
      if (!graphview::InGridPicture(E.X, E.Y)) continue;
      answer = E.What == evLeftButton;
      break;
    }
    if (E.What != evKey) continue;
    if (E.Key == '0' || E.Key == 'Y' || E.Key == 'y') { answer = true; break; }
    if (E.Key == '1' || E.Key == 'N' || E.Key == 'n') { answer = false; break; }
    if (graphview::IsTakeBackKey(E.Key)) TakeBackLastAnswer();
  }
  SetWindowCaption("");
  Answered(P);
  Kept.push_back({P, answer});
  ++Replayed;
  return answer;
}

void TDialogOracle::TakeBackLastAnswer() {
  if (Kept.empty()) return;
  Kept.pop_back();
  throw TTakeBack{};
}
