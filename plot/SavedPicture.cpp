#include "plot/SavedPicture.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graphics/graph_png.h"
#include "platform/OutputFile.h"
#include "platform/RunError.h"

namespace {

// The drawing's size in SVG units, and the room around the grid for the
// title, the axis labels and the legend.
constexpr double kPlotWidth = 560, kPlotHeight = 400;
constexpr double kLeft = 60, kTop = 50, kBottom = 90, kRight = 30;
// Grid points are drawn one by one only while they stay this far apart and
// there are not too many of them; otherwise the grid shows as its outline.
constexpr double kDotSpacing = 6;
constexpr double kMaxDots = 20000;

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
  const double dots = static_cast<double>(P.K1) * static_cast<double>(P.K2);
  if (M.Spacing() >= kDotSpacing && dots <= kMaxDots) {
    Out += "<g fill=\"#999\">\n";
    for (std::int32_t x = 0; x < P.K1; ++x) {
      for (std::int32_t y = 0; y < P.K2; ++y) {
        Out += "<circle cx=\"" + Num(M.X(x)) + "\" cy=\"" + Num(M.Y(y)) + "\" r=\"1.5\"/>\n";
      }
    }
    Out += "</g>\n";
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

void MarksPart(std::string& Out, const std::vector<TPictureMark>& Marks, const TMapping& M, double Radius,
               const char* Zero, const char* One, bool RingForOne) {
  for (const TPictureMark& p : Marks) {
    const char* colour = p.Value ? Zero : One;
    Out += "<circle cx=\"" + Num(M.X(p.X)) + "\" cy=\"" + Num(M.Y(p.Y)) + "\" r=\"" + Num(Radius) + "\"";
    if (!p.Value && RingForOne) {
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
  MarksPart(out, P.Answers, m, 4, "#222", "#222", true);
  MarksPart(out, P.Determining, m, 6, "#3c64dc", "#2ca02c", false);
  LegendPart(out, P, m);
  out += "</svg>\n";
  return out;
}

int SavePictureFiles(const std::string& Base, std::string* Why) {
  std::string why;
  if (const int err = SaveSurfacePngFile(Base + ".png", &why); err != 0) {
    if (Why) *Why = Base + ".png: " + why;
    return err;
  }
  const std::string svg = PictureSvg(ShownPicture());
  int fd = -1;
  int err = CreateOutputFile(Base + ".svg", fd, &why);
  if (err == 0) {
    err = WriteAllBytes(fd, svg.data(), svg.size());
    if (::close(fd) != 0 && err == 0) err = rt::kWriteError;
    if (err != 0) why = RunErrorText(err);
  }
  if (err != 0 && Why) *Why = Base + ".svg: " + why;
  return err;
}

void SetFinalPictureHook(std::function<void()> Hook_) { Hook() = std::move(Hook_); }

void FinalPictureDrawn() {
  if (Hook()) Hook()();
}
