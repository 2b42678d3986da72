#include "programs/Drivers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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
#include "programs/ResultsFile.h"
#include "plot/SavedPicture.h"

namespace {
// The algorithm object of probeview, initialised anew for every task (the
// batch has its own, programs/BatchTask.cpp).
TGraphAlg Alg;
}  // namespace

namespace {
// One run of probebatch, in named steps: the files, then record after record.
class TBatchRun {
 public:
  explicit TBatchRun(const TBatchOptions& Options) : options_(Options) {}
  int Run();

 private:
  void OpenFiles();
  void StartPictures();
  void RunRecord(const TB2dRecord& R);
  void CheckPictures(bool Finish);

  const TBatchOptions& options_;
  std::unique_ptr<TTextIn> InputFile;
  TText OutputFile;
  std::unique_ptr<TResultsFiles> Results;
  std::unique_ptr<TPictureWriter> Pictures;
  int RecordNo = 0;
};

void TBatchRun::OpenFiles() {
  std::string Why;
  if (int err = TTextIn::OpenFile("b2d.dat", InputFile, &Why); err != 0) RunError(err, "cannot open b2d.dat: " + Why);
  // The batch never destroys a file: b2d_out.dat is locked, and told apart
  // from b2d.dat, before anything in it changes; a run that is refused stops
  // at once and leaves every file as it was.
  TFileId Input;
  if (!InputFile->FileId(Input)) RunError(rt::kFileNotOpen, "b2d.dat");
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
  if (!options_.Results.empty()) {
    TResultsForm form{};
    if (!ResultsFormOf(options_.Results, form)) RunError(rt::kNotForOutput, "--results " + options_.Results);
    Results = std::make_unique<TResultsFiles>(options_.Results, form, options_.Strategy);
    Results->Open(Input, "b2d_out.dat");
  }
  // A named pipe's writer may come late, or never: the old reports stay until
  // the input has begun.
  InputFile->AwaitData();
  if (int err = OutputFile.EmptyFile(&Why); err != 0) RunError(err, "cannot create b2d_out.dat: " + Why);
  if (Results) Results->Start();
}

// --pictures DIR: the folder (made when missing), and the final picture of
// every record saved there as it is shown.
void TBatchRun::StartPictures() {
  if (options_.Pictures.empty()) return;
  const std::string& dir = options_.Pictures;
  if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
    RunError(IoErrorCode(errno), "cannot make the folder " + dir + ": " + std::strerror(errno));
  }
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) RunError(rt::kPathNotFound, dir + " is not a folder");
  Pictures = std::make_unique<TPictureWriter>();
  SetFinalPictureHook([this, dir] { Pictures->Save(dir + "/record-" + std::to_string(RecordNo)); });
}

// A picture that could not be written stops the run, at the end of the
// record during which the failure is noticed (the pictures are written while
// the next records are deciphered), or at the end (Finish).
void TBatchRun::CheckPictures(bool Finish) {
  if (!Pictures) return;
  std::string why;
  if (const int err = Finish ? Pictures->Finish(&why) : Pictures->Failure(&why); err != 0) {
    RunError(err, "cannot save the picture " + why);
  }
}

void TBatchRun::RunRecord(const TB2dRecord& R) {
  TTaskOutcome* outcome = Results ? Results->Outcome() : nullptr;
  bool ReportKeyGiven = false;
  if (!options_.Wide) {
    RunBatchTask(R, &OutputFile, ReportKeyGiven, true, outcome);
    return;
  }
  // The 32-bit run first, at its own speed; only a record that overflows
  // is deciphered again, from the start, with 128-bit arithmetic (the same
  // code compiled with wider values), which stops with 215 only where 128
  // bits overflow too. The first run has written nothing; a person who has
  // pressed q at its "That's all" is not asked again, and one who closed
  // the window there gets the report without a window (and the stop below).
  bool overflowed = false;
  try {
    const TOverflowTrap trap;
    RunBatchTask(R, &OutputFile, ReportKeyGiven, true, outcome);
  } catch (const TArithmeticOverflow&) {
    overflowed = true;
  }
  if (overflowed) wide::RunBatchTask(R, &OutputFile, ReportKeyGiven, !WindowClosed(), outcome);
}

