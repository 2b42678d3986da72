// probegame: the teaching-set game. The program thinks of a threshold
// function; the person picks grid points with the mouse until every point of
// the function's teaching set has been asked.
#include "platform/Startup.h"
#include "programs/Drivers.h"

int main() {
  StartProgram();
  return RunProbegame();
}
