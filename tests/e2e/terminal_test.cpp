// The real programs on a pseudo-terminal, headless: the terminal is always
// given back in its usual mode (Ctrl-\, Ctrl-Z), goes back into key-at-a-time
// mode after fg, function and cursor keys answer nothing, and the size
// dialogue forgives a slip.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/PtyProgram.h"
#include "tests/support/RunProgram.h"

namespace {

const std::string kBatch = PROBEBATCH_PATH;
const std::string kView = PROBEVIEW_PATH;
const std::string kGame = PROBEGAME_PATH;
const std::string kFixtures = E2E_FIXTURES_DIR;
const std::string kPrompt = "K1, K2 = ?  (0, 0 for exit)\r\n";
const std::string kGood = "10 10 2 3 12\r\n";  // the worked example

// Headless, and in the C locale so that the console shows the report's own bytes.
const std::vector<std::string> kSetEnv = {"SDL_VIDEODRIVER=dummy", "LC_ALL=C", "LANG=C"};
const std::vector<std::string> kUnsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};

std::string Report() { return ReadFileBytes(kFixtures + "/batch/example10/expected_b2d_out.dat"); }

// The twelve answers of the worked example 2x + 3y <= 12, in the order asked.
const char kAnswers[] = "01NYy10n1N1n";

// Starts a program that then waits for a key: probeview with a grid size
// typed after its prompt, probebatch with one record.
struct TWaiting {
  const char* name;
  const std::string* exe;
};
const TWaiting kWaiting[] = {{"probeview", &kView}, {"probebatch", &kBatch}};

void StartWaiting(TPtyProgram& P, const TWaiting& W) {
  ASSERT_TRUE(P.Started());
  if (W.exe == &kView) {
    ASSERT_TRUE(P.WaitForOutput(kPrompt));
    P.Type("10 10\n");
  }
  ASSERT_TRUE(P.WaitForKeyMode()) << P.Output();
}

TEST(Terminal, CtrlBackslashRestoresTheTerminalBeforeTheDefaultAction) {
  for (const auto& W : kWaiting) {
    SCOPED_TRACE(W.name);
    const std::string Dir = MakeTempDir("pty-quit");
    WriteFileBytes(Dir + "/b2d.dat", kGood);
    TPtyProgram P(*W.exe, Dir, kSetEnv, kUnsetEnv);
    StartWaiting(P, W);
    P.Type("\x1c");  // Ctrl-\: SIGQUIT for the terminal's foreground group
    EXPECT_EQ(P.Wait(), 128 + SIGQUIT) << P.Output();
    EXPECT_TRUE(P.InLineMode());
  }
}

TEST(Terminal, CtrlZRestoresTheTerminalAndContinuingResumesTheWait) {
  const std::string Dir = MakeTempDir("pty-stop");
  TPtyProgram P(kView, Dir, kSetEnv, kUnsetEnv);
  StartWaiting(P, kWaiting[0]);
  P.Type("\x1a");  // Ctrl-Z: SIGTSTP
  ASSERT_TRUE(P.WaitUntilStopped());
  EXPECT_TRUE(P.InLineMode()) << "stopped with the terminal in key-at-a-time mode";
  ::kill(P.Pid(), SIGCONT);  // what fg sends
  ASSERT_TRUE(P.WaitForKeyMode()) << "continued without key-at-a-time mode";
  P.Type(std::string(kAnswers) + "qq");
  ASSERT_TRUE(P.WaitForOutput(kPrompt, 2));
  // Stopped in the dialogue: continuing keeps the line mode, with echo.
  P.Type("\x1a");
  ASSERT_TRUE(P.WaitUntilStopped());
  EXPECT_TRUE(P.InLineMode());
  ::kill(P.Pid(), SIGCONT);
  P.Type("0 0\n");
  // The line discipline echoes the Ctrl-Z typed in line mode as ^Z.
  const std::string Echo = std::string(P.Mode().c_lflag & ECHOCTL ? "^Z" : "") + "0 0\n";
  EXPECT_TRUE(P.WaitForOutput(kPrompt + Echo)) << "the entry was not echoed";
  EXPECT_EQ(P.Wait(), 0);
  EXPECT_EQ(P.Output(), kPrompt + "10 10\n" + Report() + kPrompt + Echo);
  EXPECT_TRUE(P.InLineMode());
}

