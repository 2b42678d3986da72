// The programs' main logic run in-process, headless, with the keys injected
// on standard input; afterwards the surface still shows the last picture
// (the window has closed, its pixels stay readable), which is checked at the
// places where the view must have drawn, and kept as a PNG under the build
// folder (pictures/) for a person to look at.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "platform/StdinBuffer.h"
#include "graphics/graph.h"
#include "graphics/graph_internal.h"
#include "graphics/input.h"
#include "plot/SavedPicture.h"
#include "plot/gl.h"
#include "programs/Drivers.h"
#include "tests/e2e/Reports.h"
#include "tests/support/RunProgram.h"
#include "tests/support/Picture.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/SdlDummyWindow.h"  // Ctrl+S is typed through SDL's event queue

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = E2E_FIXTURES_DIR;
const std::string kPictures = PICTURE_DIR;

// Runs <Body> with the working directory <Dir> and standard output sent to
// the file <Dir>/stdout.txt, and returns what was written there.
template <class F>
std::string InDirectory(const std::string& Dir, F Body) {
  const fs::path old = fs::current_path();
  fs::current_path(Dir);
  std::fflush(stdout);
  const int saved = ::dup(1);
  const int out = ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(out, 1);
  ::close(out);
  Body();
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);
  fs::current_path(old);
  return ReadFileBytes(Dir + "/stdout.txt");
}

void KeepPicture(const std::string& Name) {
  fs::create_directories(kPictures);
  EXPECT_TRUE(SaveSurfacePng(kPictures + "/" + Name + ".png"));
}

// One record through probebatch in-process; returns the final picture.
TSurfaceCopy BatchPicture(const std::string& Name, const std::string& Record, std::string* Report = nullptr,
                          bool Wide = false) {
  const std::string dir = MakeTempDir("picture-" + Name);
  WriteFileBytes(dir + "/b2d.dat", Record);
  StdinBuffer::InjectForTest("qq");
  InDirectory(dir, [Wide] { EXPECT_EQ(RunProbebatch(Wide), 0); });
  EXPECT_FALSE(GraphIsOpen());
  KeepPicture("probebatch-" + Name);
  if (Report) *Report = ReadFileBytes(dir + "/b2d_out.dat");
  return GrabSurface();
}

int PX(double x) { return IX(x); }
int PY(double y) { return IY(y); }

// The markers and discs every picture must show for the function
// A x + B y <= C deciphered with the answers of <Report>: a disc of radius 5
// in colour 9 (value 0) or 10 (value 1) at every essential point, and at every
// other point the oracle answered a white disc (value 0) or a white ring
// (value 1) of radius 4.
void CheckPoints(const TSurfaceCopy& S, int K1, int K2, long A, long B, long C, const TParsedReport& Report) {
  const auto essential = EssentialPoints(K1, K2, A, B, C);
  for (const auto& p : essential) {
    SCOPED_TRACE(testing::Message() << "essential (" << p.X << "," << p.Y << ")");
    // A disc of radius 5 covers the 7 x 7 square around its centre.
    EXPECT_EQ(CountAround(S, PX(p.X), PY(p.Y), 3, p.Value == 0 ? 9 : 10), 49);
  }
  for (const auto& row : Report.Rows) {
    const TGridPoint p{static_cast<int>(row[0]), static_cast<int>(row[1]), static_cast<int>(row[2])};
    if (std::find(essential.begin(), essential.end(), p) != essential.end()) continue;
    SCOPED_TRACE(testing::Message() << "answered (" << p.X << "," << p.Y << ")=" << p.Value);
    const int x = PX(p.X), y = PY(p.Y);
    // Radius 4: the four extreme pixels belong to a disc and a ring alike.
    for (auto [dx, dy] : {std::pair{4, 0}, {-4, 0}, {0, 4}, {0, -4}}) EXPECT_EQ(S.At(x + dx, y + dy), 15);
    // Between the centre dot and the ring a disc leaves nothing black; a ring
    // leaves its inside black except where a line or an arrow head crosses it.
    int black = 0;
    for (auto [dx, dy] : {std::pair{2, 1}, {1, 2}, {-2, 1}, {-1, 2}, {2, -1}, {1, -2}, {-2, -1}, {-1, -2}})
      black += S.At(x + dx, y + dy) == 0;
    if (p.Value == 0) EXPECT_EQ(black, 0);
    else EXPECT_GE(black, 4);
  }
}

