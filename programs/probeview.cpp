// probeview: deciphers a threshold function a person thinks of, asking the
// person for its values in the graphics window.
#include "platform/Startup.h"
#include "programs/Drivers.h"
#include "programs/Options.h"

int main(int argc, char** argv) {
  StartProgram();
  TCommandLine line;
  if (const int status = HandleCommandLine(kProbeviewInfo, argc, argv, line); status >= 0) return status;
  return RunProbeview(OptionValue(kProbeviewInfo, line, "--strategy") == "halving");
}
