// The graphical front ends driven headless: keys injected on standard input
// and a scripted mouse service in place of the window's mouse.
#include <SDL.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "views/DialogOracle.h"
#include "views/GraphAlg.h"
#include "views/GraphGame.h"
#include "views/ViewHelpers.h"
#include "platform/StdinBuffer.h"
#include "platform/TextFile.h"
#include "graphics/graph.h"
#include "graphics/input.h"
#include "plot/gl.h"
#include "tests/support/Picture.h"
#include "tests/support/SdlDummyWindow.h"

namespace {

// A mouse whose presses are given as world points and are turned into pixels
// with the open window's mapping when the view asks for them. It hands out one
// press at a time, in script order; once the script is used up it types "q"
// each time it has been asked for both buttons in vain, so that every wait
// ends. Before it hands out a press it keeps a copy of the title strip and
// the window's title.
struct TScriptedMouse {
  struct TPress {
    int Button;
    double X, Y;
  };
  static inline std::deque<TPress> Presses;
  static inline std::vector<std::vector<std::uint8_t>> TitlesSeen;
  static inline std::vector<std::string> WindowTitlesSeen;
  static inline int CursorShown = 0;
  static inline int QTyped = 0;

  static void Start(std::deque<TPress> P) {
    Presses = std::move(P);
    TitlesSeen.clear();
    WindowTitlesSeen.clear();
    CursorShown = 0;
    QTyped = 0;
    SetMouseService(&Service);
  }
  static void Service(TRegisters& R) {
    switch (R.AX) {
      case 0: R.AX = 0xFFFF; R.BX = 2; break;
      case 1: ++CursorShown; break;
      case 2: --CursorShown; break;
      case 5: {
        const int button = R.BX;
        R.AX = 0;
        R.BX = 0;
        if (!Presses.empty() && Presses.front().Button == button) {
          TitlesSeen.push_back(GrabSurface().Rows(0, YMargin - ArrowLength));
          WindowTitlesSeen.push_back(WindowTitle());
          R.BX = 1;
          R.CX = static_cast<std::uint16_t>(IX(Presses.front().X));
          R.DX = static_cast<std::uint16_t>(IY(Presses.front().Y));
          Presses.pop_front();
        } else if (Presses.empty() && button == 1 && !KeyPressed()) {
          StdinBuffer::InjectForTest("q");
          ++QTyped;
        }
        break;
      }
      default: break;
    }
  }
};

class Views : public testing::Test {
 protected:
  void TearDown() override {
    SetMouseService(nullptr);
    if (GraphIsOpen()) GraphDone();
  }
};

std::string ReadFileBytesForTest(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> TitleStrip(const std::string& Text) {
  return ReferenceStrips(0, 0, 9, 9, Text, "").first;
}

// f = 2x + 3y <= 12 on the 10 x 10 grid.
TEST_F(Views, TheGameIsWonByPickingTheTeachingSet) {
  SetWindowTitle("probegame");
  TABCOracle oracle(2, 3, 12);
  TThresholdFunction result;
  TScriptedMouse::Start({});
  TGraphGame game;
  game.Init(10, 10, &oracle, &result, nullptr);
  ASSERT_TRUE(MouseInstalled);
  EXPECT_EQ(TScriptedMouse::CursorShown, 1);

  std::deque<TScriptedMouse::TPress> presses = {
      {0, -1.5, 3},     // left of the grid: ignored
      {1, 2, 2},        // right: the pen moves to (2,2)
      {1, 5, 5},        // right: a segment to (5,5)
      {1, 7, 7},        // right: the pen moves to (7,7), no segment
      {0, -0.4, 0},     // rounds to (0,0): the first appeal, asked of the oracle
      {0, 0.3, 0.2},    // (0,0) again: follows from the cone
      {0, 9.6, 0},      // x rounds to 10: off the grid, ignored
  };
  std::vector<std::string> titles = {"Choose any point by mouse", "Choose any point by mouse",
                                     "Choose any point by mouse", "Choose any point by mouse",
                                     "Choose any point by mouse", "f(0,0)=True", "Unnessasery query"};
  int teaching = 0;
  for (auto* set : {game.TeachingSet0.get(), game.TeachingSet1.get()}) {
    for (std::int16_t i = 1; i <= set->GetM(); ++i) {
      std::int32_t x, y;
      set->GetItem(i, 1, &x);
      set->GetItem(i, 2, &y);
      titles.push_back(titles.size() == 7 ? "Unnessasery query" : "");  // filled below
      presses.push_back({0, static_cast<double>(x), static_cast<double>(y)});
      ++teaching;
    }
  }
  ASSERT_GE(teaching, 3);
  ASSERT_EQ(teaching, game.TeachingSetLeft);
  // The title before each teaching pick is the answer to the pick before it.
  for (std::size_t k = 8; k < presses.size(); ++k) {
    const auto& p = presses[k - 1];
    const bool value = 2 * p.X + 3 * p.Y <= 12;
    titles[k] = "f(" + std::to_string(static_cast<int>(p.X)) + "," + std::to_string(static_cast<int>(p.Y)) +
                ")=" + (value ? "True" : "False");
  }
  TScriptedMouse::Presses = presses;

  EXPECT_TRUE(game.Run());
  EXPECT_TRUE(TScriptedMouse::Presses.empty());
  EXPECT_EQ(game.TeachingSetLeft, 0);
  EXPECT_EQ(game.TotalAppeals, 2 + teaching);
  EXPECT_EQ(game.TargetAppeals, 1 + teaching);
  EXPECT_EQ(TScriptedMouse::QTyped, 2);  // the two waits of the end screen
  EXPECT_EQ(TScriptedMouse::CursorShown, 0);
  EXPECT_FALSE(GraphIsOpen());
  const TSurfaceCopy S = GrabSurface();
  game.Done();

  // The segment from (2,2) to (5,5) and none from (5,5) on.
  EXPECT_GE(CountAround(S, IX(3.5), IY(3.5), 1, 15), 1);
  EXPECT_EQ(CountAround(S, IX(6.5), IY(6.5), 1, 15), 0);
  // The white disc of the picks at (0,0).
  EXPECT_EQ(CountAround(S, IX(0) + 2, IY(0) - 2, 1, 15), 9);
  // A game won shows no other function than the one found: nothing yellow.
  EXPECT_EQ(CountColor(S, 14), 0);
  // The end screen's bottom strip.
  EXPECT_EQ(StripsOf(S).second,
            ReferenceStrips(0, 0, 9, 9, "",
                            "Total amount of queries: " + std::to_string(2 + teaching) +
                                "   Amount of `exact' queris " + std::to_string(1 + teaching) + "     Press 'q'")
                .second);

  ASSERT_EQ(TScriptedMouse::TitlesSeen.size(), titles.size());
  for (std::size_t k = 0; k < titles.size(); ++k) {
    SCOPED_TRACE(titles[k]);
    EXPECT_EQ(TScriptedMouse::TitlesSeen[k], TitleStrip(titles[k]));
  }
  // The window's title counts the teaching points left down, pick by pick
  // (the first seven presses find none of them).
  ASSERT_EQ(TScriptedMouse::WindowTitlesSeen.size(), presses.size());
  for (std::size_t k = 0; k < presses.size(); ++k) {
    const int left = teaching - static_cast<int>(k < 7 ? 0 : k - 7);
    EXPECT_EQ(TScriptedMouse::WindowTitlesSeen[k],
              "probegame \u2014 " + std::to_string(left) + (left == 1 ? " teaching point" : " teaching points") +
                  " left \u2014 left: ask a point \u00b7 right: draw \u00b7 q: give up")
        << "press " << k;
  }
}

TEST_F(Views, QuittingTheGameStillShowsTheEndScreen) {
  TABCOracle oracle(2, 3, 12);
  TThresholdFunction result;
  TScriptedMouse::Start({});
  TGraphGame game;
  game.Init(10, 10, &oracle, &result, nullptr);
  TScriptedMouse::Presses = {{0, 4, 2}};
  EXPECT_FALSE(game.Run());  // q after one pick
  EXPECT_TRUE(game.AlgTerminated);
  EXPECT_EQ(game.TotalAppeals, 1);
  EXPECT_EQ(game.TargetAppeals, 1);
  EXPECT_EQ(TScriptedMouse::QTyped, 3);
  EXPECT_FALSE(GraphIsOpen());
  game.Done();
}

// A game given up shows the function it was about: on the console after the
// report, and in the picture (its inequality on top, its line in yellow).
TEST_F(Views, AGameGivenUpShowsTheFunctionItWasAbout) {
  struct Case {
    std::int32_t A, B, C;
    const char* text;
    bool line;  // the boundary crosses the 10 x 10 grid
  } cases[] = {
      {2, 3, 12, "The function was 2x + 3y \xF3 12", true},
      {-3, 2, -1, "The function was -3x + 2y \xF3 -1", true},
      {0, 1, 4, "The function was 0x + 1y \xF3 4", true},    // horizontal, inside the grid
      {0, 1, 40, "The function was 0x + 1y \xF3 40", false},  // horizontal, above it: the constant 0
      {0, 0, -1, "The function was 0x + 0y \xF3 -1", false},  // the constant 1
  };
  const std::string path = testing::TempDir() + "views_given_up";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TText history;
    ASSERT_EQ(history.Rewrite(path), 0);
    TABCOracle oracle(c.A, c.B, c.C);
    TThresholdFunction result;
    TScriptedMouse::Start({});
    TGraphGame game;
    game.Init(10, 10, &oracle, &result, &history);
    TScriptedMouse::Presses = {{0, 9, 0}};
    EXPECT_FALSE(game.Run());  // q after one pick
    const TSurfaceCopy S = GrabSurface();
    game.Done();
    history.Close();
    const std::string console = ReadFileBytesForTest(path);
    const std::string last = std::string(c.text) + "\r\n";
    ASSERT_GE(console.size(), last.size());
    EXPECT_EQ(console.substr(console.size() - last.size()), last);
    EXPECT_EQ(console.find("The function was"), console.size() - last.size()) << "after the report, once";
    EXPECT_EQ(StripsOf(S).first, TitleStrip(c.text));
    if (c.line) {
      // Points of the boundary away from the grid's frame.
      int onLine = 0, tried = 0;
      for (double t = 0.5; t <= 8.5; t += 0.5) {
        const double x = c.B != 0 ? t : static_cast<double>(c.C) / c.A;
        const double y = c.B != 0 ? (c.C - c.A * t) / c.B : t;
        if (y < 0.5 || y > 8.5) continue;
        ++tried;
        onLine += S.At(IX(x), IY(y)) == 14;
      }
      EXPECT_GT(tried, 0);
      EXPECT_EQ(onLine, tried);
    } else {
      EXPECT_EQ(CountColor(S, 14), 0);
    }
  }
}

TEST_F(Views, WithoutAMouseTheGameEndsOnQ) {
  TABCOracle oracle(1, 1, 3);
  TThresholdFunction result;
  SetMouseService(nullptr);  // the dummy video driver has no mouse
  TGraphGame game;
  game.Init(5, 5, &oracle, &result, nullptr);
  EXPECT_FALSE(MouseInstalled);
  StdinBuffer::InjectForTest("x1qqq");
  EXPECT_FALSE(game.Run());
  EXPECT_EQ(game.TotalAppeals, 0);
  EXPECT_FALSE(GraphIsOpen());
  game.Done();
}

TEST_F(Views, TheDialogOracleTakesOnlyItsAnswerKeysAndButtons) {
  // On the 10 x 10 grid a world unit is 39.9 pixels: -0.1 lies 4 pixels
  // left of the grid's picture (inside its margin), -0.3 12 pixels (outside).
  struct Case {
    const char* name;
    const char* keys;
    std::deque<TScriptedMouse::TPress> presses;
    bool answer;
  } cases[] = {
      {"2qY", "2qY", {}, true}, {"y", "y", {}, true}, {"0", "0", {}, true},
      {"n", "n", {}, false},  {"N", "N", {}, false}, {"x1", "x1", {}, false},
      {"Backspace with no answer to take back", "\b\x7f" "0", {}, true},
      {"a left press on a grid point", "", {{0, 8, 8}}, true},
      {"a right press between grid points", "", {{1, 3.5, 6.2}}, false},
      {"a left press at the picture's top left edge", "", {{0, -0.1, 9.1}}, true},
      {"a right press at the picture's bottom right edge", "", {{1, 9.1, -0.1}}, false},
      {"presses in the margins answer nothing", "",
       {{1, -0.3, 0}, {1, 9.3, 5}, {1, 4, -0.3}, {1, 4, 9.3}, {1, -3, -1.2}, {0, 4, 4}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TScriptedMouse::Start(c.presses);
    GraphInit(0, 0, 9, 9, true);
    Grid(0, 0, 5, 5);
    StdinBuffer::InjectForTest(c.keys);
    TDialogOracle oracle;
    TPoint p;
    p.Assign(4, 0);
    EXPECT_EQ(oracle.Answer(p), c.answer);
    EXPECT_EQ(TScriptedMouse::QTyped, 0);
    EXPECT_TRUE(TScriptedMouse::Presses.empty());
    // The question stays; the mark is gone with what lay under it (the grid
    // dot and the axis); the pen stays at the point and the colour is white.
    EXPECT_EQ(GetX(), IX(4));
    EXPECT_EQ(GetY(), IY(0));
    EXPECT_EQ(GetColor(), 15);
    const TSurfaceCopy S = GrabSurface();
    GraphDone();
    EXPECT_EQ(CountAround(S, IX(4), IY(0), 3, 0), 49);
    EXPECT_EQ(S.At(IX(4) + 5, IY(0)), 0);
    EXPECT_EQ(S.At(IX(4) + 7, IY(0)), 15);
    EXPECT_EQ(StripsOf(S).first, TitleStrip("Enter the value (0, 1) of the function in the point"));
  }
}

// While a question is open the window's own title names the point asked (on
// big grids the mark covers several grid points); the answer restores the
// plain title.
TEST_F(Views, TheWindowTitleNamesThePointWhileItIsAsked) {
  static std::vector<std::string> seen;
  SetWindowTitle("probeview");
  SetMouseService([](TRegisters& R) {
    if (R.AX == 0) {
      R.AX = 0xFFFF;
      R.BX = 2;
    } else if (R.AX == 5) {  // asked for presses: the question is open; a left press on (0, 0) answers
      seen.push_back(WindowTitle());
      R.BX = R.BX == 0 ? 1 : 0;
      R.AX = 0;
      R.CX = static_cast<std::uint16_t>(IX(0));
      R.DX = static_cast<std::uint16_t>(IY(0));
    }
  });
  const struct {
    int K, X, Y;
    const char* title;
  } cases[] = {{10, 4, 0, "probeview \u2014 question 1: point (4, 0) \u2014 0/y/left: holds \u00b7 1/n/right: fails "
                            "\u00b7 Backspace: undo"},
               {100, 99, 37, "probeview \u2014 question 2: point (99, 37) \u2014 0/y/left: holds \u00b7 1/n/right: "
                             "fails \u00b7 Backspace: undo"}};
  TDialogOracle oracle;  // the second question is the oracle's second
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    seen.clear();
    GraphInit(0, 0, c.K - 1, c.K - 1, true);
    TPoint p;
    p.Assign(c.X, c.Y);
    EXPECT_TRUE(oracle.Answer(p));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], c.title);
    EXPECT_EQ(WindowTitle(), "probeview");
    GraphDone();
  }
}

