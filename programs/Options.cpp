#include "programs/Options.h"

#include <cstdio>

#ifndef PROBE_VERSION
#define PROBE_VERSION "unknown"
#endif

// The texts are plain ASCII, so that they read the same on any terminal.
const TProgramInfo kProbeviewInfo = {
    "probeview",
    "Deciphers a threshold function you think of: A*x + B*y <= C on the grid of\n"
    "K1 x K2 points (value 0 where the inequality holds, 1 where it fails).\n"
    "The console asks for the grid size: two whole numbers 2 ... 100 (0 0 ends),\n"
    "on a terminal also separated by a comma (a slip there is asked again).\n"
    "A window shows the grid and asks for the value at one point after another:\n"
    "0, y or a left click in the grid when your inequality holds there; 1, n or\n"
    "a right click when it fails; Backspace takes the last answer back. At\n"
    "\"That's all\" press q: the report goes to the console; q again for the next\n"
    "grid size, which may also be typed into the window.\n"
    "\n"
    "  --strategy classic  (the default) the corners, bisection of the sides and\n"
    "                      a parallelogram squeezed towards the line\n"
    "  --strategy halving  each question splits the functions still possible\n"
    "                      about in half: at most one question more than any\n"
    "                      strategy needs (see README.md); the window dims the\n"
    "                      points already decided\n"
    "The window's title says how many functions are still possible.\n"
    "\n"
    "Files: reads none; the reports go to standard output (code page 866, CR LF;\n"
    "converted to UTF-8 on a terminal whose locale uses UTF-8).\n"
    "Without a graphical display (DISPLAY or WAYLAND_DISPLAY), or with\n"
    "SDL_VIDEODRIVER=dummy, the questions come on the terminal, without a picture.\n"
    "\n"
    "Exit status: 0 normal end (0 0, a size outside 2 ... 100 from a pipe, the end\n"
    "of the input); 1 no graphical display and no terminal; 2 a bad command line;\n"
    "100, 101, 103 a read or write error; 106 a size that is not a whole number\n"
    "(piped input); 201, 215 a range violation or an overflow inside a task; 255\n"
    "the window was closed before the function was known, Ctrl-C, or the keys ran\n"
    "out. Closed once the function is known (its report written first), or at the\n"
    "size prompt, the window ends the program with 0.\n",
    " [--strategy classic|halving]",
    false,
    {},
    {{"--strategy", {"classic", "halving"}}}};

const TProgramInfo kProbebatchInfo = {
    "probebatch",
    "Deciphers every threshold function listed in b2d.dat (records of five\n"
    "integers K1 K2 A B C: the function A*x + B*y <= C on the grid of K1 x K2\n"
    "points) and writes one report per record to b2d_out.dat. Each run is shown\n"
    "in a window; press q twice per record (in the window or on standard input).\n"
    "Headless: SDL_VIDEODRIVER=dummy, with the q keys on standard input.\n"
    "\n"
    "  --wide  grids of any size: a record whose 32-bit arithmetic overflows\n"
    "          (status 215 without --wide; grids from a few hundred points a\n"
    "          side on) is deciphered again, by the same steps, with 128-bit\n"
    "          arithmetic, and its report gives the exact result, numbers of\n"
    "          any length written in full. Every other record's report is the\n"
    "          same as without --wide (the classic strategy).\n"
    "  --strategy classic  (the default) corners, bisection, parallelogram\n"
    "  --strategy halving  each question splits the functions still possible\n"
    "          about in half (see README.md); grids up to 100 x 100: a record\n"
    "          beyond that stops the run with status 201 and one line on\n"
    "          standard error, the reports before it kept\n"
    "\n"
    "Files: reads b2d.dat and writes b2d_out.dat, both in the working directory\n"
    "(code page 866, CR LF); nothing goes to the console.\n"
    "\n"
    "Exit status: 0 normal end; 1 the window cannot be opened; 2 a bad command\n"
    "line; 2, 3, 5 b2d.dat missing or unreadable, or b2d_out.dat impossible to\n"
    "create; 100, 101 a read or write error; 106 a number that is not a 32-bit\n"
    "integer; 201 a record without grid points, a record beyond the halving\n"
    "strategy's limit (one line on standard error names it), or a range\n"
    "violation; 215 an\n"
    "overflow inside a task (with --wide: of the 128-bit arithmetic); 255 the\n"
    "window was closed, Ctrl-C, or the keys ran out. Every report completed\n"
    "before a stop stays in b2d_out.dat; a window closed once the function is\n"
    "known writes its report first.\n",
    " [--wide] [--strategy classic|halving]",
    false,
    {"--wide"},
    {{"--strategy", {"classic", "halving"}}}};

