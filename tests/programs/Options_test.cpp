#include "programs/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A program's own flags are taken before "--" only, once however often they
// are given; the same word is refused by a program without it, and help still
// wins over a slip next to a flag.
TEST(ParseCommandLine, OwnFlags) {
  struct Case {
    const char* name;
    const TProgramInfo* info;
    std::vector<std::string> args;
    TCommandLine::TAction action;
    std::vector<std::string> flags;
    std::vector<std::string> operands;
  } cases[] = {
      {"probebatch --wide", &kProbebatchInfo, {"--wide"}, TCommandLine::Run, {"--wide"}, {}},
      {"given twice", &kProbebatchInfo, {"--wide", "--wide"}, TCommandLine::Run, {"--wide"}, {}},
      {"no flag", &kProbebatchInfo, {}, TCommandLine::Run, {}, {}},
      {"after --", &kProbebatchInfo, {"--", "--wide"}, TCommandLine::Refuse, {}, {}},
      {"a prefix is no flag", &kProbebatchInfo, {"--wid"}, TCommandLine::Refuse, {}, {}},
      {"with a slip", &kProbebatchInfo, {"--wide", "--bogus"}, TCommandLine::Refuse, {"--wide"}, {}},
      {"with help", &kProbebatchInfo, {"--wide", "--help"}, TCommandLine::ShowHelp, {"--wide"}, {}},
      {"probeview has none", &kProbeviewInfo, {"--wide"}, TCommandLine::Refuse, {}, {}},
      {"showreport: a file after --", &kShowreportInfo, {"--", "--wide"}, TCommandLine::Run, {}, {"--wide"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TCommandLine line = ParseCommandLine(*c.info, c.args);
    EXPECT_EQ(line.Action, c.action);
    EXPECT_EQ(line.Flags, c.flags);
    EXPECT_EQ(line.Operands, c.operands);
  }
}

TEST(HelpText, NamesTheFlagInTheUsageAndExplainsIt) {
  const std::string help = HelpText(kProbebatchInfo);
  EXPECT_EQ(help.rfind("Usage: probebatch [--wide] [--results FILE] [--pictures DIR]\n", 0), 0u) << help;
  EXPECT_NE(help.find("\n  --wide  "), std::string::npos) << help;
  EXPECT_EQ(HelpText(kProbeviewInfo).find("--wide"), std::string::npos);
}

// Options with a value take the next argument or what follows "=", the last
// one given counts; a missing or empty value is refused, as is the option
// after "--" or in a program without it.
TEST(ParseCommandLine, OptionsWithAValue) {
  struct Case {
    const char* name;
    const TProgramInfo* info;
    std::vector<std::string> args;
    TCommandLine::TAction action;
    std::string results, pictures;
    std::vector<std::string> operands = {};
  } cases[] = {
      {"separate value", &kProbebatchInfo, {"--results", "r.csv"}, TCommandLine::Run, "r.csv", ""},
      {"with =", &kProbebatchInfo, {"--results=r.jsonl", "--pictures=p"}, TCommandLine::Run, "r.jsonl", "p"},
      {"a value like an option", &kProbebatchInfo, {"--pictures", "--wide"}, TCommandLine::Run, "", "--wide"},
      {"the last counts", &kProbebatchInfo, {"--results", "a.csv", "--results", "b.csv"}, TCommandLine::Run, "b.csv", ""},
      {"beside --wide", &kProbebatchInfo, {"--wide", "--results", "r.csv"}, TCommandLine::Run, "r.csv", ""},
      {"no value", &kProbebatchInfo, {"--results"}, TCommandLine::Refuse, "", ""},
      {"empty value", &kProbebatchInfo, {"--results="}, TCommandLine::Refuse, "", ""},
      {"after --", &kProbebatchInfo, {"--", "--results", "r.csv"}, TCommandLine::Refuse, "", ""},
      {"probeview has none", &kProbeviewInfo, {"--results", "r.csv"}, TCommandLine::Refuse, "", ""},
      {"help wins", &kProbebatchInfo, {"--results", "--help"}, TCommandLine::Run, "--help", ""},
      {"showreport --columns and a file", &kShowreportInfo, {"--columns", "r.csv"}, TCommandLine::Run, "", "",
       {"r.csv"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TCommandLine line = ParseCommandLine(*c.info, c.args);
    EXPECT_EQ(line.Action, c.action) << line.Message;
    EXPECT_EQ(OptionValue(line.Values, "--results"), c.results);
    EXPECT_EQ(OptionValue(line.Values, "--pictures"), c.pictures);
    EXPECT_EQ(line.Operands, c.operands);
  }
}

}  // namespace
