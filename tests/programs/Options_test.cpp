#include "programs/Options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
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
      {"probeview --menu", &kProbeviewInfo, {"--menu"}, TCommandLine::Run, {"--menu"}, {}},
      {"probegame --menu", &kProbegameInfo, {"--menu"}, TCommandLine::Run, {"--menu"}, {}},
      {"showreport has no --menu", &kShowreportInfo, {"--menu"}, TCommandLine::Refuse, {}, {}},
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
  EXPECT_EQ(help.rfind("Usage: probebatch [--wide]\n", 0), 0u) << help;
  EXPECT_NE(help.find("\n  --wide "), std::string::npos) << help;
  EXPECT_EQ(HelpText(kProbeviewInfo).find("--wide"), std::string::npos);
}

std::string ReadText(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every program's help in the usual layout, the sections in their order, no
// line wider than a terminal of 80 columns; and its manual page (the one the
// help names) documents every option the program takes, so that neither
// can gain an option the other does not know.
TEST(HelpText, UsualLayoutAndAManualPageThatKnowsEveryOption) {
  for (const TProgramInfo* info : {&kProbeviewInfo, &kProbebatchInfo, &kProbegameInfo, &kShowreportInfo}) {
    SCOPED_TRACE(info->Name);
    const std::string help = HelpText(*info);
    std::size_t at = 0;
    for (const std::string& section :
         {std::string("Usage: ") + info->Name, std::string("\nOptions:\n"), std::string("\nFiles:\n"),
          std::string("\nExit status:\n  0 "), std::string("\nManual: man ") + info->Name + " ("}) {
      const std::size_t found = help.find(section, at);
      ASSERT_NE(found, std::string::npos) << section << " missing or out of order in\n" << help;
      at = found + section.size();
    }
    EXPECT_EQ(help.find('\n', at), help.size() - 1) << "the manual's line is not the last";
    for (std::size_t from = 0, end; (end = help.find('\n', from)) != std::string::npos; from = end + 1)
      EXPECT_LE(end - from, 80u) << help.substr(from, end - from);

    const std::string page = ReadText(std::string(PROBE_MAN_DIR) + "/" + info->Name + ".1");
    ASSERT_FALSE(page.empty()) << "no manual page " << info->Name << ".1";
    std::vector<std::string> options = info->Flags;
    options.insert(options.end(), {"--help", "--version"});
    for (const std::string& option : options) {
      std::string roff;  // "--wide" is written "\-\-wide"
      for (char ch : option) roff += ch == '-' ? std::string("\\-") : std::string(1, ch);
      EXPECT_NE(page.find(".B " + roff + "\n"), std::string::npos) << option << " is not described in its page";
    }
  }
}

}  // namespace
