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
  EXPECT_EQ(help.rfind("Usage: probebatch [--wide] [--colourblind]\n", 0), 0u) << help;
  EXPECT_NE(help.find("\n  --colourblind  "), std::string::npos) << help;
  for (const TProgramInfo* info : {&kProbeviewInfo, &kProbegameInfo}) {
    EXPECT_EQ(HelpText(*info).rfind("Usage: " + std::string(info->Name) + " [--colourblind]\n", 0), 0u);
  }
  EXPECT_NE(help.find("\n  --wide  "), std::string::npos) << help;
  EXPECT_EQ(HelpText(kProbeviewInfo).find("--wide"), std::string::npos);
}

}  // namespace
