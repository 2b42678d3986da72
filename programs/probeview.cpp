// probeview: deciphers a threshold function a person thinks of, asking the
// person for its values in the graphics window.
#include "platform/Startup.h"
#include "programs/Drivers.h"

int main() {
  StartProgram();
  return RunProbeview();
}
