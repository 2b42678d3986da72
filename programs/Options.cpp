#include "programs/Options.h"

#include <cstdio>

#ifndef PROBE_VERSION
#define PROBE_VERSION "unknown"
#endif

// The texts are plain ASCII, so that they read the same on any terminal.
namespace {
// The option that the desktop menu's entries give: for a terminal that
// closes when the program ends.
constexpr const char* kMenuOption =
    "  --menu     for the terminal of the desktop menu's entry: a copy of the\n"
    "             session's reports is kept in a file, named at the start and\n"
    "             at the end, and the terminal waits for Enter before it\n"
    "             closes, however the program ended\n";
}  // namespace

const TProgramInfo kProbeviewInfo = {
    "probeview",
    " [--menu]",
    "Deciphers a threshold function you think of: A*x + B*y <= C on the grid of\n"
    "K1 x K2 points (value 0 where the inequality holds, 1 where it fails).\n"
    "The console asks for the grid size: two whole numbers 2 ... 100 (0 0 ends),\n"
    "on a terminal also separated by a comma (a slip there is asked again).\n"
    "A window shows the grid and asks for the value at one point after another:\n"
    "0, y or a left click in the grid when your inequality holds there; 1, n or\n"
    "a right click when it fails; Backspace takes the last answer back. At\n"
    "\"That's all\" press q: the report goes to the console; q again for the next\n"
    "grid size, which may also be typed into the window.\n"
    "Needs a graphical display (DISPLAY or WAYLAND_DISPLAY).\n",
    kMenuOption,
    "  Reads none. The reports go to standard output (code page 866, CR LF;\n"
    "  converted to UTF-8 on a terminal whose locale uses UTF-8). With --menu a\n"
    "  copy goes to $XDG_DATA_HOME/probe/probeview-DATE-TIME.dat\n"
    "  (~/.local/share/probe/ when XDG_DATA_HOME is not set).\n",
    "  0         normal end: 0 0, a size outside 2 ... 100 from a pipe, the end\n"
    "            of the input; the window closed at the size prompt, or once\n"
    "            the function is known (its report written first)\n"
    "  1         no graphical display\n"
    "  2         a bad command line\n"
    "  100, 101, 103  a read or write error\n"
    "  106       a size that is not a whole number (piped input)\n"
    "  201, 215  a range violation or an overflow inside a task\n"
    "  255       the window was closed before the function was known, Ctrl-C,\n"
    "            or the keys ran out\n",
    "the reports' format: man 5 b2d.dat",
    false,
    {"--menu"}};

const TProgramInfo kProbebatchInfo = {
    "probebatch",
    " [--wide]",
    "Deciphers every threshold function listed in b2d.dat (records of five\n"
    "integers K1 K2 A B C: the function A*x + B*y <= C on the grid of K1 x K2\n"
    "points) and writes one report per record to b2d_out.dat. Each run is shown\n"
    "in a window; press q twice per record (in the window or on standard input).\n"
    "Headless: SDL_VIDEODRIVER=dummy, with the q keys on standard input.\n",
    "  --wide     grids of any size: a record whose 32-bit arithmetic overflows\n"
    "             (status 215 without --wide; grids from a few hundred points a\n"
    "             side on) is deciphered again, by the same steps, with 128-bit\n"
    "             arithmetic, and its report gives the exact result, numbers of\n"
    "             any length written in full. Every other record's report is the\n"
    "             same as without --wide.\n",
    "  Reads b2d.dat and writes b2d_out.dat, both in the working directory\n"
    "  (code page 866, CR LF); nothing goes to the console.\n",
    "  0         normal end\n"
    "  1         the window cannot be opened\n"
    "  2         a bad command line\n"
    "  2, 3, 5   b2d.dat missing or unreadable, or b2d_out.dat impossible to\n"
    "            create\n"
    "  32        another run is writing b2d_out.dat in this folder\n"
    "  100, 101  a read or write error\n"
    "  105       b2d_out.dat is b2d.dat itself\n"
    "  106       a number that is not a 32-bit integer\n"
    "  201       a record without grid points, or a range violation\n"
    "  215       an overflow inside a task (with --wide: of the 128-bit\n"
    "            arithmetic)\n"
    "  255       the window was closed, Ctrl-C, or the keys ran out\n"
    "  Every report completed before a stop stays in b2d_out.dat; a window\n"
    "  closed once the function is known writes its report first.\n",
    "the reports' format: man 5 b2d.dat",
    false,
    {"--wide"}};

