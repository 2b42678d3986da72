/*
 * Holds the help text and the options of each program and checks a command line against them.
 * ParseCommandLine goes through the arguments once. TakeOption handles --help, --version and the
 * program's flags, and hands options that take a value to TakeValueOption. Anything refused goes
 * to NoteSlip, which keeps only the first message. HandleCommandLine turns argv into strings,
 * parses them, and then prints help or version text, prints the refusal, or passes the results
 * back so the program can run.
 */
#include "programs/Options.h"

#include <cstdio>

#ifndef PROBE_VERSION
// Used when the build defines no version, so --version then prints "unknown".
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
    "Files: reads none; the reports go to standard output (code page 866, CR LF;\n"
    "converted to UTF-8 on a terminal whose locale uses UTF-8).\n"
    "Needs a graphical display (DISPLAY or WAYLAND_DISPLAY).\n"
    "\n"
    "Exit status: 0 normal end (0 0, a size outside 2 ... 100 from a pipe, the end\n"
    "of the input); 1 no graphical display; 2 a bad command line; 100, 101, 103 a\n"
    "read or write error; 106 a size that is not a whole number (piped input);\n"
    "201, 215 a range violation or an overflow inside a task; 255 the window was\n"
    "closed before the function was known, Ctrl-C, or the keys ran out. Closed once\n"
    "the function is known (its report written first), or at the size prompt, the\n"
    "window ends the program with 0.\n",
    "",
    false};

// The two trailing lists are probebatch's flags and its options with a value; they are all
// ParseCommandLine accepts for it besides --help and --version.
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
    "          same as without --wide.\n"
    "  --results FILE  also one row per record in FILE, as CSV (FILE.csv, with a\n"
    "          header) or JSON Lines (FILE.jsonl): record, K1, K2, A, B, C,\n"
    "          found_A, found_B, found_C, questions, oracle_questions,\n"
    "          strategy, status (0, or the exit status for the record at\n"
    "          which the run stopped); the oracle's questions one per row\n"
    "          (record, step, x, y, value) in FILE-questions.csv or .jsonl.\n"
    "  --pictures DIR  the final picture of every record as DIR/record-N.png\n"
    "          (the window's pixels) and DIR/record-N.svg (drawn from the\n"
    "          data, sharp for any grid); DIR is made when missing.\n"
    "\n"
    "Files: reads b2d.dat and writes b2d_out.dat, both in the working directory\n"
    "(code page 866, CR LF); nothing goes to the console.\n"
    "\n"
    "Exit status: 0 normal end; 1 the window cannot be opened; 2 a bad command\n"
    "line (also a --results FILE that ends neither in .csv nor in .jsonl);\n"
    "2, 3, 5 b2d.dat missing or unreadable, or b2d_out.dat, a results file or\n"
    "a picture impossible to create (5 also for a symbolic link in place of a\n"
    "results file or a picture: it is never followed); 32 an output file held\n"
    "by another run; 105 an output file that is b2d.dat or b2d_out.dat itself;\n"
    "100, 101 a read or write error; 106 a number that is not a 32-bit\n"
    "integer; 201 a record without grid points, or a range violation; 215 an\n"
    "overflow inside a task (with --wide: of the 128-bit arithmetic); 255 the\n"
    "window was closed, Ctrl-C, or the keys ran out. Every report completed\n"
    "before a stop stays in b2d_out.dat; a window closed once the function is\n"
    "known writes its report first.\n",
    " [--wide] [--results FILE] [--pictures DIR]",
    false,
    {"--wide"},
    {"--results", "--pictures"}};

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
    "Needs a graphical display (DISPLAY or WAYLAND_DISPLAY).\n"
    "\n"
    "Exit status: 0 normal end; 1 no graphical display; 2 a bad command line;\n"
    "100, 101, 103 a read or write error; 106 a size that is not a whole number\n"
    "(piped input); 255 the window was closed during the game, Ctrl-C, or the\n"
    "keys ran out. Closed at the end screen (its report written first) or at the\n"
    "size prompt, the window ends the program with 0.\n",
    "",
    false};

