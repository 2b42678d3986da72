// probebatch: deciphers the threshold functions listed in b2d.dat and writes
// the reports to b2d_out.dat (both in the working directory).
#include <cstdio>

#include "platform/Startup.h"
#include "programs/Drivers.h"
#include "programs/Options.h"
#include "programs/ResultsFile.h"

int main(int argc, char** argv) {
  StartProgram();
  std::vector<std::string> flags;
  std::vector<TOptionValue> values;
  if (const int status = HandleCommandLine(kProbebatchInfo, argc, argv, nullptr, &flags, &values); status >= 0) {
    return status;
  }
  TBatchOptions options;
  options.Wide = HasFlag(flags, "--wide");
  options.Results = OptionValue(values, "--results");
  options.Pictures = OptionValue(values, "--pictures");
  TResultsForm form{};
  if (!options.Results.empty() && !ResultsFormOf(options.Results, form)) {
    std::fprintf(stderr,
                 "probebatch: --results %s: the file name must end in .csv (comma-separated values) or .jsonl "
                 "(JSON Lines)\n",
                 options.Results.c_str());
    return 2;
  }
  return RunProbebatch(options);
}