TEST(Picture, TheWorkedExample) {
  std::string report;
  const TSurfaceCopy S = BatchPicture("example10", "10 10 2 3 12\r\n", &report);
  const auto reports = ParseReports(report);
  ASSERT_EQ(reports.size(), 1u);
  CheckPoints(S, 10, 10, 2, 3, 12, reports[0]);

  // The boundary line 2x + 3y = 12, thick, in colour 11, away from the discs.
  for (double x : {0.8, 1.5, 2.2, 3.7, 4.5, 5.2}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(S.At(PX(x), PY((12 - 2 * x) / 3)), 11);
  }
  // (9,9) was appealed but followed from the cone: no marker there (the top
  // and right sides of the frame meet at its centre).
  EXPECT_EQ(S.At(PX(9) + 4, PY(9)), 0);
  EXPECT_EQ(S.At(PX(9), PY(9) + 4) , 15);  // the right side of the frame
  EXPECT_EQ(S.At(PX(9) - 4, PY(9)), 15);   // the top side of the frame
  // The first parallelogram (6,0) (6,1) (0,5) (0,4): its side from (6,1) to
  // (0,5) in thin white lines.
  for (double t : {0.2, 0.4, 0.6, 0.8}) {
    SCOPED_TRACE(t);
    EXPECT_GE(CountAround(S, PX(6 - 6 * t), PY(1 + 4 * t), 1, 15), 1);
  }
  // The title strips: the inequality and the counts.
  EXPECT_EQ(StripsOf(S), ReferenceStrips(0, 0, 9, 9, "2x + 3y \xF3 12",
                                         "Total number of queries: 14   Amount `exact' queris: 12     Press 'q'"));
}

TEST(Picture, AHorizontalBoundaryDrawsNoLine) {
  std::string report;
  const TSurfaceCopy S = BatchPicture("horizontal", "12 8 0 1 4\r\n", &report);
  const auto reports = ParseReports(report);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(CountColor(S, 11), 0);
  CheckPoints(S, 12, 8, 0, 1, 4, reports[0]);
  EXPECT_EQ(StripsOf(S).first, ReferenceStrips(0, 0, 11, 7, "0x + 1y \xF3 4", "").first);
}

TEST(Picture, AGridOneColumnWide) {
  // K1 = 1: the world window along x is one unit wide, centred on 0.
  std::string report;
  const TSurfaceCopy S = BatchPicture("column", "1 7 0 1 3\r\n", &report);
  const auto reports = ParseReports(report);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(XMinus, -0.5);
  EXPECT_EQ(XMaxus, 0.5);
  CheckPoints(S, 1, 7, 0, 1, 3, reports[0]);
  EXPECT_EQ(CountAround(S, PX(0), PY(3), 3, 9), 49);
  EXPECT_EQ(CountAround(S, PX(0), PY(4), 3, 10), 49);
  EXPECT_EQ(StripsOf(S), ReferenceStrips(0, 0, 0, 6, "0x + 1y \xF3 3",
                                         "Total number of queries: 8   Amount `exact' queris: 4     Press 'q'"));
}

TEST(Picture, TheSmallestGridShowsItsFrame) {
  std::string report;
  const TSurfaceCopy S = BatchPicture("grid2x2", "2 2 1 0 0\r\n", &report);
  const auto reports = ParseReports(report);
  ASSERT_EQ(reports.size(), 1u);
  CheckPoints(S, 2, 2, 1, 0, 0, reports[0]);
  // The right and top sides of the unit square, which the axes do not draw.
  EXPECT_EQ(S.At(PX(1), PY(0.5)), 15);
  EXPECT_EQ(S.At(PX(0.5), PY(1)), 15);
}

