#include "programs/Drivers.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "views/DialogOracle.h"
#include "views/GraphAlg.h"
#include "views/GraphGame.h"
#include "views/GraphHalving.h"
#include "views/ViewHelpers.h"
#include "core/Oracle.h"
#include "core/ThresholdFunction.h"
#include "platform/RunError.h"
#include "platform/Signals.h"
#include "platform/StdinBuffer.h"
#include "platform/Startup.h"
#include "platform/TerminalLines.h"
#include "graphics/graph.h"
#include "graphics/graph_display.h"
#include "graphics/input.h"
#include "programs/B2dFile.h"
#include "programs/BatchTask.h"
#include "programs/Dialogue.h"
#include "programs/FolderLock.h"

namespace {
// The algorithm objects of probeview, initialised anew for every task (the
// batch has its own, programs/BatchTask.cpp).
TGraphAlg Alg;
TGraphHalving HalvingAlg;

// One record of probebatch deciphered by the halving strategy with its view
// (the window, two presses of q, the report to History); the grid must be
// within HalvingFits.
void RunHalvingBatchTask(const TB2dRecord& R, PText History) {
  TABCOracle Oracle(R.A, R.B, R.C);
  TThresholdFunction TargetFunction;
  struct TEnd {
    ~TEnd() { HalvingAlg.Done(); }
  } end;
  HalvingAlg.Init(R.K1, R.K2, &Oracle, &TargetFunction, History);
  (void)HalvingAlg.Run();
}
}  // namespace

namespace {
// One record of the batch, its report to <Output>. A stop with 215 names the
// record (<No>, numbered from 1) with its fields.
void DecipherRecord(const TB2dRecord& R, int No, TText& Output, bool Wide, bool Halving) {
  const std::string record = "b2d.dat, record " + std::to_string(No) + " (K1 " + std::to_string(R.K1) + ", K2 " +
                             std::to_string(R.K2) + ", A " + std::to_string(R.A) + ", B " + std::to_string(R.B) +
                             ", C " + std::to_string(R.C) + ")";
  if (Halving) {
    if (!HalvingFits(R.K1, R.K2)) {
      RunError(rt::kRangeCheck, "b2d.dat, record " + std::to_string(No) + ": grid " + std::to_string(R.K1) + " x " +
                                    std::to_string(R.K2) + " is beyond the halving strategy's limit of " +
                                    std::to_string(kHalvingMaxSide) + " x " + std::to_string(kHalvingMaxSide));
    }
    RunHalvingBatchTask(R, &Output);
    return;
  }
  bool ReportKeyGiven = false;
  if (!Wide) {
    const TOverflowContext overflow(record + ": beyond 32-bit arithmetic; probebatch --wide deciphers it");
    RunBatchTask(R, &Output, ReportKeyGiven);
    return;
  }
  // The 32-bit run first, at its own speed; only a record that overflows
  // is deciphered again, from the start, with 128-bit arithmetic (the same
  // code compiled with wider values), which stops with 215 only where 128
  // bits overflow too. The first run has written nothing; a person who has
  // pressed q at its "That's all" is not asked again, and one who closed
  // the window there gets the report without a window (and the stop after it).
  try {
    const TOverflowTrap trap;
    RunBatchTask(R, &Output, ReportKeyGiven);
    return;
  } catch (const TArithmeticOverflow&) {
  }
  const TOverflowContext overflow(record + ": beyond 128-bit arithmetic too");
  wide::RunBatchTask(R, &Output, ReportKeyGiven, !WindowClosed());
}
}  // namespace

int RunProbebatch(bool Wide, bool Halving) {
  StartProgram();  // main has done it already; a test that runs the driver in-process has not
  SetWindowTitle("probebatch");
  std::unique_ptr<TTextIn> InputFile;
  std::string Why;
  if (int err = TTextIn::OpenFile("b2d.dat", InputFile, &Why); err != 0) RunError(err, "cannot open b2d.dat: " + Why);
  // The batch never destroys a file: b2d_out.dat is locked, and told apart
  // from b2d.dat, before anything in it changes; a run that is refused stops
  // at once and leaves every file as it was.
  TFileId Input;
  if (!InputFile->FileId(Input)) RunError(rt::kFileNotOpen, "b2d.dat");
  TText OutputFile;
  // One run per folder: the folder is locked, and b2d_out.dat with it below.
  int refused = LockFolderForOneRun(".", &Why);
  if (refused == 0) refused = OutputFile.OpenForRewrite("b2d_out.dat", &Input, &Why);
  if (refused != 0) {
    if (refused == rt::kFileInUse) {
      RunError(refused, "b2d_out.dat is being written by another run in this folder (" + Why +
                            "); nothing was changed");
    }
    if (refused == rt::kNotForOutput) {
      RunError(refused, "b2d_out.dat is b2d.dat itself (a link to the same file); nothing was changed");
    }
    RunError(refused, "cannot create b2d_out.dat: " + Why);
  }
  // A named pipe's writer may come late, or never: the old reports stay until
  // the input has begun.
  if (const int readErr = InputFile->AwaitData(); readErr != 0)
    RunError(IoErrorCode(readErr), std::string("b2d.dat: read error: ") + std::strerror(readErr) + "; nothing was changed");
  if (int err = OutputFile.EmptyFile(&Why); err != 0) RunError(err, "cannot create b2d_out.dat: " + Why);

  TRecordReader Records(*InputFile, "b2d.dat");
  // Each report ends at a commit point: a write that fails later (a full
  // device, the file-size limit) cuts the file back to the last complete report.
  OutputFile.Commit();
  while (Records.HasRecord()) {
    CheckInterrupt();
    const TB2dRecord R = Records.Read();
    DecipherRecord(R, Records.RecordNo(), OutputFile, Wide, Halving);
    OutputFile.Commit();
    // Closed once the function was known: its report is written; the records
    // after it are not deciphered, and the status says the run was cut short.
    if (WindowClosed()) Halt(rt::kUserAbort, "The window was closed");
  }
  OutputFile.Close();
  return 0;
}

