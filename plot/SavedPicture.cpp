#include "plot/SavedPicture.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "graphics/graph_png.h"
#include "platform/OutputFile.h"
#include "platform/RunError.h"

namespace {

// The drawing's size in SVG units, and the room around the grid for the
// title, the axis labels and the legend.
constexpr double kPlotWidth = 560, kPlotHeight = 400;
constexpr double kLeft = 60, kTop = 50, kBottom = 90, kRight = 70;
// Grid points are drawn while they stay this far apart; otherwise the grid
// shows as its outline.
constexpr double kDotSpacing = 6;

std::string Num(double V) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", V);
  return text;
}

std::string Escape(const std::string& Text) {
  std::string out;
  for (const char c : Text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Grid coordinates to drawing coordinates: equal scales, as in the window,
// unless one side would shrink below an eighth of the other (a thin grid
// stays readable).
class TMapping {
 public:
  explicit TMapping(const TPictureData& P)
      : spanX_(std::max(1.0, static_cast<double>(P.K1) - 1)), spanY_(std::max(1.0, static_cast<double>(P.K2) - 1)) {
    sx_ = kPlotWidth / spanX_;
    sy_ = kPlotHeight / spanY_;
    const double equal = std::min(sx_, sy_);
    sx_ = std::max(equal, sx_ / 8);
    sy_ = std::max(equal, sy_ / 8);
    sx_ = std::min(sx_, kPlotWidth / spanX_);
    sy_ = std::min(sy_, kPlotHeight / spanY_);
  }
  double X(double Gx) const { return kLeft + Gx * sx_; }
  double Y(double Gy) const { return kTop + Height() - Gy * sy_; }
  double Width() const { return spanX_ * sx_; }
  double Height() const { return spanY_ * sy_; }
  double Spacing() const { return std::min(sx_, sy_); }
  double SpanX() const { return spanX_; }
  double SpanY() const { return spanY_; }

 private:
  double spanX_, spanY_, sx_ = 1, sy_ = 1;
};

void GridPart(std::string& Out, const TPictureData& P, const TMapping& M) {
  Out += "<rect x=\"" + Num(M.X(0)) + "\" y=\"" + Num(M.Y(M.SpanY())) + "\" width=\"" + Num(M.Width()) +
         "\" height=\"" + Num(M.Height()) + "\" fill=\"none\" stroke=\"#888\" stroke-width=\"1\"/>\n";
  if (M.Spacing() >= kDotSpacing) {
    // The points as a pattern of one dot a cell, laid over the grid's
    // rectangle widened by half a cell: as small for 100 x 100 points as for 2.
    const double cx = M.X(1) - M.X(0), cy = M.Y(0) - M.Y(1);
    Out += "<defs><pattern id=\"points\" patternUnits=\"userSpaceOnUse\" x=\"" + Num(M.X(0) - cx / 2) + "\" y=\"" +
           Num(M.Y(M.SpanY()) - cy / 2) + "\" width=\"" + Num(cx) + "\" height=\"" + Num(cy) +
           "\"><circle cx=\"" + Num(cx / 2) + "\" cy=\"" + Num(cy / 2) + "\" r=\"1.5\" fill=\"#999\"/></pattern></defs>\n";
    Out += "<rect x=\"" + Num(M.X(0) - cx / 2) + "\" y=\"" + Num(M.Y(M.SpanY()) - cy / 2) + "\" width=\"" +
           Num(M.Width() + cx) + "\" height=\"" + Num(M.Height() + cy) + "\" fill=\"url(#points)\"/>\n";
  }
  // The corners' coordinates: what the grid spans, whatever its size.
  const double below = M.Y(0) + 16, left = M.X(0) - 6;
  Out += "<g font-family=\"sans-serif\" font-size=\"12\" fill=\"#000\">\n";
  Out += "<text x=\"" + Num(M.X(0)) + "\" y=\"" + Num(below) + "\" text-anchor=\"middle\">0</text>\n";
  Out += "<text x=\"" + Num(M.X(M.SpanX())) + "\" y=\"" + Num(below) + "\" text-anchor=\"middle\">" +
         std::to_string(static_cast<long long>(P.K1) - 1) + "</text>\n";
  Out += "<text x=\"" + Num(left) + "\" y=\"" + Num(M.Y(0) + 4) + "\" text-anchor=\"end\">0</text>\n";
  Out += "<text x=\"" + Num(left) + "\" y=\"" + Num(M.Y(M.SpanY()) + 4) + "\" text-anchor=\"end\">" +
         std::to_string(static_cast<long long>(P.K2) - 1) + "</text>\n";
  Out += "<text x=\"" + Num(M.X(M.SpanX() / 2)) + "\" y=\"" + Num(below + 4) + "\" text-anchor=\"middle\">x</text>\n";
  Out += "<text x=\"" + Num(left - 4) + "\" y=\"" + Num(M.Y(M.SpanY() / 2)) + "\" text-anchor=\"end\">y</text>\n";
  Out += "</g>\n";
}

// The segment of A x + B y = C inside the grid's rectangle (clipped in grid
// coordinates), drawn in <Colour>; nothing when it misses the rectangle.
void LinePart(std::string& Out, const TPictureLine& L, const TMapping& M, const char* Colour, bool Dashed) {
  if (L.A == 0 && L.B == 0) return;
  // A point of the line and its direction, then the parameter range inside
  // 0 <= x <= SpanX, 0 <= y <= SpanY.
  const double norm = L.A * L.A + L.B * L.B;
  const double px = L.A * L.C / norm, py = L.B * L.C / norm, dx = -L.B, dy = L.A;
  double lo = -HUGE_VAL, hi = HUGE_VAL;
  const auto clip = [&lo, &hi](double P, double D, double Max) {
    if (D == 0) {
      if (P < 0 || P > Max) hi = -HUGE_VAL;
      return;
    }
    const double t1 = (0 - P) / D, t2 = (Max - P) / D;
    lo = std::max(lo, std::min(t1, t2));
    hi = std::min(hi, std::max(t1, t2));
  };
  clip(px, dx, M.SpanX());
  clip(py, dy, M.SpanY());
  if (!(lo <= hi)) return;
  Out += "<line x1=\"" + Num(M.X(px + lo * dx)) + "\" y1=\"" + Num(M.Y(py + lo * dy)) + "\" x2=\"" +
         Num(M.X(px + hi * dx)) + "\" y2=\"" + Num(M.Y(py + hi * dy)) + "\" stroke=\"" + Colour +
         "\" stroke-width=\"3\"" + (Dashed ? " stroke-dasharray=\"8 5\"" : "") + "/>\n";
}

// How marks are drawn: their radius, the colours for the values 0 and 1, and
// whether the value 1 is a ring.
struct TMarkStyle {
  double Radius;
  const char* Zero;
  const char* One;
  bool RingForOne;
};

void MarksPart(std::string& Out, const std::vector<TPictureMark>& Marks, const TMapping& M, const TMarkStyle& S) {
  for (const TPictureMark& p : Marks) {
    const char* colour = p.Value ? S.Zero : S.One;
    Out += "<circle cx=\"" + Num(M.X(p.X)) + "\" cy=\"" + Num(M.Y(p.Y)) + "\" r=\"" + Num(S.Radius) + "\"";
    if (!p.Value && S.RingForOne) {
      Out += std::string(" fill=\"#fff\" stroke=\"") + colour + "\" stroke-width=\"2\"/>\n";
    } else {
      Out += std::string(" fill=\"") + colour + "\"/>\n";
    }
  }
}

void LegendPart(std::string& Out, const TPictureData& P, const TMapping& M) {
  const double y = M.Y(0) + 44;
  Out += "<g font-family=\"sans-serif\" font-size=\"12\" fill=\"#000\">\n";
  Out += "<circle cx=\"" + Num(kLeft) + "\" cy=\"" + Num(y - 4) + "\" r=\"4\" fill=\"#222\"/>\n";
  Out += "<text x=\"" + Num(kLeft + 10) + "\" y=\"" + Num(y) + "\">answered 0 (inequality holds)</text>\n";
  Out += "<circle cx=\"" + Num(kLeft + 220) + "\" cy=\"" + Num(y - 4) +
         "\" r=\"4\" fill=\"#fff\" stroke=\"#222\" stroke-width=\"2\"/>\n";
  Out += "<text x=\"" + Num(kLeft + 230) + "\" y=\"" + Num(y) + "\">answered 1 (fails)</text>\n";
  Out += "<circle cx=\"" + Num(kLeft) + "\" cy=\"" + Num(y + 16) + "\" r=\"6\" fill=\"#3c64dc\"/>\n";
  Out += "<text x=\"" + Num(kLeft + 10) + "\" y=\"" + Num(y + 20) + "\">determining, value 0</text>\n";
  Out += "<circle cx=\"" + Num(kLeft + 220) + "\" cy=\"" + Num(y + 16) + "\" r=\"6\" fill=\"#2ca02c\"/>\n";
  Out += "<text x=\"" + Num(kLeft + 230) + "\" y=\"" + Num(y + 20) + "\">determining, value 1</text>\n";
  Out += "<text x=\"" + Num(kLeft) + "\" y=\"" + Num(y + 40) + "\">" + std::to_string(P.Answers.size()) +
         " points answered on the " + std::to_string(P.K1) + " x " + std::to_string(P.K2) + " grid</text>\n";
  Out += "</g>\n";
}

std::function<void()>& Hook() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

TPictureData& ShownPicture() {
  static TPictureData picture;
  return picture;
}

std::string PictureSvg(const TPictureData& P) {
  const TMapping m(P);
  const double width = kLeft + m.Width() + kRight, height = kTop + m.Height() + kBottom;
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + Num(width) + "\" height=\"" +
         Num(height) + "\" viewBox=\"0 0 " + Num(width) + " " + Num(height) + "\">\n";
  out += "<title>" + Escape(P.Function.empty() ? "probe: the grid and its answers" : P.Function) + "</title>\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
  out += "<text x=\"" + Num(width / 2) + "\" y=\"30\" font-family=\"sans-serif\" font-size=\"16\" text-anchor=\"middle\">" +
         Escape(P.Function) + "</text>\n";
  GridPart(out, P, m);
  if (P.HasSecret) LinePart(out, P.Secret, m, "#d4a000", true);
  if (P.HasLine) LinePart(out, P.Line, m, "#00a0a0", false);
  MarksPart(out, P.Answers, m, {4, "#222", "#222", true});
  MarksPart(out, P.Determining, m, {6, "#3c64dc", "#2ca02c", false});
  LegendPart(out, P, m);
  out += "</svg>\n";
  return out;
}

namespace {
// Both files of one picture: <Base>.png from the pixels, <Base>.svg.
int WritePictureFiles(const std::string& Base, const std::vector<std::uint8_t>& Pixels, const std::string& Svg,
                      std::string* Why) {
  std::string why;
  const std::vector<std::uint8_t> png = PalettePngBytes(Pixels);
  int err = SaveBytesFile(Base + ".png", png.data(), png.size(), &why);
  if (err != 0) {
    if (Why) *Why = Base + ".png: " + why;
    return err;
  }
  err = SaveBytesFile(Base + ".svg", Svg.data(), Svg.size(), &why);
  if (err != 0 && Why) *Why = Base + ".svg: " + why;
  return err;
}
}  // namespace

int SavePictureFiles(const std::string& Base, std::string* Why) {
  return WritePictureFiles(Base, SurfacePixels(), PictureSvg(ShownPicture()), Why);
}

struct TPictureWriter::TState {
  struct TJob {
    std::string Base, Svg;
    std::vector<std::uint8_t> Pixels;
  };
  // Two threads keep up with the fastest records; a few pictures waiting
  // bound the memory (300 KB of pixels each).
  static constexpr int kThreads = 2;
  static constexpr std::size_t kWaiting = 8;

  mutable std::mutex Lock;
  std::condition_variable Work, Room;  // a job to take; room for a job, or all done
  std::deque<TJob> Jobs;
  int Busy = 0;  // jobs taken and not yet written
  bool Ending = false;
  int Error = 0;
  std::string Why;
  std::vector<std::thread> Threads;
  // Pixel buffers of written pictures, used again: a fresh 300 KB block for
  // every picture costs page faults in the deciphering thread.
  std::vector<std::vector<std::uint8_t>> Spare;

  void Serve() {
    std::unique_lock<std::mutex> hold(Lock);
    for (;;) {
      Work.wait(hold, [this] { return Ending || !Jobs.empty(); });
      if (Jobs.empty()) return;
      TJob job = std::move(Jobs.front());
      Jobs.pop_front();
      ++Busy;
      hold.unlock();
      std::string why;
      const int err = WritePictureFiles(job.Base, job.Pixels, job.Svg, &why);
      hold.lock();
      if (Spare.size() < kWaiting) Spare.push_back(std::move(job.Pixels));
      --Busy;
      if (err != 0 && Error == 0) {
        Error = err;
        Why = why;
      }
      Room.notify_all();
    }
  }
  void Drain() {
    std::unique_lock<std::mutex> hold(Lock);
    Room.wait(hold, [this] { return Jobs.empty() && Busy == 0; });
  }
};

namespace {
// The writer whose pictures a stop of the program waits for.
TPictureWriter* g_liveWriter = nullptr;
std::thread::id g_mainThread;
void DrainAtStop() {
  // A stop from one of the writer's own threads (memory exhausted) cannot wait for itself.
  if (g_liveWriter != nullptr && std::this_thread::get_id() == g_mainThread) (void)g_liveWriter->Finish();
}
}  // namespace

TPictureWriter::TPictureWriter() : state_(std::make_unique<TState>()) {
  static const bool hooked = [] {
    AtRunErrorExit(&DrainAtStop);
    return true;
  }();
  (void)hooked;
  g_mainThread = std::this_thread::get_id();
  // The threads take no signal: Ctrl-C and the others reach the thread that
  // waits for input and looks at the stop flag.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &old);
  for (int i = 0; i < TState::kThreads; ++i) state_->Threads.emplace_back([this] { state_->Serve(); });
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  g_liveWriter = this;
}

TPictureWriter::~TPictureWriter() {
  if (g_liveWriter == this) g_liveWriter = nullptr;
  {
    const std::lock_guard<std::mutex> hold(state_->Lock);
    state_->Ending = true;
  }
  state_->Work.notify_all();
  for (std::thread& t : state_->Threads) t.join();
}

void TPictureWriter::Save(const std::string& Base) {
  TState::TJob job{Base, PictureSvg(ShownPicture()), {}};
  std::unique_lock<std::mutex> hold(state_->Lock);
  state_->Room.wait(hold, [this] { return state_->Jobs.size() < TState::kWaiting; });
  if (!state_->Spare.empty()) {
    job.Pixels = std::move(state_->Spare.back());
    state_->Spare.pop_back();
  }
  hold.unlock();
  CopySurfacePixels(job.Pixels);
  hold.lock();
  state_->Jobs.push_back(std::move(job));
  hold.unlock();
  state_->Work.notify_one();
}

int TPictureWriter::Failure(std::string* Why) const {
  const std::lock_guard<std::mutex> hold(state_->Lock);
  if (Why) *Why = state_->Why;
  return state_->Error;
}

int TPictureWriter::Finish(std::string* Why) {
  state_->Drain();
  return Failure(Why);
}

void SetFinalPictureHook(std::function<void()> Hook_) { Hook() = std::move(Hook_); }

void FinalPictureDrawn() {
  if (Hook()) Hook()();
}