TEST(Picture, AHugeGridDrawsItsCornerDiscs) {
  // A constant function on 100000 x 100000 points: the four corners decide it.
  std::string report;
  const TSurfaceCopy S = BatchPicture("huge", "100000 100000 0 0 5\r\n", &report);
  const auto reports = ParseReports(report);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Total, 4);
  EXPECT_EQ(CountColor(S, 11), 0);
  for (auto [x, y] : {std::pair{0, 0}, {99999, 0}, {0, 99999}, {99999, 99999}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    EXPECT_EQ(CountAround(S, PX(x), PY(y), 3, 9), 49);
  }
}

TEST(Picture, OnTheLargestGridTheAnswersStandOutFromDimDots) {
  // 100 x 100 points lie 3.6 pixels apart: the dots are dark grey, and every
  // answered point keeps its bright marker (a white disc or ring, or the
  // coloured disc of an essential point) among them.
  std::string report;
  const TSurfaceCopy S = BatchPicture("dim100", "100 100 2 3 150\r\n", &report);
  const auto reports = ParseReports(report);
  ASSERT_EQ(reports.size(), 1u);
  ASSERT_GE(reports[0].Rows.size(), 8u);
  EXPECT_GT(CountColor(S, 8), 5000);
  for (const auto& row : reports[0].Rows) {
    SCOPED_TRACE(testing::Message() << "answered (" << row[0] << "," << row[1] << ")");
    const double x = static_cast<double>(row[0]), y = static_cast<double>(row[1]);
    for (auto [dx, dy] : {std::pair{4, 0}, {-4, 0}, {0, 4}, {0, -4}}) {
      const int c = S.At(PX(x) + dx, PY(y) + dy);
      EXPECT_TRUE(c == 15 || c == 9 || c == 10 || c == 11) << c;
    }
  }
}

TEST(Picture, ARecordRedoneIn128BitsShowsItsResultAsAnyOther) {
  // probebatch --wide: the 32-bit run of this record overflows and it is
  // deciphered again with 128-bit arithmetic; the window shows the result of
  // that run, the line, the inequality and the counts, as for any record.
  std::string report;
  const TSurfaceCopy S = BatchPicture("wide2000", "2000 2000 1234 -1999 77777\r\n", &report, true);
  const auto reports = ParseReports(report);
  ASSERT_EQ(reports.size(), 1u);
  const TParsedReport& r = reports[0];
  ASSERT_NE(r.B, 0);
  const double a = static_cast<double>(r.A), b = static_cast<double>(r.B), c = static_cast<double>(r.C);
  int onLine = 0, samples = 0;
  for (double x = 0; x <= 1999; x += 37) {
    const double y = (c - a * x) / b;
    if (y < 50 || y > 1950) continue;
    ++samples;
    // The thick line in colour 11, or a marker drawn over it: a white disc
    // or ring, a disc of an essential point (9, 10).
    int drawn = 0;
    for (int colour : {11, 15, 9, 10}) drawn += CountAround(S, PX(x), PY(y), 1, colour);
    onLine += drawn > 0 ? 1 : 0;
  }
  EXPECT_GT(samples, 10);
  EXPECT_EQ(onLine, samples);
  EXPECT_EQ(StripsOf(S), ReferenceStrips(0, 0, 1999, 1999,
                                         std::to_string(r.A) + "x + " + std::to_string(r.B) + "y \xF3 " +
                                             std::to_string(r.C),
                                         "Total number of queries: " + std::to_string(r.Total) +
                                             "   Amount `exact' queris: " + std::to_string(r.Target) +
                                             "     Press 'q'"));
  EXPECT_EQ(StdinBuffer::Buffered(), 0u);
}

