// The real programs on a pseudo-terminal, headless: the terminal is always
// given back in its usual mode (Ctrl-\, Ctrl-C, Ctrl-Z) with pasted text no
// longer marked, goes back into key-at-a-time mode after fg, function and
// cursor keys answer nothing, and the size dialogue forgives a slip. Without
// a picture the questions come on the terminal, and only what is typed once
// a question is in view answers it.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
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
const std::string kHint =
    "answer here: 0 or y where your inequality holds, 1 or n where it fails; Backspace takes an answer back\n";
const std::string kThatsAll = "that's all: q gives the report, Backspace takes the last answer back ";
const std::string kPasteOn = "\x1b[?2004h", kPasteOff = "\x1b[?2004l";

// Headless, and in the C locale so that the console shows the report's own bytes.
const std::vector<std::string> kSetEnv = {"SDL_VIDEODRIVER=dummy", "LC_ALL=C", "LANG=C"};
const std::vector<std::string> kUnsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};

std::string Report() { return ReadFileBytes(kFixtures + "/batch/example10/expected_b2d_out.dat"); }

// The twelve answers of the worked example 2x + 3y <= 12, in the order asked.
const char kAnswers[] = "01NYy10n1N1n";

// The questions of the worked example as the terminal shows them, answered
// with kAnswers: the points and values are those of the report's table.
std::string Transcript() {
  const std::string R = Report();
  const std::regex Row("\r\n +(\\d+) +(\\d+) +([01])(?=\r\n)");
  std::string T;
  int N = 0;
  for (auto It = std::sregex_iterator(R.begin(), R.end(), Row); It != std::sregex_iterator(); ++It) {
    T += kPasteOn + "question " + std::to_string(++N) + ": point (" + (*It)[1].str() + ", " + (*It)[2].str() +
         ")? " + (*It)[3].str() + "\n" + kPasteOff;
  }
  return T;
}

// True when the last request about marking pastes that the program sent
// turned it on.
bool PasteMarksLeftOn(const std::string& Out) {
  const auto At = Out.rfind("\x1b[?2004");
  return At != std::string::npos && Out.compare(At, kPasteOn.size(), kPasteOn) == 0;
}

// Answers the terminal's questions one at a time, each once it is shown:
// <Asked> questions have been shown so far; Before[i % size] is typed just
// before the i-th answer.
void AnswerEach(TPtyProgram& P, const std::string& Answers, int& Asked, const std::vector<std::string>& Before = {}) {
  for (std::size_t I = 0; I < Answers.size(); ++I) {
    ASSERT_TRUE(P.WaitForOutput(")? ", ++Asked)) << P.Output();
    if (!Before.empty()) P.Type(Before[I % Before.size()]);
    P.Type(std::string(1, Answers[I]));
  }
}

// The end of the first task on the terminal: q at "That's all" (shown
// <ThatsAll> times by now), q after the report, and the next prompt.
void FinishTask(TPtyProgram& P, int ThatsAll = 1) {
  ASSERT_TRUE(P.WaitForOutput(kThatsAll, ThatsAll)) << P.Output();
  P.Type("q");
  ASSERT_TRUE(P.WaitForOutput("q goes on ")) << P.Output();
  P.Type("q");
  ASSERT_TRUE(P.WaitForOutput(kPrompt, 2)) << P.Output();
}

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

TEST(Terminal, CtrlBackslashAndCtrlCRestoreTheTerminal) {
  struct Case {
    const char* key;
    int status;
  } cases[] = {{"\x1c", 128 + SIGQUIT}, {"\x03", 255}};  // Ctrl-\: SIGQUIT, its default action after; Ctrl-C
  for (const auto& W : kWaiting) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(W.name) + (c.status == 255 ? " Ctrl-C" : " Ctrl-\\"));
      const std::string Dir = MakeTempDir("pty-quit");
      WriteFileBytes(Dir + "/b2d.dat", kGood);
      TPtyProgram P(*W.exe, Dir, kSetEnv, kUnsetEnv);
      StartWaiting(P, W);
      P.Type(c.key);
      EXPECT_EQ(P.Wait(), c.status) << P.Output();
      EXPECT_TRUE(P.InLineMode());
      EXPECT_FALSE(PasteMarksLeftOn(P.Output())) << P.Output();
      // probeview's question asked for pastes to be marked; probebatch asks nothing.
      EXPECT_EQ(P.Output().find(kPasteOn) != std::string::npos, W.exe == &kView) << P.Output();
    }
  }
}

