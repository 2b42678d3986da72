// The parts of the picture that the graphical views (TGraphAlg, TGraphGame)
// share: the grid window they open and the end sequence around the report.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Point.h"
#include "core/ThresholdFunction.h"
#include "platform/TextFile.h"

PROBE_NUM_BEGIN
namespace graphview {
// The window for a K1 by K2 grid: GraphInit with equal scales, Grid(0, 0, d, d)
// (CachedGrid: drawn once per grid and window), and the right and top sides of
// the grid rectangle. Where neighbouring grid points lie less than 5 pixels
// apart (from 73 x 73 points on) the dots are dark grey, so that what is
// drawn on them stands out; the axes stay white.
// The axes are labelled every LabelSpacing units, and a side shorter than
// that gets its last coordinate labelled. A thin grid (its narrow side would
// span less than two discs) gets a scale of its own along each axis.
void OpenGridWindow(std::int32_t K1, std::int32_t K2);
// The world spacing of the axes' labelled ticks where a unit is
// <PixelsPerUnit> pixels long: 5 while 5 units take 12 pixels or more, else
// the smallest of 10, 20, 50, 100, 200, 500, ... that takes 40 pixels, so
// that big grids are labelled at round numbers.
double LabelSpacing(double PixelsPerUnit);
// The end sequence before the report: MouseOff, "That's all" / "Press 'q'"
// (and in the window's title what the keys do), the wait for q or Q (unless
// AwaitKey is false: the key was given already, in an earlier try of the same
// task). When <TakeBack> is given, Backspace calls it (the last answer taken
// back) and the wait goes on if it returns. The function is known: closing
// the window here ends the wait and is only noted (graphics/input.h:
// TWindowClose::Notice), so that the report is still written; every later
// wait then returns at once.
// F1 or "?" shows the help (ShowHelp with <Keys>).
void BeforeReport(const std::function<void()>& TakeBack = nullptr, bool AwaitKey = true,
                  const std::vector<std::string>& Keys = {});
// The pen to the point P, or a line from the pen to it (world coordinates).
void MoveToPoint(TPoint P);
void DrawToPoint(TPoint P);
// The end sequence after the report: the flush of the history file (so the
// report can be read while the result is shown), the boundary line and
// inequality when the coefficients are known, the discs of the cone's point
// rows, whatever <More> draws (when given), <Bottom> in the bottom strip, the
// legend line (DrawLegendLine), the wait for q or Q (a close ends it and is
// noted, as above), GraphDone. During the wait Ctrl+C in the window copies
// the inequality ("2x + 3y <= 12", with the sign as UTF-8) to the clipboard
// when the coefficients are known (the title says so), and F1 or "?" shows
// the help.
void ShowResult(const TThresholdFunction& Func, PText History, const std::string& Bottom,
                const std::function<void()>& More = nullptr);
// Between tasks, while the console asks for the next grid size: the last
// picture with the question in its bottom strip, followed by <Typed> (what
// has been typed into the window so far) and a cursor, and the window's
// title saying where the size is typed. The picture itself (the surface)
// stays as it is.
void ShowSizeEntry(const std::string& Typed);
// The keys that take an answer back: Backspace from the window (8) and from
// a terminal (127, or 8 where the terminal sends that).
inline bool IsTakeBackKey(char Key) { return Key == '\b' || Key == '\x7f'; }
// The key that gives an answer taken back again: Ctrl+Y (25), from the
// window also Ctrl+Shift+Z.
inline constexpr char kRedoKey = '\x19';
// The key of a click that only brought the window to the front
// (graphics/input.h): the bottom strip says so (NoteActivationClick).
inline constexpr char kActivationKey = '\x01';
void NoteActivationClick();
// The keys that show the help: "?", and F1 in the window.
inline bool IsHelpKey(char Key) { return Key == '?'; }
// Over the picture: the keys (<Keys>, one line each) and what every mark and
// colour of the picture means, until the next key or press (which does
// nothing else) or a noted close; then the picture as it was.
void ShowHelp(const std::vector<std::string>& Keys);
// The one line under the grid of a final picture that names its marks.
void DrawLegendLine();
// True when a press at the world point (X, Y) lies in the grid's picture: the
// rectangle of the grid window's points widened by kGridPictureMargin pixels
// on every side (a question's disc at the edge counts whole). A press in the
// margins, among the labels or on the title strips answers nothing.
inline constexpr int kGridPictureMargin = 8;
bool InGridPicture(double X, double Y);
// The title of a found function: "3x + -2y <= 5" with the byte 0xF3 as <=.
std::string InequalityTitle(TNum A, TNum B, TNum C);
// The same as UTF-8 text, for the clipboard: "3x + -2y \u2264 5".
std::string InequalityText(TNum A, TNum B, TNum C);
}  // namespace graphview
PROBE_NUM_END
