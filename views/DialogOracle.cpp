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

std::string PointText(TPoint P) { return "point (" + std::to_string(P.X) + ", " + std::to_string(P.Y) + ")"; }

// The keys that answer, in the bottom strip and on the help page.
const std::vector<std::string> kQuestionKeys = {
    "0, y, left click     the inequality holds at the point (value 0)",
    "1, n, right click    it fails there (value 1)",
    "Backspace, Ctrl+Z    take the last answer back; Ctrl+Y gives it again",
    "q                    at \"That's all\": the result; then: the next size",
    "Ctrl+C               at the result: copy the function",
    "close, Ctrl+Q        end; the answers stay kept in probeview.answers",
};
}  // namespace

const std::vector<std::string>& TDialogOracle::EndKeys() { return kQuestionKeys; }

void TDialogOracle::Changed() const {
  if (OnAnswersChanged) OnAnswersChanged(Kept);
}

void TDialogOracle::Preload(std::vector<TGivenAnswer> Answers) {
  Kept = std::move(Answers);
  Replayed = 0;
  TakenBack.clear();
}

bool TDialogOracle::Answer(TPoint P) {
  Title("Enter the value (0, 1) of the function in the point");
  if (Replayed < Kept.size()) {
    // Given again: the picture as the question left it, without a wait.
    if (IsEqual(Kept[Replayed].Point, P)) {
      Answered(P);
      return Kept[Replayed++].Value;
    }
    Kept.resize(Replayed);
    Changed();
  }
  Move(P.X, P.Y);
  Color(LightBlue);
  Point(5, true);
  Color(White);
  // On big grids the mark covers several grid points: the window names the
  // one asked, in its title and in its bottom strip with the keys.
  const std::string question = "question " + std::to_string(Kept.size() + 1) + ": " + PointText(P);
  SetWindowCaption(question + " \u2014 0: holds \u00b7 1: fails \u00b7 F1: keys");
  TitleBottom("Q" + question.substr(1) + "    0 / left: holds    1 / right: fails    F1: keys");
  const bool answer = AwaitAnswer(P);
  // What was taken back stays to be given again only while the answers
  // retrace it.
  if (!TakenBack.empty()) {
    if (IsEqual(TakenBack.back().Point, P) && TakenBack.back().Value == answer)
      TakenBack.pop_back();
    else
      TakenBack.clear();
  }
  SetWindowCaption("");
  // The bottom strip as before the question: an answer given again silently
  // leaves the same picture.
  TitleBottom("");
  Answered(P);
  Kept.push_back({P, answer});
  ++Replayed;
  Changed();
  return answer;
}

bool TDialogOracle::AwaitAnswer(TPoint P) {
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
    if (E.Key == graphview::kRedoKey && !TakenBack.empty() && IsEqual(TakenBack.back().Point, P))
      return TakenBack.back().Value;
    if (graphview::IsHelpKey(E.Key)) graphview::ShowHelp(kQuestionKeys);
    if (E.Key == graphview::kActivationKey) graphview::NoteActivationClick();
    if (graphview::IsTakeBackKey(E.Key)) TakeBackLastAnswer();
  }
}

void TDialogOracle::TakeBackLastAnswer() {
  if (Kept.empty()) return;
  TakenBack.push_back(Kept.back());
  Kept.pop_back();
  Changed();
  throw TTakeBack{};
}
