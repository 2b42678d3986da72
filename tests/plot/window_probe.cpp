// A small program for the real-window test: it opens the plot window on
// [0, 9] x [0, 9], reports on standard output where some world points lie in
// pixels, and then writes every event it receives as one line to the file
// named by its argument (not flushed: ending the program must flush it) and
// to standard output (at once, so that the driving script can follow).
// The key 'e' ends it normally.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/Startup.h"
#include "platform/TextFile.h"
#include "graphics/graph.h"
#include "plot/gl.h"

namespace {
void Progress(const std::string& Line) {
  std::string L = Line + "\n";
  [[maybe_unused]] ssize_t N = ::write(1, L.data(), L.size());
}

std::string World(double V) {
  char Buf[32];
  std::snprintf(Buf, sizeof Buf, "%.1f", V);
  return Buf;
}
}  // namespace

int main(int argc, char** argv) {
  StartProgram();
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_probe <events file>\n");
    return 2;
  }
  TText Out;
  if (Out.Rewrite(argv[1]) != 0) return 2;
  SetWindowTitle("window_probe");
  GraphInit(0, 0, 9, 9, true);
  Grid(0, 0, 5, 5);
  Title("window probe");
  Progress("map " + std::to_string(IX(2)) + " " + std::to_string(IY(3)) + " " + std::to_string(IX(5)) + " " +
           std::to_string(IY(7)));
  Progress(std::string("mouse ") + (MouseInstalled ? "yes" : "no"));
  MouseOn();
  for (;;) {
    TEvent E;
    WaitEvent(E);
    std::string Line;
    if (E.What == evKey)
      Line = std::string("key ") + E.Key;
    else
      Line = std::string(E.What == evLeftButton ? "left " : "right ") + World(E.X) + " " + World(E.Y);
    Out.WriteLn(Line);
    Progress(Line);
    if (E.What == evKey && E.Key == 'e') break;
  }
  Out.Close();
  GraphDone();
  return 0;
}
