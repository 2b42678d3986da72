// probegame: the teaching-set game. The program thinks of a threshold
// function; the person picks grid points with the mouse until every point of
// the function's teaching set has been asked.
#include "platform/Startup.h"
#include "programs/Drivers.h"
#include "programs/MenuStart.h"
#include "programs/Options.h"

int main(int argc, char** argv) {
  StartProgram();
  std::vector<std::string> flags;
  if (const int status = HandleCommandLine(kProbegameInfo, argc, argv, nullptr, &flags); status >= 0) return status;
  if (HasFlag(flags, "--menu")) return RunFromMenu("probegame", RunProbegame);
  return RunProbegame();
}