TEST(Picture, ProbeviewErasesTheQuestionMarkBeforeMarkingTheAnswer) {
  const std::string dir = MakeTempDir("picture-view");
  StdinBuffer::InjectForTest("10 10\n0 1 N Y y 1 0 n 1 N 1 n qq\n0 0\n");
  const std::string out = InDirectory(dir, [] { EXPECT_EQ(RunProbeview(), 0); });
  KeepPicture("probeview-example10");
  const std::string prompt = "K1, K2 = ?  (0, 0 for exit)\r\n";
  EXPECT_EQ(out, prompt + ReadFileBytes(kFixtures + "/batch/example10/expected_b2d_out.dat") + prompt);
  const TSurfaceCopy S = GrabSurface();
  const auto reports = ParseReports(out);
  ASSERT_EQ(reports.size(), 1u);
  CheckPoints(S, 10, 10, 2, 3, 12, reports[0]);
  // (4,0) lies on the x axis and is not essential: the black disc of radius 5
  // that removed the question mark cut the axis, the white disc of radius 4
  // drawn for the answer covers less.
  EXPECT_EQ(S.At(PX(4) + 5, PY(0)), 0);
  EXPECT_EQ(S.At(PX(4) - 5, PY(0)), 0);
  EXPECT_EQ(S.At(PX(4) + 7, PY(0)), 15);
  // Where no question was asked the axis is whole.
  EXPECT_EQ(S.At(PX(2) + 5, PY(0)), 15);
}

// An answer taken back leaves nothing in the picture: with slips taken back
// (in the middle, and at "That's all") the final picture is the same, pixel
// for pixel, as without them.
TEST(Picture, AnswersTakenBackLeaveNoTrace) {
  const auto finalPicture = [](const std::string& Answers) {
    StdinBuffer::InjectForTest("10 10\n" + Answers + " qq\n0 0\n");
    const std::string out = InDirectory(MakeTempDir("picture-undo"), [] { EXPECT_EQ(RunProbeview(), 0); });
    EXPECT_EQ(ParseReports(out).size(), 1u);
    return GrabSurface();
  };
  const TSurfaceCopy straight = finalPicture("0 1 N Y y 1 0 n 1 N 1 n");
  for (const char* slips : {"0 1 N Y y 1 1 0 n\b\b\b 0 n 1 N 1 n", "0 1 N Y y 1 0 n 1 N 1 n\b\b1 n"}) {
    SCOPED_TRACE(slips);
    EXPECT_TRUE(finalPicture(slips).Px == straight.Px);
  }
}

// Every batch fixture in-process as well: the same reports as the real
// binary, and the last record's picture kept for a person to look at.
TEST(Picture, EveryBatchFixtureInProcess) {
  for (const char* name : {"example10", "slanted", "horizontal_vertical", "constant", "thin", "layout"}) {
    SCOPED_TRACE(name);
    const std::string fixture = kFixtures + "/batch/" + name;
    const std::string input = ReadFileBytes(fixture + "/b2d.dat");
    const std::string dir = MakeTempDir(std::string("picture-fixture-") + name);
    WriteFileBytes(dir + "/b2d.dat", input);
    std::string keys;
    for (std::size_t i = ParseReports(ReadFileBytes(fixture + "/expected_b2d_out.dat")).size(); i > 0; --i) keys += "qq";
    StdinBuffer::InjectForTest(keys);
    InDirectory(dir, [] { EXPECT_EQ(RunProbebatch(), 0); });
    KeepPicture(std::string("fixture-") + name);
    EXPECT_EQ(ReadFileBytes(dir + "/b2d_out.dat"), ReadFileBytes(fixture + "/expected_b2d_out.dat"));
    EXPECT_EQ(StdinBuffer::Buffered(), 0u);
  }
}

// ---------------------------------------------------------------------------
// The pictures saved by probebatch --pictures and by Ctrl+S: the PNG is the
// window's picture pixel for pixel, read back by libpng itself.

struct TDecodedPng {
  std::vector<std::uint32_t> Palette;  // 0xRRGGBB
  std::vector<std::uint8_t> Px;        // palette indices, 640 x 480
};