TEST(Terminal, CtrlZRestoresTheTerminalAndContinuingDropsWhatWasTypedMeanwhile) {
  const std::string Dir = MakeTempDir("pty-stop");
  TPtyProgram P(kView, Dir, kSetEnv, kUnsetEnv);
  StartWaiting(P, kWaiting[0]);
  int Asked = 0;
  AnswerEach(P, std::string(kAnswers, 2), Asked);
  ASSERT_TRUE(P.WaitForOutput(")? ", ++Asked));
  P.Type("\x1a");  // Ctrl-Z at the third question: SIGTSTP
  ASSERT_TRUE(P.WaitUntilStopped());
  EXPECT_TRUE(P.InLineMode()) << "stopped with the terminal in key-at-a-time mode";
  // What the program wrote before it stopped may still be on its way through
  // the pseudo-terminal: the pastes' mark is turned off before the stop.
  EXPECT_TRUE(P.WaitForOutput(kPasteOff, Asked)) << P.Output();
  EXPECT_FALSE(PasteMarksLeftOn(P.Output())) << "stopped with pastes still marked";
  // Typed while stopped, without the question in view (and the wrong answer
  // to the third question): dropped when the program continues.
  P.Type("0000");
  ::kill(P.Pid(), SIGCONT);  // what fg sends
  ASSERT_TRUE(P.WaitForKeyMode()) << "continued without key-at-a-time mode";
  EXPECT_TRUE(PasteMarksLeftOn(P.Output()));
  --Asked;  // the third question is still open
  AnswerEach(P, kAnswers + 2, Asked);
  FinishTask(P);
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
  // The report of the right answers: the keys of the stop answered nothing.
  EXPECT_NE(P.Output().find(Report()), std::string::npos) << P.Output();
  EXPECT_EQ(P.Output().substr(P.Output().size() - (kPrompt + Echo).size()), kPrompt + Echo);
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
  int Asked = 0;
  AnswerEach(P, kAnswers, Asked);
  FinishTask(P);
  P.Type("0 0\n");
  EXPECT_EQ(P.Wait(), 0);
  EXPECT_EQ(P.Output(), kPrompt + "10 10\n" + kHint + Transcript() + kThatsAll + "q\n" + Report() + "q goes on q\n" +
                            kPrompt + "0 0\n");
}

TEST(Terminal, FunctionAndCursorKeysBeforeEachAnswerChangeNothing) {
  // F5, F9, F10, Home, Shift+Up, Ctrl+Right, then SS3 keys (F1, Home in
  // application mode), Alt+digit and Alt+letter, the Linux console's F1.
  const std::vector<std::string> Keys = {"\x1b[15~", "\x1b[20~",  "\x1b[21~", "\x1b[H",  "\x1b[1;2A", "\x1b[1;5C",
                                         "\x1bOP",   "\x1bOH",    "\x1b" "1", "\x1by",   "\x1b[[A",   "\x1b[2~"};
  const std::string Dir = MakeTempDir("pty-keys");
  TPtyProgram P(kView, Dir, kSetEnv, kUnsetEnv);
  StartWaiting(P, kWaiting[0]);
  int Asked = 0;
  AnswerEach(P, kAnswers, Asked, Keys);
  ASSERT_TRUE(P.WaitForOutput(kThatsAll));
  P.Type("\x1b[15~q");
  ASSERT_TRUE(P.WaitForOutput("q goes on "));
  P.Type("\x1b[H\x1bOPq");
  ASSERT_TRUE(P.WaitForOutput(kPrompt, 2)) << P.Output();
  P.Type("0 0\n");
  EXPECT_EQ(P.Wait(), 0);
  EXPECT_EQ(P.Output(), kPrompt + "10 10\n" + kHint + Transcript() + kThatsAll + "q\n" + Report() + "q goes on q\n" +
                            kPrompt + "0 0\n");
}

