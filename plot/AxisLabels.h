// The spacing of axis labels (module gl): a label is written only where it
// keeps a gap of free pixel columns (labels of the x axis) or rows (labels of
// the y axis) to every label already written along its axis, so that no two
// labels run together into one number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A box of pixels, both corners included.
struct TLabelBox {
  std::int64_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// The pixels that GlText(Text) with the pen at (X, Y) fills, as a box: the
// library's text box (TextWidth by TextHeight, which holds the glyphs with
// their side bearings) placed by the current justification, moved away by the
// text gap as GlText moves it, and rounded to pixels as the glyphs are
// (halves up). Labels are written horizontally.
TLabelBox LabelBox(int X, int Y, const std::string& Text);

// The free columns that labels side by side keep between their boxes: the
// width of a digit in the current text style, or the eye reads two labels as
// one number.
std::int64_t SideBySideGap();
// The free rows that labels one above the other keep between their boxes:
// half the height of a digit, or a column of labels reads as one block.
std::int64_t OneAboveTheOtherGap();

// The labels written along one axis.
class TAxisLabels {
 public:
  // AlongX: labels of the x axis, which stand side by side and must keep
  // MinGap free columns between them; otherwise labels of the y axis, which
  // stand one above the other and must keep MinGap free rows. MinGap >= 1.
  explicit TAxisLabels(bool AlongX, std::int64_t MinGap = 1) : AlongX_(AlongX), MinGap_(MinGap) {}
  // True when Box keeps MinGap free columns (rows) to every label taken so
  // far; the box is then taken. False, and nothing taken, when it would share
  // one of their columns (rows) or come closer.
  bool Take(const TLabelBox& Box);

 private:
  bool AlongX_;
  std::int64_t MinGap_;
  std::vector<std::pair<std::int64_t, std::int64_t>> Taken_;  // columns (rows) of each label taken
};