TDecodedPng DecodePng(const std::string& Path) {
  TDecodedPng out;
  FILE* f = std::fopen(Path.c_str(), "rb");
  if (f == nullptr) {
    ADD_FAILURE() << "cannot open " << Path;
    return out;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    ADD_FAILURE() << "libpng cannot read " << Path;
    return TDecodedPng{};
  }
  png_init_io(png, f);
  // PACKING: one byte per pixel, the palette index as it is.
  png_read_png(png, info, PNG_TRANSFORM_PACKING, nullptr);
  png_colorp colours = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &colours, &count);
  for (int i = 0; i < count; ++i) {
    out.Palette.push_back(static_cast<std::uint32_t>(colours[i].red << 16 | colours[i].green << 8 | colours[i].blue));
  }
  EXPECT_EQ(png_get_image_width(png, info), 640u);
  EXPECT_EQ(png_get_image_height(png, info), 480u);
  png_bytepp rows = png_get_rows(png, info);
  for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y) {
    out.Px.insert(out.Px.end(), rows[y], rows[y] + png_get_image_width(png, info));
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return out;
}

void ExpectTheSurface(const std::string& Path, const TSurfaceCopy& S) {
  const TDecodedPng png = DecodePng(Path);
  // The header as written: 4 bits a pixel, a palette image.
  const std::string bytes = ReadFileBytes(Path);
  ASSERT_GT(bytes.size(), 25u);
  EXPECT_EQ(bytes.substr(12, 4), "IHDR");
  EXPECT_EQ(bytes[24], 4);
  EXPECT_EQ(bytes[25], PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(png.Palette, std::vector<std::uint32_t>(graph_detail::kPalette.begin(), graph_detail::kPalette.end()));
  EXPECT_TRUE(png.Px == S.Px) << Path << " differs from the surface";
}

int CountOf(const std::string& Text, const std::string& What) {
  int n = 0;
  for (std::size_t at = Text.find(What); at != std::string::npos; at = Text.find(What, at + 1)) ++n;
  return n;
}

TEST(Picture, PicturesAreTheWindowsPictureAndTheDataDrawn) {
  struct Case {
    const char* name;
    std::string records;
    bool wide;
  } cases[] = {
      {"example10", "10 10 2 3 12\r\n", false},
      {"slanted", "30 20 2 -3 15\r\n", false},
      {"constant", "8 8 0 0 5\r\n", false},
      {"dim100", "100 100 2 3 150\r\n", false},
      {"two", "12 8 0 1 4\r\n15 10 1 0 6\r\n", false},
      {"wide", "2147483647 2147483647 -2147483647 2147483647 -5\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = MakeTempDir(std::string("pictures-") + c.name);
    WriteFileBytes(dir + "/b2d.dat", c.records);
    const std::size_t count = static_cast<std::size_t>(std::count(c.records.begin(), c.records.end(), '\n'));
    StdinBuffer::InjectForTest(std::string(2 * count, 'q'));
    TBatchOptions options;
    options.Wide = c.wide;
    options.Pictures = "pics";
    InDirectory(dir, [&options] { EXPECT_EQ(RunProbebatch(options), 0); });
    const TSurfaceCopy S = GrabSurface();
    // The last record's PNG is the picture still on the surface; every
    // record has its two files.
    ExpectTheSurface(dir + "/pics/record-" + std::to_string(count) + ".png", S);
    const auto reports = ParseReports(ReadFileBytes(dir + "/b2d_out.dat"));
    ASSERT_EQ(reports.size(), count);
    for (std::size_t i = 1; i <= count; ++i) {
      const std::string svg = ReadFileBytes(dir + "/pics/record-" + std::to_string(i) + ".svg");
      EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
      EXPECT_TRUE(svg.ends_with("</svg>\n"));
      // One mark of radius 4 per question the oracle answered.
      EXPECT_EQ(CountOf(svg, "r=\"4.00\""), reports[i - 1].Target);
      EXPECT_NE(svg.find(Int128Text(reports[i - 1].WideC) + "</text>"), std::string::npos);
    }
    // The files are written as the option asks and b2d_out.dat stays as without it.
    const std::string plain = MakeTempDir(std::string("pictures-plain-") + c.name);
    WriteFileBytes(plain + "/b2d.dat", c.records);
    StdinBuffer::InjectForTest(std::string(2 * count, 'q'));
    InDirectory(plain, [&c] { EXPECT_EQ(RunProbebatch(c.wide), 0); });
    EXPECT_TRUE(GrabSurface().Px == S.Px);
    EXPECT_EQ(ReadFileBytes(plain + "/b2d_out.dat"), ReadFileBytes(dir + "/b2d_out.dat"));
  }
}

// The SVG of a grid too large for its points shows its outline, sharp and
// small; every answered point is there.
TEST(Picture, TheSvgOfAHugeGridIsItsOutline) {
  TPictureData p;
  p.K1 = 2000000000;
  p.K2 = 3;
  p.Answers = {{0, 0, true}, {1999999999, 2, false}};
  p.HasLine = true;
  p.Line = {1, 1, 1999999998};
  p.Function = "1x + 1y \u2264 1999999998";
  const std::string svg = PictureSvg(p);
  EXPECT_LT(svg.size(), 5000u);
  EXPECT_EQ(CountOf(svg, "<circle"), 2 + 4);  // the two answers and the legend's four
  EXPECT_EQ(CountOf(svg, "<line "), 1);
  EXPECT_NE(svg.find(">1999999999</text>"), std::string::npos);
  // A text with XML's own characters is escaped.
  p.Function = "a < b & c";
  EXPECT_NE(PictureSvg(p).find("a &lt; b &amp; c"), std::string::npos);
}

// A mouse service that answers from a list of keys, one per wait round, and
// presses Ctrl+S once when only the last q is left (the final picture); the
// round after it notes the window's title.
struct TSavePresser {
  static inline std::string Keys;
  static inline bool Pressed = false;
  static inline std::string TitleAfter;
  static void Service(TRegisters& R) {
    if (R.AX == 0) {
      R.AX = 0xFFFF;
      R.BX = 2;
      return;
    }
    if (R.AX != 5) return;
    const int button = R.BX;
    R.AX = R.BX = R.CX = R.DX = 0;
    if (button != 0 || Keys.empty() || KeyPressed()) return;
    if (Keys == "q" && !Pressed) {
      SDL_Event E{};
      E.type = SDL_KEYDOWN;
      E.key.keysym.sym = SDLK_s;
      E.key.keysym.mod = KMOD_LCTRL;
      SDL_PushEvent(&E);
      Pressed = true;
      // A key the wait passes over, so that it comes round once more.
      StdinBuffer::InjectForTest("x");
      return;
    }
    if (Pressed && TitleAfter.empty()) TitleAfter = WindowTitle();
    StdinBuffer::InjectForTest(Keys.substr(0, 1));
    Keys.erase(0, 1);
  }
};

TEST(Picture, CtrlSSavesTheShownPictureUnderAFreeName) {
  const std::string dir = MakeTempDir("picture-ctrl-s");
  WriteFileBytes(dir + "/probeview-1.svg", "someone's\n");  // taken: the picture goes to probeview-2
  TSavePresser::Keys = "01NYy10n1N1nqq";
  TSavePresser::Pressed = false;
  TSavePresser::TitleAfter.clear();
  SetMouseService(&TSavePresser::Service);
  StdinBuffer::InjectForTest("10 10\n");
  const std::string out = InDirectory(dir, [] { EXPECT_EQ(RunProbeview(), 0); });
  SetMouseService(nullptr);
  EXPECT_TRUE(TSavePresser::Pressed);
  EXPECT_EQ(TSavePresser::Keys, "");
  EXPECT_TRUE(std::regex_search(TSavePresser::TitleAfter, std::regex("saved probeview-2.png and probeview-2.svg")))
      << TSavePresser::TitleAfter;
  const auto reports = ParseReports(out);
  ASSERT_EQ(reports.size(), 1u);
  ExpectTheSurface(dir + "/probeview-2.png", GrabSurface());
  EXPECT_EQ(ReadFileBytes(dir + "/probeview-1.svg"), "someone's\n");
  EXPECT_FALSE(fs::exists(dir + "/probeview-1.png"));
  EXPECT_EQ(CountOf(ReadFileBytes(dir + "/probeview-2.svg"), "r=\"4.00\""), reports[0].Target);
}

}  // namespace
