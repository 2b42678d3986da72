// probebatch: deciphers the threshold functions listed in b2d.dat and writes
// the reports to b2d_out.dat (both in the working directory).
#include "platform/Startup.h"
#include "programs/Drivers.h"
#include "programs/Options.h"

int main(int argc, char** argv) {
  StartProgram();
  TCommandLine line;
  if (const int status = HandleCommandLine(kProbebatchInfo, argc, argv, line); status >= 0) return status;
  return RunProbebatch(HasFlag(line.Flags, "--wide"), OptionValue(kProbebatchInfo, line, "--strategy") == "halving");
}
