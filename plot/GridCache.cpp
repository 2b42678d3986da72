#include "plot/GridCache.h"

#include <array>
#include <bit>
#include <cstddef>
#include <deque>

#include "platform/Signals.h"
#include "numbers/SpeedTricks.h"
#include "graphics/graph_snapshot.h"
#include "plot/gl.h"

namespace {

// Grid's arguments and module gl's variables, doubles by their bits (so that
// -0 and 0, which may print differently, stay apart).
struct TGridKey {
  std::array<std::uint64_t, 10> Reals{};
  std::array<std::int32_t, 10> Ints{};
  bool operator==(const TGridKey&) const = default;
};

// AxesColor: -1 for the grid alone, else the colour of the axes drawn over it.
TGridKey KeyNow(double XUs, double YUs, double XDelta, double YDelta, int AxesColor) {
  TGridKey K;
  const double Reals[] = {XUs, YUs, XDelta, YDelta, XFact, YFact, XMinus, XMaxus, YMinus, YMaxus};
  for (std::size_t i = 0; i < K.Reals.size(); ++i) K.Reals[i] = std::bit_cast<std::uint64_t>(Reals[i]);
  K.Ints = {XMargin, YMargin, ArrowLength, LegendHeight, MouseInstalled ? 1 : 0, XMax, YMax, GlTextSpX, GlTextSpY,
            AxesColor};
  return K;
}

struct TEntry {
  TGridKey Key;
  TGraphSnapshot Before, After;
};

// A few grids are kept, the last used first: each holds two copies of the
// 640 x 480 surface.
constexpr std::size_t kKept = 4;
std::deque<TEntry> g_entries;
std::uint64_t g_hits = 0;

void DrawGrid(double XUs, double YUs, double XDelta, double YDelta, int AxesColor) {
  Grid(XUs, YUs, XDelta, YDelta);
  if (AxesColor < 0) return;
  Color(static_cast<std::uint16_t>(AxesColor));
  Axis(XUs, YUs, XDelta, YDelta, 1, 1);
}

void Cached(double XUs, double YUs, double XDelta, double YDelta, int AxesColor) {
  if (!SpeedTricks().GridCache) {
    DrawGrid(XUs, YUs, XDelta, YDelta, AxesColor);
    return;
  }
  const TGridKey Key = KeyNow(XUs, YUs, XDelta, YDelta, AxesColor);
  for (auto It = g_entries.begin(); It != g_entries.end(); ++It) {
    if (!(It->Key == Key) || !It->Before.IsNow()) continue;
    // Grid looks for a pending interrupt while it draws; so does its copy.
    CheckInterrupt();
    It->After.Restore();
    ++g_hits;
    if (It != g_entries.begin()) {
      TEntry E = std::move(*It);
      g_entries.erase(It);
      g_entries.push_front(std::move(E));
    }
    return;
  }
  TEntry E{Key, TGraphSnapshot::Take(), {}};
  DrawGrid(XUs, YUs, XDelta, YDelta, AxesColor);
  // A Grid that changed module gl's variables could not be put back by the
  // graphics state alone: such a call is not kept.
  if (!(KeyNow(XUs, YUs, XDelta, YDelta, AxesColor) == Key)) return;
  E.After = TGraphSnapshot::Take();
  g_entries.push_front(std::move(E));
  if (g_entries.size() > kKept) g_entries.pop_back();
}

}  // namespace

void CachedGrid(double XUs, double YUs, double XDelta, double YDelta) { Cached(XUs, YUs, XDelta, YDelta, -1); }

void CachedGridUnderAxes(double XUs, double YUs, double XDelta, double YDelta, std::uint16_t AxesColor) {
  Cached(XUs, YUs, XDelta, YDelta, AxesColor);
}

namespace gridcache {
std::uint64_t Hits() { return g_hits; }
void Clear() { g_entries.clear(); }
}  // namespace gridcache