// SIGSTOP cannot be caught: the terminal stays as it was, and a shell puts
// its own mode back. Continuing the program restores key-at-a-time mode.
TEST(Terminal, ContinuingAfterAStopThatGaveNoWarningResumesTheWait) {
  const std::string Dir = MakeTempDir("pty-sigstop");
  TPtyProgram P(kView, Dir, kSetEnv, kUnsetEnv);
  StartWaiting(P, kWaiting[0]);
  ::kill(P.Pid(), SIGSTOP);
  ASSERT_TRUE(P.WaitUntilStopped());
  termios Shell = P.Mode();
  Shell.c_lflag |= ICANON | ECHO;
  P.SetMode(Shell);
  ::kill(P.Pid(), SIGCONT);
  ASSERT_TRUE(P.WaitForKeyMode());
  P.Type(std::string(kAnswers) + "qq");
  ASSERT_TRUE(P.WaitForOutput(kPrompt, 2));
  P.Type("0 0\n");
  EXPECT_EQ(P.Wait(), 0);
  EXPECT_EQ(P.Output(), kPrompt + "10 10\n" + Report() + kPrompt + "0 0\n");
}

TEST(Terminal, FunctionAndCursorKeysBeforeEachAnswerChangeNothing) {
  // F5, F9, F10, Home, Shift+Up, Ctrl+Right, then SS3 keys (F1, Home in
  // application mode), Alt+digit and Alt+letter, the Linux console's F1.
  const std::vector<std::string> Keys = {"\x1b[15~", "\x1b[20~",  "\x1b[21~", "\x1b[H",  "\x1b[1;2A", "\x1b[1;5C",
                                         "\x1bOP",   "\x1bOH",    "\x1b" "1", "\x1by",   "\x1b[[A",   "\x1b[2~"};
  std::string Typed;
  for (std::size_t I = 0; kAnswers[I]; ++I) Typed += Keys[I % Keys.size()] + kAnswers[I];
  Typed += "\x1b[15~q\x1b[H\x1bOPq";

  const std::string Dir = MakeTempDir("pty-keys");
  TPtyProgram P(kView, Dir, kSetEnv, kUnsetEnv);
  StartWaiting(P, kWaiting[0]);
  P.Type(Typed);
  ASSERT_TRUE(P.WaitForOutput(kPrompt, 2)) << P.Output();
  P.Type("0 0\n");
  EXPECT_EQ(P.Wait(), 0);
  EXPECT_EQ(P.Output(), kPrompt + "10 10\n" + Report() + kPrompt + "0 0\n");
}

TEST(Terminal, ACommaBetweenTheSizesStartsTheTask) {
  const std::string Dir = MakeTempDir("pty-comma");
  TPtyProgram P(kView, Dir, kSetEnv, kUnsetEnv);
  ASSERT_TRUE(P.Started());
  ASSERT_TRUE(P.WaitForOutput(kPrompt));
  P.Type("10, 10\n");
  ASSERT_TRUE(P.WaitForKeyMode()) << P.Output();
  P.Type(std::string(kAnswers) + "qq");
  ASSERT_TRUE(P.WaitForOutput(kPrompt, 2));
  P.Type("0 0\n");
  EXPECT_EQ(P.Wait(), 0);
  // The worked example's report: the task ran on the 10 x 10 grid.
  EXPECT_EQ(P.Output(), kPrompt + "10, 10\n" + Report() + kPrompt + "0 0\n");
}

