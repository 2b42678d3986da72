/*
 * Takes, compares and puts back a copy of the whole state from graph_detail::State(). Take copies
 * it into a shared read-only TState, IsNow compares every field but Dirty with the live state, and
 * Restore assigns the copy back and marks the surface for showing again.
 */
#include "graphics/graph_snapshot.h"

#include "graphics/graph_internal.h"

namespace {
bool SameLine(const LineSettingsType& A, const LineSettingsType& B) {
  return A.linestyle == B.linestyle && A.upattern == B.upattern && A.thickness == B.thickness;
}
bool SameFill(const FillSettingsType& A, const FillSettingsType& B) {
  return A.pattern == B.pattern && A.color == B.color;
}
bool SameText(const TextSettingsType& A, const TextSettingsType& B) {
  return A.font == B.font && A.direction == B.direction && A.charsize == B.charsize && A.horiz == B.horiz &&
         A.vert == B.vert;
}

// Every field of the state but Dirty (whether the window still has to show
// the surface); a field added to TState joins here.
bool SameState(const graph_detail::TState& A, const graph_detail::TState& B) {
  // Pixels comes last, so the surface is compared only when every setting already matches.
  return A.Open == B.Open && A.Result == B.Result && A.ResultDetail == B.ResultDetail && A.FontDir == B.FontDir &&
         A.VX1 == B.VX1 && A.VY1 == B.VY1 && A.VX2 == B.VX2 && A.VY2 == B.VY2 && A.Clip == B.Clip &&
         A.Color == B.Color && A.BkColor == B.BkColor && SameLine(A.Line, B.Line) && SameFill(A.Fill, B.Fill) &&
         SameText(A.Text, B.Text) && A.PenX == B.PenX && A.PenY == B.PenY && A.Pixels == B.Pixels;
}
}  // namespace

TGraphSnapshot TGraphSnapshot::Take() {
  TGraphSnapshot S;
  S.State_ = std::make_shared<const graph_detail::TState>(graph_detail::State());
  graph_detail::State().Pixels.SameAs(S.State_->Pixels);
  return S;
}

// A snapshot never taken holds no state and never equals the state now.
bool TGraphSnapshot::IsNow() const { return State_ && SameState(*State_, graph_detail::State()); }

void TGraphSnapshot::Restore() const {
  if (!State_) return;
  graph_detail::TState& S = graph_detail::State();
  S = *State_;
  // Set after the assignment, since the copy brings its own Dirty, which may be false.
  S.Dirty = true;
}
