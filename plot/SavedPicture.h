// The picture of the grid window kept as data beside its pixels, so that it
// can be saved twice: the window's pixels as a PNG (graphics/graph_png.h) and
// a drawing made from the data as SVG, sharp at any size and for any grid
// (a 2,000,000,000-point side shows its outline, where the pixels show a
// grey block). The views note what they draw; nothing here draws in the
// window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A marked grid point. Value is the answer as the window shows it: true for
// the function's value 0 (A x + B y <= C holds), false for the value 1.
struct TPictureMark {
  double X = 0, Y = 0;
  bool Value = false;
};

// A line A x + B y = C.
struct TPictureLine {
  double A = 0, B = 0, C = 0;
};

struct TPictureData {
  std::int32_t K1 = 0, K2 = 0;            // the grid 0 .. K1 - 1 by 0 .. K2 - 1
  std::vector<TPictureMark> Answers;      // the points an oracle answered, in answer order
  std::vector<TPictureMark> Determining;  // the points that determine the found function
  bool HasLine = false;
  TPictureLine Line;                      // the found function's boundary (when HasLine)
  bool HasSecret = false;
  TPictureLine Secret;                    // the game's own function, shown when given up
  std::string Function;                   // the found function as text, UTF-8 ("2x + 3y <= 12"); "" before
};

// The data of the picture in the window: OpenGridWindow starts it afresh.
TPictureData& ShownPicture();

// The SVG document of a picture (UTF-8, a standalone XML file): the grid's
// points (or, where they would run together, its outline), the answered
// points (filled: value 0, ring: value 1), the boundary line clipped to the
// grid, the determining points, the function and a legend.
std::string PictureSvg(const TPictureData& Picture);

// Saves the window's picture as <Base>.png and the shown data as <Base>.svg
// (each created or truncated, never through a symbolic link). Returns 0, or
// the run-time I/O error code with the file and the reason in <Why>.
[[nodiscard]] int SavePictureFiles(const std::string& Base, std::string* Why = nullptr);

// Saves pictures as SavePictureFiles does, the files written by threads of
// their own: Save takes a copy of the pixels and the SVG text and returns at
// once, so that a batch goes on deciphering while its pictures are encoded
// (a PNG costs more than the deciphering of a small record). At most a few
// pictures wait; Save waits for room. The first failure is kept and given by
// Failure (0 while none) and by Finish, which waits until every picture is
// written. A stop of the program (RunError, Halt) first waits for the
// pictures begun.
class TPictureWriter {
 public:
  TPictureWriter();
  ~TPictureWriter();  // Finish, then the threads end
  TPictureWriter(const TPictureWriter&) = delete;
  TPictureWriter& operator=(const TPictureWriter&) = delete;

  void Save(const std::string& Base);
  [[nodiscard]] int Failure(std::string* Why = nullptr) const;
  [[nodiscard]] int Finish(std::string* Why = nullptr);

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

// Called by the views once the final picture of a task is complete (the
// result drawn, just before the wait for the last q); the hook (none by
// default) is what a program does with it, as probebatch --pictures saves it.
void SetFinalPictureHook(std::function<void()> Hook);
void FinalPictureDrawn();
