// The help page over the picture, the legend line of the final picture and
// the marks they show.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "views/Marks.h"
#include "views/ViewHelpers.h"
#include "graphics/graph.h"
#include "graphics/graph_snapshot.h"
#include "plot/gl.h"

// Draws the picture's marks at a pixel, and builds two views of them: a help page over the picture
// and a centred legend row for the final picture. DrawMark is the only place that knows each
// mark's shape and colour, and both views call it beside their own text. ShowHelp saves the
// picture and caption, draws a black box listing the keys and the kMarks legend, waits for one
// event, then restores both. DrawLegendLine saves text, fill, colour and pen state and puts them
// back, so callers keep their drawing settings.
PROBE_NUM_BEGIN
namespace graphview {

void DrawMark(TMark Mark, int X, int Y) {
  // Both the outline colour and the fill are set, so the ellipse comes out as one solid colour.
  // Radius is used for both axes, so it is a circle.
  const auto disc = [X, Y](int Colour, int Radius) {
    SetColor(Colour);
    SetFillStyle(SolidFill, Colour);
    FillEllipse(X, Y, Radius, Radius);
  };
  // A line mark is a slanted 16 by 6 pixel stroke through (X, Y). The width goes back to NormWidth
  // afterwards so that later lines are thin again.
  const auto line = [X, Y](int Colour, int Thickness) {
    SetColor(Colour);
    SetLineStyle(SolidLn, 0, Thickness);
    Line(X - 8, Y + 3, X + 8, Y - 3);
    SetLineStyle(SolidLn, 0, NormWidth);
  };
  switch (Mark) {
    case TMark::Asked:
    case TMark::FixingHolds: disc(LightBlue, 5); break;
    case TMark::Holds: disc(White, 4); break;
    case TMark::Fails:
      SetColor(White);
      Circle(X, Y, 4);
      break;
    case TMark::FixingFails:
      disc(LightGreen, 5);
      // With the colour-blind palette, a black centre of radius 2 leaves a green ring 3 pixels
      // wide, so this mark differs from FixingHolds by shape as well as colour.
      if (ColourBlindPaletteInUse()) disc(Black, 2);
      break;
    case TMark::Boundary: line(LightCyan, ThickWidth); break;
    case TMark::Parallelogram: line(White, NormWidth); break;
    case TMark::Secret: line(Yellow, ThickWidth); break;
    case TMark::SecretZero:
      SetFillStyle(SolidFill, DarkGray);
      SetColor(DarkGray);
      {
        // A 7 by 7 filled square whose corners lie 3 pixels from the centre on each axis.
        const PointType square[4] = {{X - 3, Y - 3}, {X + 3, Y - 3}, {X + 3, Y + 3}, {X - 3, Y + 3}};
        FillPoly(4, square);
      }
      break;
  }
  // Every case ends with white colour and white fill, which the header promises to callers.
  SetColor(White);
  SetFillStyle(SolidFill, White);
}

namespace {
struct TLegendEntry {
  TMark Mark;
  const char* Text;
};
// The order here is the order of the lines on the help page, and the array's length counts towards
// the page height.
const TLegendEntry kMarks[] = {
    {TMark::Asked, "the point asked now"},
    {TMark::Holds, "an answer 0: the inequality holds"},
    {TMark::Fails, "an answer 1: it fails"},
    {TMark::Parallelogram, "the first parallelogram of the search"},
    {TMark::Boundary, "the boundary of the function found"},
    {TMark::FixingHolds, "a point that fixes the function, value 0"},
    {TMark::FixingFails, "a point that fixes the function, value 1"},
    {TMark::Secret, "probegame given up: the function it was"},
    {TMark::SecretZero, "... and a point where that function is 0"},
};
constexpr int kLine = 17;  // pixels from one line of the page to the next

void PageText(int X, int Y, const std::string& Text) {
  SetColor(White);
  OutTextXY(X, Y, Text);
}
}  // namespace

void ShowHelp(const std::vector<std::string>& Keys) {
  const TGraphSnapshot picture = TGraphSnapshot::Take();
  // One line per key and per mark, plus three for "Keys", "Marks" and the closing line. With 4
  // keys and 9 marks that is 16 lines, or 272 pixels.
  const int lines = static_cast<int>(Keys.size() + std::size(kMarks)) + 3;
  // The box is centred vertically but kept at least 2 pixels from the top. With GetMaxY() 599 and
  // 16 lines, top is 163 and bottom is 443, which leaves 8 pixels under the last line.
  const int top = std::max(2, (GetMaxY() - lines * kLine) / 2), bottom = top + lines * kLine + 8;
  // A full-screen viewport, so the box corners are screen pixels whatever viewport the picture
  // had.
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
  SetFillStyle(SolidFill, Black);
  SetColor(White);
  SetLineStyle(SolidLn, 0, NormWidth);
  const PointType box[4] = {{20, top}, {GetMaxX() - 20, top}, {GetMaxX() - 20, bottom}, {20, bottom}};
  FillPoly(4, box);
  SetTextStyle(SimplexFont, HorizDir, 1);
  SetTextJustify(LeftText, CenterText);
  // The first line sits half a line plus 4 pixels below the top. Each later line adds kLine before
  // it is drawn, so 16 lines end 255 pixels below the first.
  int y = top + kLine / 2 + 4;
  PageText(36, y, "Keys");
  for (const std::string& k : Keys) PageText(44, y += kLine, k);
  PageText(36, y += kLine, "Marks");
  for (const TLegendEntry& e : kMarks) {
    // The mark is centred at x 56 and its text starts at 80, on the same y.
    DrawMark(e.Mark, 56, y += kLine);
    PageText(80, y, e.Text);
  }
  PageText(36, y += kLine, "Any key or click closes this page.");
  // The caption is saved so it can be put back after the page closes.
  const std::string caption = WindowCaption();
  SetWindowCaption("help \u2014 any key closes it");
  TEvent E;
  // Any single event closes the page and is not passed on.
  WaitEvent(E);
  // The picture taken before the box was drawn is put back, which removes the page.
  picture.Restore();
  SetWindowCaption(caption);
}

void DrawLegendLine() {
  // Text, fill, colour and pen position are saved here and restored at the end; otherwise DrawMark
  // would leave white colour and fill behind.
  TextSettingsType text{};
  GetTextSettings(text);
  FillSettingsType fill{};
  GetFillSettings(fill);
  const int colour = GetColor(), penX = GetX(), penY = GetY();
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetTextJustify(LeftText, CenterText);
  const TLegendEntry entries[] = {{TMark::Holds, "holds"},
                                  {TMark::Fails, "fails"},
                                  {TMark::FixingHolds, "fixes it, 0"},
                                  {TMark::FixingFails, "fixes it, 1"},
                                  {TMark::Boundary, "boundary"}};
  // The total width is 28 pixels plus the text for each entry, then the closing "F1: keys", and
  // the row is centred on that sum.
  int width = TextWidth("F1: keys");
  for (const TLegendEntry& e : entries) width += 28 + TextWidth(e.Text);
  int x = (GetMaxX() - width) / 2;
  const int y = YMax - YMargin + LegendHeight - 7;
  for (const TLegendEntry& e : entries) {
    // The mark sits 8 pixels into its slot and the text starts 18 in, so 10 pixels separate each
    // text from the next slot.
    DrawMark(e.Mark, x + 8, y);
    PageText(x + 18, y, e.Text);
    x += 28 + TextWidth(e.Text);
  }
  // The closing text starts where the next slot would begin.
  PageText(x, y, "F1: keys");
  SetTextStyle(text.font, text.direction, text.charsize);
  SetTextJustify(text.horiz, text.vert);
  SetFillStyle(fill.pattern, fill.color);
  SetColor(colour);
  MoveTo(penX, penY);
}

}  // namespace graphview
PROBE_NUM_END