namespace {
struct TDialogueHints {
  const char* Window;    // with its line feed
  const char* Terminal;  // a whole line (TerminalLine)
};

// The console dialogue of probeview and probegame: asks for a grid size and
// runs PlayTask on it (the report going to the console), until a size outside
// 2 .. 100 or the end of the input ends it. Where no window can be opened it
// says so before the first question and ends with 1. A person at a terminal
// gets the forgiving dialogue; piped or redirected sizes are read strictly.
// A task's start writes a line of <Hints> to a terminal's standard error:
// where the window is seen, where the task goes on; in a session without a
// picture (the window unseen, the keys typed at a terminal), the keys that
// answer on the terminal.
int RunDialogue(const char* WindowTitle, const TDialogueHints& Hints,
                const std::function<void(std::int32_t K1, std::int32_t K2, TText& Console)>& PlayTask) {
  StartProgram();  // main has done it already; a test that runs the driver in-process has not
  // A person at a terminal without a display gets the questions there, with
  // no picture (the window opens unseen, as under the dummy driver).
  const bool personAtTerminal = ::isatty(STDIN_FILENO) && TerminalOutFd() >= 0;
  if (!GraphDisplayAvailable()) {
    if (!personAtTerminal) {
      Halt(1, std::string(WindowTitle) + " needs a graphical display: set DISPLAY, or run probebatch headless");
    }
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    TerminalLine(std::string(WindowTitle) + ": no graphical display; the questions come here, without a picture");
  }
  SetQuestionsOnTerminal(personAtTerminal && !GraphWindowIsSeen());
  SetWindowTitle(WindowTitle);
  TText Console;
  Console.AssignStdout();
  TTextIn keyboard(StdinBuffer::Source());
  const TEntryMode mode = ::isatty(STDIN_FILENO) ? TEntryMode::Forgiving : TEntryMode::Strict;
  // A size typed into the window between tasks shows on a terminal as if
  // typed there.
  const auto entered = [&Console](const std::string& Line) {
    if (!::isatty(STDOUT_FILENO)) return;
    Console.WriteLn(Line);
    Console.Flush();
  };
  std::int32_t K1 = 0, K2 = 0;
  for (;;) {
    bool another = false;
    {
      const TConsoleEntryScope entry(graphview::ShowSizeEntry, entered);
      another = AskGridSize(Console, keyboard, K1, K2, mode);
    }
    if (!another) break;
    // Where a person watches, one line says where the task goes on; a pipe
    // or a file gets nothing.
    if (QuestionsOnTerminal()) {
      TerminalLine(Hints.Terminal);
    } else if (GraphWindowIsSeen() && ::isatty(STDERR_FILENO)) {
      std::fputs(Hints.Window, stderr);
      std::fflush(stderr);
    }
    {
      const TOverflowContext overflow("the " + std::to_string(K1) + " x " + std::to_string(K2) + " task");
      PlayTask(K1, K2, Console);
    }
    // Closed once the function was known: the report is written and nothing
    // else is pending, so the close is a goodbye, as 0 0 would be.
    if (WindowClosed()) break;
  }
  Console.Close();
  return 0;
}
}  // namespace

// The lines that say where a task goes on.
constexpr TDialogueHints kProbeviewHints = {
    "answer in the window: 0, y or a left click where your inequality holds; 1, n or a right click where it "
    "fails; Backspace takes an answer back\n",
    "answer here: 0 or y where your inequality holds, 1 or n where it fails; Backspace takes an answer back"};
constexpr TDialogueHints kProbegameHints = {
    "play in the window: a left click asks a grid point, a right click draws, q gives up\n",
    "play here: type a grid point as x y and Enter to ask it; q gives up"};

int RunProbeview(bool Halving) {
  return RunDialogue("probeview", kProbeviewHints, [Halving](std::int32_t K1, std::int32_t K2, TText& Console) {
    TDialogOracle Oracle;
    TThresholdFunction TargetFunction;
    if (Halving) {
      RunAnsweredTask(HalvingAlg, [&] { HalvingAlg.Init(K1, K2, &Oracle, &TargetFunction, &Console); }, Oracle);
    } else {
      RunAnsweredTask(Alg, K1, K2, Oracle, &TargetFunction, &Console);
    }
  });
}

int RunProbegame() {
  // A game against a function drawn at random for the grid, of any slope.
  return RunDialogue("probegame", kProbegameHints, [](std::int32_t K1, std::int32_t K2, TText& Console) {
    std::int32_t A = 0, B = 0, C = 0;
    RandomThresholdCoefficients(K1, K2, A, B, C);
    TABCOracle Oracle(A, B, C);
    TThresholdFunction Result;
    TGraphGame Game;
    Game.Init(K1, K2, &Oracle, &Result, &Console);
    (void)Game.Run();
    Game.Done();
  });
}
