// probebatch: deciphers the threshold functions listed in b2d.dat and writes
// the reports to b2d_out.dat (both in the working directory).
#include "platform/Startup.h"
#include "programs/Drivers.h"

int main() {
  StartProgram();
  return RunProbebatch();
}