// showreport is the only one of the four with TakesFiles set, so only its plain arguments become
// operands; for the others any such argument is refused.
const TProgramInfo kShowreportInfo = {
    "showreport",
    "Prints deciphering reports (code page 866, CR LF, as probebatch writes\n"
    "b2d_out.dat and probeview its console) readably as UTF-8 with LF line ends.\n"
    "A results file of probebatch --results (CSV or JSON Lines, or its questions\n"
    "file) is printed as a table in aligned columns, \"-\" for a value not known.\n"
    "With no FILE it reads standard input. The files stay as they are.\n"
    "\n"
    "  --columns  a report's table of questions with x, y and f(x,y) in\n"
    "             columns kept apart (the report runs numbers of 7 digits or\n"
    "             more together); a row that still reads two ways is shown as\n"
    "             written and marked (?).\n"
    "\n"
    "Files: reads each FILE; writes only to standard output.\n"
    "\n"
    "Exit status: 0 every file shown; 1 standard output could not be written;\n"
    "2 a bad command line, or a FILE that cannot be read (the others are shown).\n",
    " [--columns] [FILE...]",
    true,
    {"--columns"}};

namespace {
// "-" alone does not count as an option, so it can be an operand for a program that takes files.
bool IsOption(const std::string& Arg) { return Arg.size() > 1 && Arg[0] == '-'; }
}  // namespace

namespace {
// An option with a value at Args[I] ("--results FILE", "--results=FILE"):
// true when it is one of the program's, its value noted (I moved past a
// separate value); a missing or empty value is refused.
bool TakeValueOption(const TProgramInfo& Info, const std::vector<std::string>& Args, std::size_t& I,
                     TCommandLine& Line) {
  // name is the part before '=', or the whole argument when there is none: "--results=x.csv" gives
  // name "--results" and value "x.csv".
  const std::string& arg = Args[I];
  const std::size_t eq = arg.find('=');
  const std::string name = arg.substr(0, eq);
  // Returning false leaves the argument to ParseCommandLine, which refuses it as an unknown
  // option.
  if (!HasFlag(Info.ValueOptions, name)) return false;
  std::string value;
  if (eq != std::string::npos) {
    value = arg.substr(eq + 1);
  } else if (I + 1 < Args.size()) {
    value = Args[++I];
  }
  // "--results=", a trailing "--results" or an empty next argument all end up here. Returning true
  // marks the argument as taken, so it is not reported a second time as unknown. The message set
  // here later turns the action into Refuse.
  if (value.empty()) {
    if (Line.Message.empty()) {
      Line.Message = std::string(Info.Name) + ": option '" + name + "' needs a value (" + Info.Name +
                     " --help shows the usage)\n";
    }
    return true;
  }
  Line.Values.push_back({name, value});
  return true;
}
}  // namespace

namespace {
// The line for an argument that is refused (the first one counts).
void NoteSlip(const TProgramInfo& Info, const std::string& Arg, bool OptionsEnd, TCommandLine& Line) {
  // Only the first refused argument is reported, so the message names the earliest slip on the
  // line.
  if (!Line.Message.empty()) return;
  // After "--", an argument that starts with '-' is called an unexpected argument rather than an
  // unknown option. It reaches this point only for a program that takes no files.
  Line.Message = std::string(Info.Name) + ": " + (IsOption(Arg) && !OptionsEnd ? "unknown option '" : "unexpected argument '") +
                 Arg + "' (" + Info.Name + " --help shows the usage)\n";
}

// An argument before "--" that is one of the program's options (--help and
// --version included): true when taken.
bool TakeOption(const TProgramInfo& Info, const std::vector<std::string>& Args, std::size_t& I, TCommandLine& Line) {
  const std::string& arg = Args[I];
  if (arg == "--help" || arg == "--version") {
    // Only the first of --help and --version sets the action; later ones are taken and ignored, so
    // "--version --help" prints the version.
    if (Line.Action == TCommandLine::Run) Line.Action = arg == "--help" ? TCommandLine::ShowHelp : TCommandLine::ShowVersion;
    return true;
  }
  if (HasFlag(Info.Flags, arg)) {
    // A repeated flag is recorded once, which keeps Flags in the order each flag was first given.
    if (!HasFlag(Line.Flags, arg)) Line.Flags.push_back(arg);
    return true;
  }
  // A plain argument returns false without being looked up, so the caller decides between operand
  // and refusal.
  return IsOption(arg) && TakeValueOption(Info, Args, I, Line);
}
}  // namespace

