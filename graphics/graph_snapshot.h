// A copy of the graphics library's whole drawing state: the surface and every
// setting that drawing reads or changes (viewport, clipping, colours, line,
// fill and text settings, the pen, the pending GraphResult). For a picture
// that is drawn once and put back wherever the same drawing would repeat it.
#pragma once

#include <memory>

namespace graph_detail {
struct TState;
}

class TGraphSnapshot {
 public:
  // The state now.
  static TGraphSnapshot Take();
  // True when the state now equals this copy, the surface byte for byte.
  [[nodiscard]] bool IsNow() const;
  // Makes the state this copy; the surface counts as changed (shown again at
  // the next PresentSurface).
  void Restore() const;

 private:
  std::shared_ptr<const graph_detail::TState> State_;
};