// Only what is typed once a question is shown answers it: a line typed
// ahead with the size, keys that follow an answer in the same burst (a paste
// the terminal did not mark) and a marked paste answer nothing; the marked
// paste is named in one line and the question shown again.
TEST(Terminal, TextTypedBeforeAQuestionOrPastedAnswersNothing) {
  const std::string Dir = MakeTempDir("pty-ahead");
  TPtyProgram P(kView, Dir, kSetEnv, kUnsetEnv);
  ASSERT_TRUE(P.Started());
  ASSERT_TRUE(P.WaitForOutput(kPrompt));
  P.Type("10 10\n1111\n");  // typed ahead: the wrong answers to questions 1 to 4
  int Asked = 0;
  ASSERT_TRUE(P.WaitForOutput(")? ", ++Asked)) << P.Output();
  P.Type("\x1b[200~1\x1b[201~");  // a marked paste of a wrong answer
  ASSERT_TRUE(P.WaitForOutput("pasted text answers nothing: type the answer\n")) << P.Output();
  ASSERT_TRUE(P.WaitForOutput(")? ", ++Asked)) << "the question was not shown again";
  P.Type(std::string(1, kAnswers[0]) + "0000");  // the answer, and wrong answers to questions 2 to 5 behind it
  AnswerEach(P, kAnswers + 1, Asked);
  FinishTask(P);
  P.Type("0 0\n");
  EXPECT_EQ(P.Wait(), 0);
  const std::string Out = P.Output();
  EXPECT_NE(Out.find(Report()), std::string::npos) << Out;
  EXPECT_NE(Out.find(kPasteOn + "question 1: point (0, 0)? \npasted text answers nothing: type the answer\n"
                                "question 1: point (0, 0)? 0\n" + kPasteOff),
            std::string::npos)
      << Out;
}

TEST(Terminal, BackspaceTakesTheLastAnswerBackOnTheTerminal) {
  const std::string Dir = MakeTempDir("pty-undo");
  TPtyProgram P(kView, Dir, kSetEnv, kUnsetEnv);
  StartWaiting(P, kWaiting[0]);
  int Asked = 0;
  // A wrong answer to question 3, taken back at question 4 and given again;
  // at "That's all" the last answer is taken back and given again too.
  AnswerEach(P, std::string(kAnswers, 2) + "0", Asked);
  ASSERT_TRUE(P.WaitForOutput(")? ", ++Asked));
  P.Type("\x7f");
  ASSERT_TRUE(P.WaitForOutput("? undo: question 3 is asked again\n")) << P.Output();
  AnswerEach(P, kAnswers + 2, Asked);
  ASSERT_TRUE(P.WaitForOutput(kThatsAll));
  P.Type("\x7f");
  ASSERT_TRUE(P.WaitForOutput(kThatsAll + "undo: the last question is asked again\n")) << P.Output();
  AnswerEach(P, kAnswers + 11, Asked);
  FinishTask(P, 2);
  P.Type("0 0\n");
  EXPECT_EQ(P.Wait(), 0);
  EXPECT_NE(P.Output().find("question 3: point (0, 9)? 0\n"), std::string::npos) << P.Output();
  // The report holds the answers that stand: the worked example's.
  EXPECT_NE(P.Output().find(Report()), std::string::npos) << P.Output();
}

