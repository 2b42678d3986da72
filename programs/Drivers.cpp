#include "programs/Drivers.h"

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "views/DialogOracle.h"
#include "views/GraphAlg.h"
#include "views/GraphGame.h"
#include "views/ViewHelpers.h"
#include "core/Oracle.h"
#include "core/ThresholdFunction.h"
#include "platform/RunError.h"
#include "platform/Signals.h"
#include "platform/StdinBuffer.h"
#include "platform/Startup.h"
#include "graphics/graph.h"
#include "graphics/graph_display.h"
#include "graphics/input.h"
#include "programs/B2dFile.h"
#include "programs/BatchTask.h"
#include "programs/Dialogue.h"

namespace {
// The algorithm object of probeview, initialised anew for every task (the
// batch has its own, programs/BatchTask.cpp).
TGraphAlg Alg;
}  // namespace

int RunProbebatch(bool Wide) {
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
  if (int err = OutputFile.OpenForRewrite("b2d_out.dat", &Input, &Why); err != 0) {
    if (err == rt::kFileInUse) {
      RunError(err, "b2d_out.dat is being written by another run in this folder (" + Why +
                        "); nothing was changed");
    }
    if (err == rt::kNotForOutput) {
      RunError(err, "b2d_out.dat is b2d.dat itself (a link to the same file); nothing was changed");
    }
    RunError(err, "cannot create b2d_out.dat: " + Why);
  }
  // A named pipe's writer may come late, or never: the old reports stay until
  // the input has begun.
  InputFile->AwaitData();
  if (int err = OutputFile.EmptyFile(&Why); err != 0) RunError(err, "cannot create b2d_out.dat: " + Why);

  TRecordReader Records(*InputFile, "b2d.dat");
  // Each report ends at a commit point: a write that fails later (a full
  // device, the file-size limit) cuts the file back to the last complete report.
  OutputFile.Commit();
  while (Records.HasRecord()) {
    CheckInterrupt();
    const TB2dRecord R = Records.Read();
    bool ReportKeyGiven = false;
    if (!Wide) {
      RunBatchTask(R, &OutputFile, ReportKeyGiven);
    } else {
      // The 32-bit run first, at its own speed; only a record that overflows
      // is deciphered again, from the start, with 128-bit arithmetic (the same
      // code compiled with wider values), which stops with 215 only where 128
      // bits overflow too. The first run has written nothing; a person who has
      // pressed q at its "That's all" is not asked again, and one who closed
      // the window there gets the report without a window (and the stop below).
      bool overflowed = false;
      try {
        const TOverflowTrap trap;
        RunBatchTask(R, &OutputFile, ReportKeyGiven);
      } catch (const TArithmeticOverflow&) {
        overflowed = true;
      }
      if (overflowed) wide::RunBatchTask(R, &OutputFile, ReportKeyGiven, !WindowClosed());
    }
    OutputFile.Commit();
    // Closed once the function was known: its report is written; the records
    // after it are not deciphered, and the status says the run was cut short.
    if (WindowClosed()) Halt(rt::kUserAbort, "The window was closed");
  }
  OutputFile.Close();
  return 0;
}

namespace {
// The copy of a session's reports (probeview --menu): the console's writes
// during each task, that is its report, go to the file as well.
class TReportCopy {
 public:
  TReportCopy(const char* Program, const std::string& Path) : program_(Program), path_(Path) {
    if (Path.empty()) return;
    std::string why;
    if (file_.Rewrite(Path, &why) != 0) Warn(why);
  }
  void Begin(TText& Console) {
    if (file_.IsOpen()) Console.CopyTo(&file_);
  }
  // Every report reaches the disk at the end of its task.
  void End(TText& Console) {
    Console.CopyTo(nullptr);
    if (!file_.IsOpen()) return;
    if (const int err = file_.IOResult(); err != 0) {
      Warn(std::string(RunErrorText(err)) + "; the reports after it are not kept");
      file_.Close();
    }
  }

 private:
  void Warn(const std::string& Why) {
    std::fprintf(stderr, "%s: cannot keep the reports in %s: %s\n", program_, path_.c_str(), Why.c_str());
    std::fflush(stderr);
  }
  const char* program_;
  std::string path_;
  TText file_;
};

// The console dialogue of probeview and probegame: asks for a grid size and
// runs PlayTask on it (the report going to the console), until a size outside
// 2 .. 100 or the end of the input ends it. Where no window can be opened it
// says so before the first question and ends with 1. A person at a terminal
// gets the forgiving dialogue; piped or redirected sizes are read strictly.
// <Hint> is the line that a task's start writes to a terminal's standard
// error when the window is seen.
int RunDialogue(const char* WindowTitle, const char* Hint, const std::string& ReportCopy,
                const std::function<void(std::int32_t K1, std::int32_t K2, TText& Console)>& PlayTask) {
  StartProgram();  // main has done it already; a test that runs the driver in-process has not
  if (!GraphDisplayAvailable()) {
    Halt(1, std::string(WindowTitle) + " needs a graphical display: set DISPLAY, or run probebatch headless");
  }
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
  TReportCopy Copy(WindowTitle, ReportCopy);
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
    if (GraphWindowIsSeen() && ::isatty(STDERR_FILENO)) {
      std::fputs(Hint, stderr);
      std::fflush(stderr);
    }
    Copy.Begin(Console);
    PlayTask(K1, K2, Console);
    Copy.End(Console);
    // Closed once the function was known: the report is written and nothing
    // else is pending, so the close is a goodbye, as 0 0 would be.
    if (WindowClosed()) break;
  }
  Console.Close();
  return 0;
}
}  // namespace

// The lines that say where a task goes on.
constexpr const char* kProbeviewHint =
    "answer in the window: 0, y or a left click where your inequality holds; 1, n or a right click where it "
    "fails; Backspace takes an answer back\n";
constexpr const char* kProbegameHint =
    "play in the window: a left click asks a grid point, a right click draws, q gives up\n";

int RunProbeview(const std::string& ReportCopy) {
  return RunDialogue("probeview", kProbeviewHint, ReportCopy, [](std::int32_t K1, std::int32_t K2, TText& Console) {
    TDialogOracle Oracle;
    TThresholdFunction TargetFunction;
    RunAnsweredTask(Alg, K1, K2, Oracle, &TargetFunction, &Console);
  });
}

int RunProbegame(const std::string& ReportCopy) {
  // A game against a function drawn at random for the grid, of any slope.
  return RunDialogue("probegame", kProbegameHint, ReportCopy, [](std::int32_t K1, std::int32_t K2, TText& Console) {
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
