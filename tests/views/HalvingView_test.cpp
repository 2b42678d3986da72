// The halving strategy's view driven headless as a person would answer: a
// scripted mouse service reads the question from the window's title and
// types its answer (or Backspace) on standard input. Also the count of the
// functions still possible in the title, with either strategy.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "graphics/graph.h"
#include "graphics/input.h"
#include "platform/StdinBuffer.h"
#include "platform/TextFile.h"
#include "plot/gl.h"
#include "tests/support/Picture.h"
#include "tests/support/SdlDummyWindow.h"
#include "views/DialogOracle.h"
#include "views/GraphAlg.h"
#include "views/GraphHalving.h"

namespace {

std::string FileBytes(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A person who thinks of A x + B y <= C: at each question named in the title
// the answer key; Backspace once at question UndoAt (0: never; -1: at "That's
// all"); q at every other wait. Keeps each title seen at a question and the
// dark-grey dots of the picture then.
struct TPerson {
  static inline std::int64_t A, B, C;
  static inline int UndoAt = 0;
  static inline bool Undone = false;
  struct TAsked {
    int N, X, Y;
    std::string Title;
    int Dimmed;  // grid points whose dot is dark grey
  };
  static inline std::vector<TAsked> Asked;
  static inline int K1 = 0, K2 = 0;

  static void Start(std::int64_t a, std::int64_t b, std::int64_t c, int undoAt, int k1, int k2) {
    A = a;
    B = b;
    C = c;
    UndoAt = undoAt;
    Undone = false;
    Asked.clear();
    K1 = k1;
    K2 = k2;
    SetMouseService(&Service);
  }
  static void Service(TRegisters& R) {
    if (R.AX == 0) {
      R.AX = 0xFFFF;
      return;
    }
    if (R.AX != 5) return;
    const int button = R.BX;
    R.AX = R.BX = 0;
    if (button != 0 || KeyPressed()) return;
    static const std::regex question("question (\\d+): point \\((\\d+), (\\d+)\\)");
    const std::string title = WindowTitle();
    std::smatch m;
    if (std::regex_search(title, m, question)) {
      const int n = std::stoi(m[1]), x = std::stoi(m[2]), y = std::stoi(m[3]);
      // Every key typed here is taken: each call is a wait of its own.
      const TSurfaceCopy s = GrabSurface();
      int dimmed = 0;
      for (int gy = 0; gy < K2; ++gy)
        for (int gx = 0; gx < K1; ++gx) dimmed += s.At(IX(gx), IY(gy)) == DarkGray ? 1 : 0;
      Asked.push_back({n, x, y, title, dimmed});
      if (n == UndoAt && !Undone) {
        Undone = true;
        StdinBuffer::InjectForTest("\b");
      } else {
        StdinBuffer::InjectForTest(A * x + B * y <= C ? "0" : "1");
      }
    } else if (title.find("that's all") != std::string::npos && UndoAt == -1 && !Undone) {
      Undone = true;
      StdinBuffer::InjectForTest("\b");
    } else {
      StdinBuffer::InjectForTest("q");
    }
  }
};

class HalvingView : public testing::Test {
 protected:
  void SetUp() override { SetWindowTitle("probeview"); }
  void TearDown() override {
    SetMouseService(nullptr);
    if (GraphIsOpen()) GraphDone();
  }
  // One task of probeview with the halving strategy; returns the report.
  std::string Task(int K1, int K2, std::int64_t A, std::int64_t B, std::int64_t C, int UndoAt) {
    // One file per test: ctest runs the tests of this program side by side.
    const std::string path = testing::TempDir() + "halving_view_" +
                             testing::UnitTest::GetInstance()->current_test_info()->name();
    TText history;
    EXPECT_EQ(history.Rewrite(path), 0);
    TPerson::Start(A, B, C, UndoAt, K1, K2);
    TDialogOracle oracle;
    TThresholdFunction result;
    TGraphHalving alg;
    RunAnsweredTask(alg, [&] { alg.Init(K1, K2, &oracle, &result, &history); }, oracle);
    history.Close();
    EXPECT_TRUE(result.ABCAreKnown);
    for (int y = 0; y < K2; ++y)
      for (int x = 0; x < K1; ++x)
        EXPECT_EQ(result.A * x + result.B * y <= result.C, A * x + B * y <= C) << x << "," << y;
    return FileBytes(path);
  }
};

// Taking an answer back at any question, or at "That's all", and giving it
// again asks the same questions again and ends with the same report.
TEST_F(HalvingView, AnAnswerTakenBackAtAnyStepAsksTheSameQuestionsAgain) {
  const struct {
    int K1, K2;
    std::int64_t A, B, C;
  } cases[] = {{7, 7, 2, -3, 1}, {10, 6, 1, 1, 7}, {12, 12, -5, 2, -20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.K1) + "x" + std::to_string(c.K2));
    const std::string plain = Task(c.K1, c.K2, c.A, c.B, c.C, 0);
    const auto original = TPerson::Asked;
    ASSERT_GT(original.size(), 3u);
    for (int undoAt = -1; undoAt <= static_cast<int>(original.size()); ++undoAt) {
      if (undoAt == 0) continue;
      SCOPED_TRACE("Backspace at question " + std::to_string(undoAt));
      EXPECT_EQ(Task(c.K1, c.K2, c.A, c.B, c.C, undoAt), plain);
      // The questions: up to the Backspace, then from the one whose answer
      // was taken back on, as the first time (at the first question nothing
      // is taken back and the question stays).
      std::vector<std::pair<int, int>> want, got;
      const std::size_t upTo = undoAt == -1 ? original.size() : static_cast<std::size_t>(undoAt);
      const std::size_t again = undoAt == -1 ? original.size() - 1 : undoAt == 1 ? 0 : upTo - 2;
      for (std::size_t i = 0; i < upTo; ++i) want.emplace_back(original[i].X, original[i].Y);
      for (std::size_t i = again; i < original.size(); ++i) want.emplace_back(original[i].X, original[i].Y);
      for (const auto& a : TPerson::Asked) got.emplace_back(a.X, a.Y);
      EXPECT_EQ(got, want);
    }
  }
}

// The window's title counts the functions still possible, grouped by
// thousands, from the whole grid down; the points decided are dimmed, the
// point asked never is.
TEST_F(HalvingView, TheTitleCountsTheFunctionsLeftAndDecidedPointsAreDimmed) {
  Task(10, 10, 1, 2, 9, 0);
  const auto& asked = TPerson::Asked;
  ASSERT_GE(asked.size(), 13u);
  EXPECT_LE(asked.size(), 14u);  // ceil(log2 6214) + 1
  EXPECT_TRUE(asked.front().Title.ends_with(" \u00b7 6,214 functions still possible")) << asked.front().Title;
  static const std::regex count(" \u00b7 ([0-9,]+) functions? still possible$");
  std::int64_t last = 6215;
  int dimmed = 0;
  for (const auto& a : asked) {
    std::smatch m;
    ASSERT_TRUE(std::regex_search(a.Title, m, count)) << a.Title;
    std::string digits = m[1];
    std::erase(digits, ',');
    const std::int64_t n = std::stoll(digits);
    EXPECT_LT(n, last);
    EXPECT_GE(n, 2);
    last = n;
    EXPECT_GE(a.Dimmed, dimmed);
    dimmed = a.Dimmed;
  }
  EXPECT_GT(dimmed, 0);
}

// The classic view counts too, where it is asked to; its picture and report
// do not change.
TEST_F(HalvingView, TheClassicViewCountsTheFunctionsLeftInItsTitle) {
  std::string reports[2];
  for (const bool show : {false, true}) {
    const std::string path = testing::TempDir() + "halving_view_classic_report";
    TText history;
    ASSERT_EQ(history.Rewrite(path), 0);
    TPerson::Start(3, -1, 4, 0, 8, 8);
    TDialogOracle oracle;
    TThresholdFunction result;
    TGraphAlg alg;
    alg.ShowProgress = show;
    RunAnsweredTask(alg, 8, 8, oracle, &result, &history);
    history.Close();
    reports[show ? 1 : 0] = FileBytes(path);
    ASSERT_FALSE(TPerson::Asked.empty());
    const std::string first = TPerson::Asked.front().Title;
    if (show) {
      EXPECT_NE(first.find(" \u00b7 2,566 functions still possible"), std::string::npos) << first;
    } else {
      EXPECT_EQ(first.find("still possible"), std::string::npos) << first;
    }
  }
  EXPECT_EQ(reports[0], reports[1]);
}

}  // namespace
