// The command-line options every program takes: --help and --version.
#pragma once

#include <string>
#include <vector>

// What a program says about itself.
struct TProgramInfo {
  const char* Name;  // "probeview"
  const char* Help;  // the text of --help after the usage line and before the common end
  const char* Usage; // the usage line's arguments after the name, "" for none
  bool TakesFiles;   // arguments that are no option are operands (showreport's files)
  std::vector<std::string> Flags = {};  // options of its own besides --help and --version ("--wide")
  std::vector<std::string> ValueOptions = {};  // its own options that take a value ("--results")
};

// An option given with its value: "--results FILE" or "--results=FILE".
struct TOptionValue {
  std::string Option, Value;
};

// What the command line asks for.
struct TCommandLine {
  enum TAction { Run, ShowHelp, ShowVersion, Refuse } Action = Run;
  std::vector<std::string> Operands;  // the files, for a program that takes them
  std::vector<std::string> Flags;     // the program's own options given, each once, in the order first given
  std::vector<TOptionValue> Values;   // its options with a value, in the order given (the last one counts)
  std::string Message;                // for Refuse: the line for standard error
};

// Reads the arguments (without the program's name). --help or --version
// anywhere before "--" asks for that text (the first of them counts); one of
// the program's own flags before "--" is noted (again: no effect); any other
// argument that begins with '-' (but "-" alone), and for a program that takes
// no files any argument at all, is refused. An option with a value takes the
// next argument (or what follows its "="); one without a value, or with an
// empty one, is refused. "--" ends the options: what follows are operands.
TCommandLine ParseCommandLine(const TProgramInfo& Info, const std::vector<std::string>& Args);

// The text of --help and of --version.
std::string HelpText(const TProgramInfo& Info);
std::string VersionText(const TProgramInfo& Info);

// For main(): parses argv; for --help and --version writes the text to
// standard output and returns 0 (1 when it cannot be written), for a refused
// command line writes its one line to standard error and returns 2; returns
// -1 when the program is to run (its operands in <Operands>, its own flags
// given in <Flags>, its options with values in <Values>).
int HandleCommandLine(const TProgramInfo& Info, int Argc, char** Argv, std::vector<std::string>* Operands = nullptr,
                      std::vector<std::string>* Flags = nullptr, std::vector<TOptionValue>* Values = nullptr);
// Whether <Flag> is among <Flags>.
bool HasFlag(const std::vector<std::string>& Flags, const std::string& Flag);
// The value of the last <Option> given, "" when it was not given.
std::string OptionValue(const std::vector<TOptionValue>& Values, const std::string& Option);

// The programs' descriptions.
extern const TProgramInfo kProbeviewInfo;
extern const TProgramInfo kProbebatchInfo;
extern const TProgramInfo kProbegameInfo;
extern const TProgramInfo kShowreportInfo;