const TProgramInfo kProbegameInfo = {
    "probegame",
    "The teaching-set game: the program thinks of a threshold function on the\n"
    "grid of K1 x K2 points; you pick grid points with the left mouse button\n"
    "until you have asked every point of its teaching set (the points whose\n"
    "values alone determine it), or press q to give up and see the function.\n"
    "The console asks for the grid size as probeview does.\n"
    "\n"
    "Files: reads none; the reports go to standard output (code page 866, CR LF;\n"
    "converted to UTF-8 on a terminal whose locale uses UTF-8).\n"
    "Without a graphical display (DISPLAY or WAYLAND_DISPLAY), or with\n"
    "SDL_VIDEODRIVER=dummy, points are typed on the terminal as x y and Enter.\n"
    "\n"
    "Exit status: 0 normal end; 1 no graphical display and no terminal; 2 a bad\n"
    "command line; 100, 101, 103 a read or write error; 106 a size that is not a\n"
    "whole number (piped input); 255 the window was closed during the game,\n"
    "Ctrl-C, or the keys ran out. Closed at the end screen (its report written\n"
    "first) or at the size prompt, the window ends the program with 0.\n",
    "",
    false};

const TProgramInfo kShowreportInfo = {
    "showreport",
    "Prints deciphering reports (code page 866, CR LF, as probebatch writes\n"
    "b2d_out.dat and probeview its console) readably as UTF-8 with LF line ends.\n"
    "With no FILE it reads standard input. The files stay as they are.\n"
    "\n"
    "Files: reads each FILE; writes only to standard output.\n"
    "\n"
    "Exit status: 0 every file shown; 1 standard output could not be written;\n"
    "2 a bad command line, or a FILE that cannot be read (the others are shown).\n",
    " [FILE...]",
    true};

namespace {
bool IsOption(const std::string& Arg) { return Arg.size() > 1 && Arg[0] == '-'; }

const TValueOption* ValueOptionOf(const TProgramInfo& Info, const std::string& Name) {
  for (const TValueOption& o : Info.ValueOptions) {
    if (o.Name == Name) return &o;
  }
  return nullptr;
}

std::string Choices(const TValueOption& O) {
  std::string c;
  for (std::size_t i = 0; i < O.Allowed.size(); ++i) c += (i == 0 ? "" : i + 1 == O.Allowed.size() ? " or " : ", ") + O.Allowed[i];
  return c;
}
}  // namespace

TCommandLine ParseCommandLine(const TProgramInfo& Info, const std::vector<std::string>& Args) {
  TCommandLine line;
  bool optionsEnd = false;
  auto refuse = [&line](const std::string& Message) {
    if (line.Message.empty()) line.Message = Message;
  };
  for (std::size_t i = 0; i < Args.size(); ++i) {
    const std::string& arg = Args[i];
    const std::size_t eq = arg.find('=');
    const TValueOption* valued = optionsEnd ? nullptr : ValueOptionOf(Info, arg.substr(0, eq));
    if (valued != nullptr) {
      std::string value;
      if (eq != std::string::npos) {
        value = arg.substr(eq + 1);
      } else if (i + 1 < Args.size()) {
        value = Args[++i];
      } else {
        refuse(std::string(Info.Name) + ": option '" + valued->Name + "' needs a value: " + Choices(*valued) + " (" +
               Info.Name + " --help shows the usage)\n");
        continue;
      }
      bool known = false;
      for (const std::string& a : valued->Allowed) known = known || a == value;
      if (!known) {
        refuse(std::string(Info.Name) + ": unknown value '" + value + "' of option '" + valued->Name + "': " +
               Choices(*valued) + " (" + Info.Name + " --help shows the usage)\n");
        continue;
      }
      line.Values.emplace_back(valued->Name, value);
    } else if (!optionsEnd && arg == "--") {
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
         Info.Help +
         "\nDocumentation: README.md in the source tree of probe (installed as\n"
         "share/doc/probe/README.md under the installation prefix).\n";
}

std::string VersionText(const TProgramInfo& Info) {
  return std::string(Info.Name) + " (probe) " + PROBE_VERSION + "\n";
}

std::string OptionValue(const TProgramInfo& Info, const TCommandLine& Line, const std::string& Name) {
  std::string value;
  if (const TValueOption* o = ValueOptionOf(Info, Name); o != nullptr && !o->Allowed.empty()) value = o->Allowed[0];
  for (const auto& [name, v] : Line.Values) {
    if (name == Name) value = v;
  }
  return value;
}

bool HasFlag(const std::vector<std::string>& Flags, const std::string& Flag) {
  for (const std::string& f : Flags) {
    if (f == Flag) return true;
  }
  return false;
}

int HandleCommandLine(const TProgramInfo& Info, int Argc, char** Argv, std::vector<std::string>* Operands,
                      std::vector<std::string>* Flags) {
  TCommandLine line;
  const int status = HandleCommandLine(Info, Argc, Argv, line);
  if (status < 0) {
    if (Operands != nullptr) *Operands = line.Operands;
    if (Flags != nullptr) *Flags = line.Flags;
  }
  return status;
}

int HandleCommandLine(const TProgramInfo& Info, int Argc, char** Argv, TCommandLine& Line) {
  std::vector<std::string> args;
  for (int i = 1; i < Argc; ++i) args.emplace_back(Argv[i]);
  Line = ParseCommandLine(Info, args);
  const TCommandLine& line = Line;
  switch (line.Action) {
    case TCommandLine::Run:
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