int TBatchRun::Run() {
  SetWindowTitle("probebatch");
  OpenFiles();
  StartPictures();
  TRecordReader Records(*InputFile, "b2d.dat");
  // Each report ends at a commit point: a write that fails later (a full
  // device, the file-size limit) cuts the file back to the last complete report.
  OutputFile.Commit();
  while (Records.HasRecord()) {
    CheckInterrupt();
    RecordNo = Records.RecordNo() + 1;
    if (Results) Results->BeginRecord(RecordNo);
    const TB2dRecord R = Records.Read();
    if (Results) Results->SetInput(R);
    RunRecord(R);
    OutputFile.Commit();
    // Closed once the function was known: its report is written; the records
    // after it are not deciphered, and the status says the run was cut short.
    if (WindowClosed()) Halt(rt::kUserAbort, "The window was closed");
    CheckPictures(false);
    if (Results) Results->EndRecord();
  }
  CheckPictures(true);
  OutputFile.Close();
  if (Results) Results->Close();
  return 0;
}

// The hook of --pictures lives as long as the run.
class TPictureHookScope {
 public:
  TPictureHookScope() = default;
  ~TPictureHookScope() { SetFinalPictureHook(nullptr); }
  TPictureHookScope(const TPictureHookScope&) = delete;
  TPictureHookScope& operator=(const TPictureHookScope&) = delete;
};
}  // namespace

int RunProbebatch(const TBatchOptions& Options) {
  StartProgram();  // main has done it already; a test that runs the driver in-process has not
  const TPictureHookScope hook;
  TBatchRun run(Options);
  return run.Run();
}

namespace {
// Ctrl+S in the window of probeview and probegame: the picture as it is, as
// <program>-N.png and <program>-N.svg in the working directory (N the first
// number that names neither file yet), named in the window's title.
class TSaveKeyScope {
 public:
  explicit TSaveKeyScope(std::string Program) {
    SetSaveKey([Program] {
      std::string base;
      struct stat st {};
      for (int n = 1;; ++n) {
        base = Program + "-" + std::to_string(n);
        if (::lstat((base + ".png").c_str(), &st) != 0 && ::lstat((base + ".svg").c_str(), &st) != 0) break;
      }
      std::string why;
      const int err = SavePictureFiles(base, &why);
      SetWindowCaption(err == 0 ? "saved " + base + ".png and " + base + ".svg" : "not saved: " + why);
    });
  }
  ~TSaveKeyScope() { SetSaveKey(nullptr); }
  TSaveKeyScope(const TSaveKeyScope&) = delete;
  TSaveKeyScope& operator=(const TSaveKeyScope&) = delete;
};

// The console dialogue of probeview and probegame: asks for a grid size and
// runs PlayTask on it (the report going to the console), until a size outside
// 2 .. 100 or the end of the input ends it. Where no window can be opened it
// says so before the first question and ends with 1. A person at a terminal
// gets the forgiving dialogue; piped or redirected sizes are read strictly.
// <Hint> is the line that a task's start writes to a terminal's standard
// error when the window is seen.
int RunDialogue(const char* WindowTitle, const char* Hint,
                const std::function<void(std::int32_t K1, std::int32_t K2, TText& Console)>& PlayTask) {
  StartProgram();  // main has done it already; a test that runs the driver in-process has not
  if (!GraphDisplayAvailable()) {
    Halt(1, std::string(WindowTitle) + " needs a graphical display: set DISPLAY, or run probebatch headless");
  }
  SetWindowTitle(WindowTitle);
  const TSaveKeyScope save(WindowTitle);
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
    if (GraphWindowIsSeen() && ::isatty(STDERR_FILENO)) {
      std::fputs(Hint, stderr);
      std::fflush(stderr);
    }
    PlayTask(K1, K2, Console);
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

int RunProbeview() {
  return RunDialogue("probeview", kProbeviewHint, [](std::int32_t K1, std::int32_t K2, TText& Console) {
    TDialogOracle Oracle;
    TThresholdFunction TargetFunction;
    RunAnsweredTask(Alg, K1, K2, Oracle, &TargetFunction, &Console);
  });
}

int RunProbegame() {
  // A game against a function drawn at random for the grid, of any slope.
  return RunDialogue("probegame", kProbegameHint, [](std::int32_t K1, std::int32_t K2, TText& Console) {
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
