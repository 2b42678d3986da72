// probebatch: deciphers the threshold functions listed in b2d.dat and writes
// the reports to b2d_out.dat (both in the working directory).
#include "platform/Startup.h"
#include "graphics/graph.h"
#include "programs/Drivers.h"
#include "programs/Options.h"

int main(int argc, char** argv) {
  StartProgram();
  std::vector<std::string> flags;
  if (const int status = HandleCommandLine(kProbebatchInfo, argc, argv, nullptr, &flags); status >= 0) return status;
  UseColourBlindPalette(HasFlag(flags, "--colourblind"));
  return RunProbebatch(HasFlag(flags, "--wide"));
}