const TProgramInfo kProbegameInfo = {
    "probegame",
    " [--menu]",
    "The teaching-set game: the program thinks of a threshold function on the\n"
    "grid of K1 x K2 points; you pick grid points with the left mouse button\n"
    "until you have asked every point of its teaching set (the points whose\n"
    "values alone determine it), or press q to give up and see the function.\n"
    "The console asks for the grid size as probeview does.\n"
    "Needs a graphical display (DISPLAY or WAYLAND_DISPLAY).\n",
    kMenuOption,
    "  Reads none. The reports go to standard output (code page 866, CR LF;\n"
    "  converted to UTF-8 on a terminal whose locale uses UTF-8). With --menu a\n"
    "  copy goes to $XDG_DATA_HOME/probe/probegame-DATE-TIME.dat\n"
    "  (~/.local/share/probe/ when XDG_DATA_HOME is not set).\n",
    "  0         normal end; the window closed at the end screen (its report\n"
    "            written first) or at the size prompt\n"
    "  1         no graphical display\n"
    "  2         a bad command line\n"
    "  100, 101, 103  a read or write error\n"
    "  106       a size that is not a whole number (piped input)\n"
    "  255       the window was closed during the game, Ctrl-C, or the keys\n"
    "            ran out\n",
    "the reports' format: man 5 b2d.dat",
    false,
    {"--menu"}};

const TProgramInfo kShowreportInfo = {
    "showreport",
    " [FILE...]",
    "Prints deciphering reports (code page 866, CR LF, as probebatch writes\n"
    "b2d_out.dat and probeview its console) readably as UTF-8 with LF line ends.\n"
    "With no FILE it reads standard input. The files stay as they are.\n",
    "",
    "  Reads each FILE; writes only to standard output.\n",
    "  0         every file shown\n"
    "  1         standard output could not be written\n"
    "  2         a bad command line, or a FILE that cannot be read (the others\n"
    "            are shown)\n",
    "the reports' format: man 5 b2d.dat",
    true};

namespace {
bool IsOption(const std::string& Arg) { return Arg.size() > 1 && Arg[0] == '-'; }
}  // namespace

TCommandLine ParseCommandLine(const TProgramInfo& Info, const std::vector<std::string>& Args) {
  TCommandLine line;
  bool optionsEnd = false;
  for (const std::string& arg : Args) {
    if (!optionsEnd && arg == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && (arg == "--help" || arg == "--version")) {
      if (line.Action == TCommandLine::Run) line.Action = arg == "--help" ? TCommandLine::ShowHelp : TCommandLine::ShowVersion;
    } else if (!optionsEnd && HasFlag(Info.Flags, arg)) {
      if (!HasFlag(line.Flags, arg)) line.Flags.push_back(arg);
    } else if ((!optionsEnd && IsOption(arg)) || !Info.TakesFiles) {
      if (line.Message.empty()) {
        line.Message = std::string(Info.Name) + ": " + (IsOption(arg) && !optionsEnd ? "unknown option '" : "unexpected argument '") +
                       arg + "' (" + Info.Name + " --help shows the usage)\n";
      }
    } else {
      line.Operands.push_back(arg);
    }
  }
  // Help asked for wins over a slip elsewhere on the line.
  if (line.Action == TCommandLine::Run && !line.Message.empty()) line.Action = TCommandLine::Refuse;
  return line;
}

std::string HelpText(const TProgramInfo& Info) {
  return std::string("Usage: ") + Info.Name + Info.Usage + "\n       " + Info.Name + " --help | --version\n\n" +
         Info.Description + "\nOptions:\n" + Info.Options +
         "  --help     print this help and end\n"
         "  --version  print the version and end\n"
         "\nFiles:\n" +
         Info.Files + "\nExit status:\n" + Info.ExitStatus + "\nManual: man " + Info.Name + " (" + Info.Manual +
         ")\n";
}

std::string VersionText(const TProgramInfo& Info) {
  return std::string(Info.Name) + " (probe) " + PROBE_VERSION + "\n";
}

bool HasFlag(const std::vector<std::string>& Flags, const std::string& Flag) {
  for (const std::string& f : Flags) {
    if (f == Flag) return true;
  }
  return false;
}

int HandleCommandLine(const TProgramInfo& Info, int Argc, char** Argv, std::vector<std::string>* Operands,
                      std::vector<std::string>* Flags) {
  std::vector<std::string> args;
  for (int i = 1; i < Argc; ++i) args.emplace_back(Argv[i]);
  const TCommandLine line = ParseCommandLine(Info, args);
  switch (line.Action) {
    case TCommandLine::Run:
      if (Operands != nullptr) *Operands = line.Operands;
      if (Flags != nullptr) *Flags = line.Flags;
      return -1;
    case TCommandLine::Refuse:
      std::fputs(line.Message.c_str(), stderr);
      return 2;
    case TCommandLine::ShowHelp:
    case TCommandLine::ShowVersion: {
      const std::string text = line.Action == TCommandLine::ShowHelp ? HelpText(Info) : VersionText(Info);
      const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
      return written ? 0 : 1;
    }
  }
  return -1;
}