// The oracle keeps its answers: Backspace takes the last one back (out of
// the run, by TTakeBack), and after Rewind the answers that stand are given
// again silently, nothing awaited and the picture as the questions left it,
// before the next question is asked; a point that differs from the kept one
// is asked afresh.
TEST_F(Views, TheDialogOracleTakesAnswersBackAndGivesTheRestAgainSilently) {
  SetMouseService(nullptr);  // keys only
  GraphInit(0, 0, 9, 9, true);
  TDialogOracle oracle;
  const auto ask = [&oracle](int X, int Y) {
    TPoint p;
    p.Assign(X, Y);
    return oracle.Answer(p);
  };
  StdinBuffer::InjectForTest("01y");
  EXPECT_TRUE(ask(0, 0));
  EXPECT_FALSE(ask(9, 0));
  const TSurfaceCopy asked = GrabSurface();
  EXPECT_TRUE(ask(0, 9));
  EXPECT_EQ(oracle.AnswersKept(), 3u);
  StdinBuffer::InjectForTest("\x7f");
  EXPECT_THROW(ask(9, 9), TTakeBack);
  EXPECT_EQ(oracle.AnswersKept(), 2u);

  oracle.Rewind();
  Clear();
  EXPECT_TRUE(ask(0, 0));  // nothing typed: given from the kept answers
  EXPECT_FALSE(ask(9, 0));
  EXPECT_TRUE(GrabSurface().Px == asked.Px) << "given again, the answers leave the picture the questions left";
  StdinBuffer::InjectForTest("n");
  EXPECT_FALSE(ask(0, 9));  // asked again
  EXPECT_EQ(oracle.AnswersKept(), 3u);
  StdinBuffer::InjectForTest("\b");
  EXPECT_THROW(ask(9, 9), TTakeBack);
  EXPECT_EQ(oracle.AnswersKept(), 2u);

  oracle.Rewind();
  EXPECT_TRUE(ask(0, 0));
  StdinBuffer::InjectForTest("y");
  EXPECT_TRUE(ask(5, 5));  // not the kept (9, 0): asked, and the rest dropped
  EXPECT_EQ(oracle.AnswersKept(), 2u);
  GraphDone();
}

