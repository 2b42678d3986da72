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

// --strategy takes one of its values, after a blank or '=', the last one
// given counting; classic when none is given. A missing or unknown value is
// refused with a line that names the choices; probegame and showreport have
// no such option.
TEST(ParseCommandLine, StrategyValues) {
  struct Case {
    const char* name;
    const TProgramInfo* info;
    std::vector<std::string> args;
    TCommandLine::TAction action;
    const char* strategy;   // when run
    const char* message;    // a part of the refusal
  } cases[] = {
      {"none: classic", &kProbeviewInfo, {}, TCommandLine::Run, "classic", ""},
      {"probeview halving", &kProbeviewInfo, {"--strategy", "halving"}, TCommandLine::Run, "halving", ""},
      {"with =", &kProbebatchInfo, {"--strategy=halving", "--wide"}, TCommandLine::Run, "halving", ""},
      {"the last counts", &kProbebatchInfo, {"--strategy=halving", "--strategy", "classic"}, TCommandLine::Run, "classic", ""},
      {"unknown value", &kProbeviewInfo, {"--strategy", "bisect"}, TCommandLine::Refuse, "",
       "probeview: unknown value 'bisect' of option '--strategy': classic or halving"},
      {"missing value", &kProbebatchInfo, {"--strategy"}, TCommandLine::Refuse, "",
       "probebatch: option '--strategy' needs a value: classic or halving"},
      {"probegame has none", &kProbegameInfo, {"--strategy", "halving"}, TCommandLine::Refuse, "", "unknown option"},
      {"after --", &kShowreportInfo, {"--", "--strategy=halving"}, TCommandLine::Run, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TCommandLine line = ParseCommandLine(*c.info, c.args);
    EXPECT_EQ(line.Action, c.action);
    if (c.action == TCommandLine::Run) {
      EXPECT_EQ(OptionValue(*c.info, line, "--strategy"), c.strategy);
    }
    EXPECT_NE(line.Message.find(c.message), std::string::npos) << line.Message;
  }
}

TEST(HelpText, NamesTheFlagInTheUsageAndExplainsIt) {
  const std::string help = HelpText(kProbebatchInfo);
  EXPECT_EQ(help.rfind("Usage: probebatch [--wide] [--strategy classic|halving]\n", 0), 0u) << help;
  for (const TProgramInfo* info : {&kProbebatchInfo, &kProbeviewInfo}) {
    const std::string text = HelpText(*info);
    EXPECT_NE(text.find("\n  --strategy classic  "), std::string::npos) << text;
    EXPECT_NE(text.find("\n  --strategy halving  "), std::string::npos) << text;
  }
  EXPECT_EQ(HelpText(kProbegameInfo).find("--strategy"), std::string::npos);
  EXPECT_NE(help.find("\n  --wide  "), std::string::npos) << help;
  EXPECT_EQ(HelpText(kProbeviewInfo).find("--wide"), std::string::npos);
}

}  // namespace