TEST(Terminal, ACommaBetweenTheSizesStartsTheTask) {
  const std::string Dir = MakeTempDir("pty-comma");
  TPtyProgram P(kView, Dir, kSetEnv, kUnsetEnv);
  ASSERT_TRUE(P.Started());
  ASSERT_TRUE(P.WaitForOutput(kPrompt));
  P.Type("10, 10\n");
  int Asked = 0;
  AnswerEach(P, kAnswers, Asked);
  FinishTask(P);
  P.Type("0 0\n");
  EXPECT_EQ(P.Wait(), 0);
  // The worked example's report: the task ran on the 10 x 10 grid.
  EXPECT_EQ(P.Output(), kPrompt + "10, 10\n" + kHint + Transcript() + kThatsAll + "q\n" + Report() +
                            "q goes on q\n" + kPrompt + "0 0\n");
}

// Without a display a person at a terminal gets the session without a
// picture: one line says so, and the questions, the report and the status
// are those of the dummy driver's session.
TEST(Terminal, WithoutADisplayTheQuestionsComeOnTheTerminal) {
  struct Case {
    const char* name;
    std::vector<std::string> env;
  } cases[] = {
      {"nothing set", {}},
      {"SDL_VIDEODRIVER=x11 without DISPLAY", {"SDL_VIDEODRIVER=x11"}},
      {"DISPLAY names no server", {"DISPLAY=:987"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> Env = c.env;
    Env.insert(Env.end(), {"LC_ALL=C", "LANG=C"});
    TPtyProgram P(kView, MakeTempDir("pty-nodisplay"), Env, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    ASSERT_TRUE(P.Started());
    ASSERT_TRUE(P.WaitForOutput(kPrompt));
    P.Type("10 10\n");
    int Asked = 0;
    AnswerEach(P, kAnswers, Asked);
    FinishTask(P);
    P.Type("0 0\n");
    EXPECT_EQ(P.Wait(), 0);
    EXPECT_EQ(P.Output(), "probeview: no graphical display; the questions come here, without a picture\n" + kPrompt +
                              "10 10\n" + kHint + Transcript() + kThatsAll + "q\n" + Report() + "q goes on q\n" +
                              kPrompt + "0 0\n");
  }
}

// probegame without a picture: a point is typed as x y and Enter (Backspace
// edits it, a point off the grid is refused), q gives up and the report
// follows with the function the game thought of.
TEST(Terminal, ProbegameTakesTypedPoints) {
  TPtyProgram P(kGame, MakeTempDir("pty-game"), kSetEnv, kUnsetEnv);
  ASSERT_TRUE(P.Started());
  ASSERT_TRUE(P.WaitForOutput(kPrompt));
  P.Type("3 3\n");
  ASSERT_TRUE(P.WaitForOutput("play here: type a grid point as x y and Enter to ask it; q gives up\n"));
  ASSERT_TRUE(P.WaitForOutput("pick 1 (")) << P.Output();
  P.Type("3 0\n");
  ASSERT_TRUE(P.WaitForOutput("not a point of the grid: x in 0 .. 2, y in 0 .. 2; q gives up\n")) << P.Output();
  ASSERT_TRUE(P.WaitForOutput("pick 1 (", 2));
  P.Type("1 9\x7f" "1\n");
  ASSERT_TRUE(P.WaitForOutput("f(1, 1) = ")) << P.Output();
  ASSERT_TRUE(P.WaitForOutput("pick 2 (")) << P.Output();
  P.Type("q");
  ASSERT_TRUE(P.WaitForOutput("that's all: q gives the report ")) << P.Output();
  P.Type("q");
  ASSERT_TRUE(P.WaitForOutput("q goes on "));
  P.Type("q");
  ASSERT_TRUE(P.WaitForOutput(kPrompt, 2));
  P.Type("0 0\n");
  EXPECT_EQ(P.Wait(), 0);
  const std::string Out = P.Output();
  // The report's one exact query, (1, 1), and the function that was meant.
  EXPECT_TRUE(std::regex_search(Out, std::regex("\r\n +1 +1 +[01]\r\nThe function was "))) << Out;
  EXPECT_FALSE(PasteMarksLeftOn(Out));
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

}  // namespace