TEST(RoundToLong, HalvesGoToTheEvenNeighbour) {
  const std::pair<double, std::int32_t> cases[] = {
      {2.5, 2}, {3.5, 4}, {-0.4, 0}, {-0.5, 0}, {-1.5, -2}, {9.6, 10}, {0.49999, 0},
      {2147483647.4, 2147483647}, {-2147483648.0, INT32_MIN}};
  for (auto [v, r] : cases) {
    SCOPED_TRACE(v);
    EXPECT_EQ(RoundToLong(v), r);
  }
}

TEST(RoundToLongDeathTest, OutsideThe32BitRangeIsARangeViolation) {
  EXPECT_EXIT(RoundToLong(2147483647.5), testing::ExitedWithCode(201), "Runtime error 201");
  EXPECT_EXIT(RoundToLong(-1e12), testing::ExitedWithCode(201), "Runtime error 201");
}

// Keys typed one per wait round, with the size of the history file noted at
// each round: the report must reach the file between the two waits for q.
struct TTypist {
  static inline std::string Keys;
  static inline std::string Path;
  static inline std::vector<std::uintmax_t> Sizes;
  static void Service(TRegisters& R) {
    if (R.AX == 0) {
      R.AX = 0xFFFF;
    } else if (R.AX == 5) {
      const int button = R.BX;
      R.AX = R.BX = 0;
      if (button == 0 && !Keys.empty() && !KeyPressed()) {
        Sizes.push_back(std::filesystem::file_size(Path));
        StdinBuffer::InjectForTest(Keys.substr(0, 1));
        Keys.erase(0, 1);
      }
    }
  }
};

