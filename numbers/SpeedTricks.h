// Every speed trick of the code base that keeps a second code path, switched
// in one place. Each is on by default; off, the plain path runs, with the same
// results (the tests compare the two). A trick earns its place with a figure
// from a benchmark that switches it here, written at its field; one whose
// figure falls within the machine's noise (below about 1.05x) goes.
#pragma once

struct TSpeedTricks {
  // containers/Alloc: freed row buffers are kept on a free list per 16-byte
  // size class and handed out again (off: every block goes back to malloc;
  // without the pool compiled in, under AddressSanitizer, nothing changes).
  // Every function of 10 x 10 deciphered 1.49x faster (bench/tricks_bench 9
  // 10: the median of 9 rounds of time off / time on, 1.38x to 1.66x).
  bool AllocPool = true;
  // cones/Gauss: a row with 0 in the pivot column is left as it is instead
  // of being combined with the factors 1 and 0 and divided by 1. Every
  // function of 10 x 10 deciphered 1.06x faster (bench/tricks_bench 9 10,
  // 0.83x to 1.13x: near the noise, to be measured again when the
  // elimination changes).
  bool GaussSkipsZeros = true;
  // core/DecipheringAlg: each oracle answer is added to the skeleton there is
  // (the appended row of cones/OstowEngine) instead of recomputing it. Every
  // function of 10 x 10 deciphered 3.4x faster (bench/tricks_bench 9 10,
  // 2.4x to 4.1x); bench/decipher_bench prints it for every family.
  bool AppendAnswers = true;
  // core/ThresholdFunction: the true points of a deciphered function reduced
  // to the vertices of their hull only when something reads them, wherever a
  // bound shows that this cannot stop with 215 (grids up to about 12 x 12);
  // nothing the programs do reads them. Every function of 10 x 10
  // deciphered 1.24x faster (bench/tricks_bench 9 10, 1.14x to 1.28x).
  bool HullOnRead = true;
  // platform/raster: ellipses with radii up to 8 are drawn from a memo of
  // their shape. Grid dots (radius 1) 2.6x faster, rings 2.1x; markers of
  // radius 4 1.3x (discs) and 1.7x (rings) (bench/graph_bench).
  bool EllipseMemo = true;
  // platform/graph: text from cached per-glyph pixel masks, and thin solid
  // lines inside the clip box set straight into the surface (off: stroke by
  // stroke, cell by cell, every line pixel by pixel through the clipping
  // walk). Titles 9.5x faster in the stroked font and 7.4x in the bitmap
  // font, tick labels 18x and 8.1x (bench/graph_bench).
  bool DrawingShortcuts = true;
  // plot/GridCache: a task's grid drawn once per grid and window; the same
  // Grid call from the same state puts back the state it left. A record's
  // window on 100 x 100 (GraphInit, the grid, GraphDone) 13x faster
  // (bench/plot_bench, the median of 9 rounds); probebatch headless on 1,000
  // random 100 x 100 records 4.1x (bench/probebatch_bench --records-only
  // against a build without the cache). Peak memory +0.6 MiB.
  bool GridCache = true;
  // graphics/graph_window: under SDL_VIDEODRIVER=dummy the window opens
  // without SDL, which (with the display stack behind it) is then never
  // loaded, and nothing is drawn into it: no one can see that window or type
  // into it (off: SDL's own dummy driver opens a hidden window, which tests
  // type into through SDL's event queue, and the picture is drawn, for tests
  // that read its pixels). The start of probebatch with an empty b2d.dat 2.6x
  // less processor time (perf stat -r 40, 26 ms against 10 ms: 635 page
  // faults against 189).
  bool UnseenWithoutSdl = true;
};

namespace speed_detail {
inline TSpeedTricks g_tricks;
}  // namespace speed_detail

// The process's one set of switches.
inline TSpeedTricks& SpeedTricks() { return speed_detail::g_tricks; }

// Sets one trick for a scope and puts the old value back on every way out,
// an assertion that fails included (tests and benchmarks):
//   TScopedSpeedTrick plain(&TSpeedTricks::GridCache, false);
class TScopedSpeedTrick {
 public:
  TScopedSpeedTrick(bool TSpeedTricks::*Trick, bool On) : Trick_(Trick), Was_(SpeedTricks().*Trick) {
    SpeedTricks().*Trick = On;
  }
  TScopedSpeedTrick(const TScopedSpeedTrick&) = delete;
  TScopedSpeedTrick& operator=(const TScopedSpeedTrick&) = delete;
  ~TScopedSpeedTrick() { SpeedTricks().*Trick_ = Was_; }

 private:
  bool TSpeedTricks::*Trick_;
  bool Was_;
};
