// probeview: deciphers a threshold function a person thinks of, asking the
// person for its values in the graphics window.
#include "platform/Startup.h"
#include "programs/Drivers.h"
#include "programs/MenuStart.h"
#include "programs/Options.h"

int main(int argc, char** argv) {
  StartProgram();
  std::vector<std::string> flags;
  if (const int status = HandleCommandLine(kProbeviewInfo, argc, argv, nullptr, &flags); status >= 0) return status;
  if (HasFlag(flags, "--menu")) return RunFromMenu("probeview", RunProbeview);
  return RunProbeview();
}