TEST_F(Views, TheViewWritesTheReportBetweenItsTwoWaitsForQ) {
  TTypist::Path = testing::TempDir() + "views_report";
  TText history;
  ASSERT_EQ(history.Rewrite(TTypist::Path), 0);
  TTypist::Keys = "x0Q nq";
  TTypist::Sizes.clear();
  SetMouseService(&TTypist::Service);
  TABCOracle oracle(0, 1, 4);
  TThresholdFunction result;
  TGraphAlg alg;
  alg.Init(12, 8, &oracle, &result, &history);
  EXPECT_TRUE(alg.FirstParallehedron);
  EXPECT_TRUE(alg.Run());
  EXPECT_FALSE(alg.FirstParallehedron);
  alg.Done();
  history.Close();
  EXPECT_FALSE(GraphIsOpen());
  const auto report = std::filesystem::file_size(TTypist::Path);
  EXPECT_GT(report, 0u);
  EXPECT_EQ(TTypist::Sizes, (std::vector<std::uintmax_t>{0, 0, 0, report, report, report}));
}

// Closing the window once the function is known keeps the report: a close
// at "That's all" ends that wait and the report is written all the same; a
// close at the final picture ends its wait. Either way the window closes
// and the close is noted for the program.
struct TCloser {
  static inline std::string Keys;  // typed one per wait round; '!' closes the window
  static void Service(TRegisters& R) {
    if (R.AX == 0) {
      R.AX = 0xFFFF;
    } else if (R.AX == 5) {
      const int button = R.BX;
      R.AX = R.BX = 0;
      if (button != 0 || Keys.empty() || KeyPressed()) return;
      if (Keys[0] == '!') {
        SDL_Event E{};
        E.type = SDL_QUIT;
        SDL_PushEvent(&E);
      } else {
        StdinBuffer::InjectForTest(Keys.substr(0, 1));
      }
      Keys.erase(0, 1);
    }
  }
};