TEST(Terminal, ASlipInTheSizeIsAnsweredAndAskedAgain) {
  // The line names what is accepted; its ellipsis is the character where the
  // terminal's locale says UTF-8 (installed or not), three dots elsewhere.
  const std::string Accepted = ": two whole numbers 2 \u2026 100, separated by a blank or a comma; 0 0 ends\n";
  const std::string Plain = ": two whole numbers 2 ... 100, separated by a blank or a comma; 0 0 ends\n";
  struct Case {
    const char* name;
    std::vector<std::string> env;
    std::string slip, said;
  } cases[] = {
      {"out of range, C locale", {"LC_ALL=C", "LANG=C"}, "101 5\n", "out of range" + Plain},
      {"beyond 32 bits, C locale", {"LC_ALL=C", "LANG=C"}, "99999999999 5\n", "out of range" + Plain},
      {"not a number, UTF-8 named", {"LANG=xx_YY.UTF-8"}, "5; 7\n", "not a whole number" + Accepted},
      {"out of range, LC_CTYPE=UTF-8", {"LC_CTYPE=UTF-8"}, "1 50\n", "out of range" + Accepted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> Env = c.env;
    Env.push_back("SDL_VIDEODRIVER=dummy");
    std::vector<std::string> Unset = kUnsetEnv;
    for (const char* Var : {"LC_ALL", "LC_CTYPE", "LANG"})
      if (std::none_of(Env.begin(), Env.end(), [Var](const std::string& E) { return E.rfind(std::string(Var) + "=", 0) == 0; }))
        Unset.push_back(Var);
    TPtyProgram P(kView, MakeTempDir("pty-slip"), Env, Unset);
    ASSERT_TRUE(P.Started());
    ASSERT_TRUE(P.WaitForOutput(kPrompt));
    P.Type(c.slip);
    ASSERT_TRUE(P.WaitForOutput(kPrompt, 2)) << P.Output();
    P.Type("0 0\n");
    EXPECT_EQ(P.Wait(), 0);
    EXPECT_EQ(P.Output(), kPrompt + c.slip + c.said + kPrompt + "0 0\n");
  }
}

// Started from the desktop menu (--menu), probeview and probegame run
// watched: the session's reports are kept in a file named at the start and at
// the end, and however the program ended, the terminal then waits for Enter
// (the watching process blocks in a read of the terminal) before it closes,
// with the program's own status and the terminal in its usual mode.
TEST(Terminal, AMenuStartKeepsTheReportsAndWaitsForEnter) {
  const std::string Report2x2 = ReadFileBytes(kFixtures + "/view/x_le_0_2x2.report");
  const auto sizes = [](const std::string& Typed) {
    return [Typed](TPtyProgram& P) {
      ASSERT_TRUE(P.WaitForOutput(kPrompt)) << P.Output();
      P.Type(Typed);
    };
  };
  struct Case {
    const char* name;
    const std::string* exe;
    const char* program;
    std::function<void(TPtyProgram&)> play;
    bool folderIsAFile;  // XDG_DATA_HOME names a regular file: no copy can be kept
    int status;
    std::string kept;  // the file's bytes, "" where no file stays
  } cases[] = {
      {"a task, then 0 0", &kView, "probeview",
       [](TPtyProgram& P) {
         ASSERT_TRUE(P.WaitForOutput(kPrompt));
         P.Type("2 2\n");
         ASSERT_TRUE(P.WaitForKeyMode()) << P.Output();
         P.Type("0101qq");
         ASSERT_TRUE(P.WaitForOutput(kPrompt, 2)) << P.Output();
         P.Type("0 0\n");
       },
       false, 0, Report2x2},
      {"Ctrl-C at the prompt", &kView, "probeview", sizes("\x03"), false, 255, ""},
      {"no folder for the copy", &kView, "probeview", sizes("0 0\n"), true, 0, ""},
      {"probegame, no game", &kGame, "probegame", sizes("0 0\n"), false, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string Dir = MakeTempDir("pty-menu");
    const std::string Data = Dir + "/data";
    if (c.folderIsAFile) WriteFileBytes(Data, "");
    std::vector<std::string> Env = kSetEnv;
    Env.push_back("XDG_DATA_HOME=" + Data);
    TPtyProgram P(*c.exe, Dir, Env, kUnsetEnv, {"--menu"});
    ASSERT_TRUE(P.Started());
    c.play(P);
    const std::string Close = "Press Enter to close this window.\n";
    ASSERT_TRUE(P.WaitForOutput(Close)) << P.Output();
    ASSERT_TRUE(P.WaitUntilReadingInput()) << "ended without waiting for Enter";

    const std::string Name = P.Output().substr(0, P.Output().find('\n') + 1);
    std::smatch M;
    std::string File;
    if (c.folderIsAFile) {
      EXPECT_EQ(Name.rfind(std::string(c.program) + ": the reports of this session cannot be kept in a file (" + Data +
                               "/probe: Not a directory)\n", 0), 0u) << Name;
    } else {
      ASSERT_TRUE(std::regex_match(Name, M, std::regex(std::string(c.program) +
                                                       ": the reports of this session are kept in (" + Data + "/probe/" +
                                                       c.program + "-[0-9]{8}-[0-9]{6}\\.dat)\n")))
          << Name;
      File = M[1];
    }
    std::string End = std::string("\n") + c.program + " has ended" +
                      (c.status == 0 ? "" : " with exit status " + std::to_string(c.status)) + ".\n";
    if (!c.kept.empty()) {
      EXPECT_EQ(ReadFileBytes(File), c.kept);
      End += "The reports of this session are in " + File + "\n(showreport FILE shows them readably).\n";
    } else if (!File.empty()) {
      EXPECT_FALSE(std::filesystem::exists(File)) << "an empty copy was left";
      End += "No report was written in this session.\n";
    }
    EXPECT_NE(P.Output().find(End + Close), std::string::npos) << P.Output();
    P.Type("\n");
    EXPECT_EQ(P.Wait(), c.status);
    EXPECT_TRUE(P.InLineMode());
  }
}

}  // namespace