TCommandLine ParseCommandLine(const TProgramInfo& Info, const std::vector<std::string>& Args) {
  TCommandLine line;
  bool optionsEnd = false;
  for (std::size_t i = 0; i < Args.size(); ++i) {
    const std::string& arg = Args[i];
    // Only the first "--" ends the options. A later "--" is treated like any other argument: an
    // operand, or refused for a program without files.
    if (!optionsEnd && arg == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && TakeOption(Info, Args, i, line)) {
      continue;
    } else if ((!optionsEnd && IsOption(arg)) || !Info.TakesFiles) {
      NoteSlip(Info, arg, optionsEnd, line);
    } else {
      line.Operands.push_back(arg);
    }
  }
  // Help asked for wins over a slip elsewhere on the line.
  if (line.Action == TCommandLine::Run && !line.Message.empty()) line.Action = TCommandLine::Refuse;
  return line;
}

std::string HelpText(const TProgramInfo& Info) {
  // For probebatch the first line reads "Usage: probebatch [--wide] [--results FILE] [--pictures
  // DIR]", followed by the line for --help and --version.
  return std::string("Usage: ") + Info.Name + Info.Usage + "\n       " + Info.Name + " --help | --version\n\n" +
         Info.Help +
         "\nDocumentation: README.md in the source tree of probe (installed as\n"
         "share/doc/probe/README.md under the installation prefix).\n";
}

std::string VersionText(const TProgramInfo& Info) {
  return std::string(Info.Name) + " (probe) " + PROBE_VERSION + "\n";
}

// Goes through every entry, so the last one given wins: "--results a.csv --results b.csv" gives
// "b.csv".
std::string OptionValue(const std::vector<TOptionValue>& Values, const std::string& Option) {
  std::string value;
  for (const TOptionValue& v : Values) {
    if (v.Option == Option) value = v.Value;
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
                      std::vector<std::string>* Flags, std::vector<TOptionValue>* Values) {
  std::vector<std::string> args;
  // Starts at 1 to skip the program's name in argv[0].
  for (int i = 1; i < Argc; ++i) args.emplace_back(Argv[i]);
  const TCommandLine line = ParseCommandLine(Info, args);
  switch (line.Action) {
    case TCommandLine::Run:
      if (Operands != nullptr) *Operands = line.Operands;
      if (Flags != nullptr) *Flags = line.Flags;
      if (Values != nullptr) *Values = line.Values;
      // -1 tells main to go on and run; output pointers passed as null are left untouched.
      return -1;
    case TCommandLine::Refuse:
      std::fputs(line.Message.c_str(), stderr);
      return 2;
    case TCommandLine::ShowHelp:
    case TCommandLine::ShowVersion: {
      const std::string text = line.Action == TCommandLine::ShowHelp ? HelpText(Info) : VersionText(Info);
      // Counts as a failure when fputs returns a negative value or the flush fails, for example
      // because standard output is closed; the result is then 1.
      const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
      return written ? 0 : 1;
    }
  }
  // Reached only for a value outside the four actions.
  return -1;
}