TEST_F(Views, ClosingTheWindowOnceTheFunctionIsKnownKeepsTheReport) {
  const std::string path = testing::TempDir() + "views_close_report";
  std::string expected;
  for (const char* keys : {"qq", "x!", "q!"}) {
    SCOPED_TRACE(keys);
    TText history;
    ASSERT_EQ(history.Rewrite(path), 0);
    TCloser::Keys = keys;
    SetMouseService(&TCloser::Service);
    TABCOracle oracle(0, 1, 4);
    TThresholdFunction result;
    TGraphAlg alg;
    alg.Init(12, 8, &oracle, &result, &history);
    EXPECT_TRUE(alg.Run());
    alg.Done();
    history.Close();
    EXPECT_FALSE(GraphIsOpen());
    EXPECT_EQ(WindowClosed(), keys[1] == '!');
    EXPECT_EQ(TCloser::Keys, "");
    const std::string report = ReadFileBytesForTest(path);
    if (expected.empty()) expected = report;  // the run ended by q q
    EXPECT_EQ(report, expected);
  }
  EXPECT_NE(expected, "");
}

// The grid window: small grids exactly as the plot layer's Grid draws them in
// white; on dense grids the same pixels, the dots dark grey under white axes.
TEST_F(Views, DenseGridsGetDimDotsAndSmallGridsKeepTheirPixels) {
  struct Case {
    int K1, K2;
    bool dim;
  } cases[] = {
      {2, 2, false}, {10, 10, false}, {90, 90, false}, {100, 2, false},  // 4 pixels apart or more
      {91, 91, true}, {100, 100, true}, {200, 10, true}, {1000, 1000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.K1 << " x " << c.K2);
    const double xHi = c.K1 - 1, yHi = c.K2 - 1;
    // The reference, drawn straight through the plot layer: everything
    // white, and the axes with the frame alone.
    auto Frame = [&] {
      Move(xHi, 0);
      Draw(xHi, yHi);
      Draw(0, yHi);
    };
    GraphInit(0, 0, xHi, yHi, true);
    Grid(0, 0, 5, 5);
    Frame();
    const TSurfaceCopy white = GrabSurface();
    GraphDone();
    GraphInit(0, 0, xHi, yHi, true);
    Axis(0, 0, 5, 5, 1, 1);
    Frame();
    const TSurfaceCopy axes = GrabSurface();
    GraphDone();

    graphview::OpenGridWindow(c.K1, c.K2);
    const TSurfaceCopy shown = GrabSurface();
    const int centreX = IX(c.K1 / 2), centreY = IY(c.K2 / 2);  // a dot away from the axes and the frame
    GraphDone();
    if (!c.dim) {
      EXPECT_TRUE(shown.Px == white.Px);
      continue;
    }
    int grey = 0, wrong = 0;
    for (std::size_t i = 0; i < shown.Px.size(); ++i) {
      const int expected = axes.Px[i] != 0 ? 15 : white.Px[i] != 0 ? 8 : 0;
      wrong += shown.Px[i] != expected;
      grey += shown.Px[i] == 8;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(grey, 1000);
    EXPECT_EQ(shown.At(centreX, centreY), 8);
  }
}

}  // namespace
