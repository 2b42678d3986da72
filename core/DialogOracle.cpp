#include "core/DialogOracle.h"

#include "plot/gl.h"

bool TDialogOracle::Answer(TPoint P) {
  Title("Enter the value (0, 1) of the function in the point");
  Move(P.X, P.Y);
  Color(9);
  Point(5, true);
  bool answer;
  for (;;) {
    TEvent E;
    WaitEvent(E);
    if (E.What == 0) { answer = true; break; }
    if (E.What == 1) { answer = false; break; }
    if (E.Key == '0' || E.Key == 'Y' || E.Key == 'y') { answer = true; break; }
    if (E.Key == '1' || E.Key == 'N' || E.Key == 'n') { answer = false; break; }
  }
  Color(0);
  Point(5, true);
  Color(15);
  return answer;
}
