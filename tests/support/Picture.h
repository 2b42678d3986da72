// Helpers for tests that look at the picture on the graphics surface: a
// copy of the surface, pixel tests around world points, and the essential
// points of a threshold function found by brute force (independently of the
// cone code).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A copy of the 640 x 480 surface (palette indices). The surface stays
// readable after the window closes, until the next one opens.
struct TSurfaceCopy {
  std::vector<std::uint8_t> Px;
  int At(int x, int y) const;
  // Rows y0 .. y1 (inclusive), whole width.
  std::vector<std::uint8_t> Rows(int y0, int y1) const;
};
TSurfaceCopy GrabSurface();

// The number of pixels of <Color> in the square of half-side <R> around (x, y).
int CountAround(const TSurfaceCopy& S, int x, int y, int R, int Color);
// The number of pixels of <Color> on the whole surface.
int CountColor(const TSurfaceCopy& S, int Color);

// Renders <TopText> and <BottomText> with the plot layer's Title and
// TitleBottom in a fresh window on the given world rectangle and returns the
// two strips (top rows first, then bottom rows), as the view would show them.
std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> ReferenceStrips(
    double X0, double Y0, double X1, double Y1, const std::string& TopText, const std::string& BottomText);
// The same two strips of a surface copy (the plot layer's strip rows after a
// GraphInit on the given world rectangle).
std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> StripsOf(const TSurfaceCopy& S);

// The essential points of A x + B y <= C on the K1 x K2 grid: the points whose
// value, flipped alone, still gives a threshold function. Brute force over
// small integer coefficients; meant for grids of about 12 x 12 at most.
struct TGridPoint {
  int X, Y, Value;
  bool operator==(const TGridPoint&) const = default;
};
std::vector<TGridPoint> EssentialPoints(int K1, int K2, long A, long B, long C);
