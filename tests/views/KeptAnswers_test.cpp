// A person's unfinished task kept in the working folder: its text, what is
// refused, and the file with the note that a stop writes.
#include "views/KeptAnswers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/RunError.h"

namespace fs = std::filesystem;

namespace {

TKeptTask Task(std::int32_t K1, std::int32_t K2, std::initializer_list<std::array<int, 3>> Answers) {
  TKeptTask t;
  t.K1 = K1;
  t.K2 = K2;
  for (const auto& a : Answers) {
    TGivenAnswer g;
    g.Point.Assign(a[0], a[1]);
    g.Value = a[2] == 0;
    t.Answers.push_back(g);
  }
  return t;
}

bool Same(const TKeptTask& A, const TKeptTask& B) {
  if (A.K1 != B.K1 || A.K2 != B.K2 || A.Answers.size() != B.Answers.size()) return false;
  for (std::size_t i = 0; i < A.Answers.size(); ++i) {
    if (!IsEqual(A.Answers[i].Point, B.Answers[i].Point) || A.Answers[i].Value != B.Answers[i].Value) return false;
  }
  return true;
}

TEST(KeptAnswers, TheTextHoldsTheSizeAndTheAnswersInOrder) {
  const TKeptTask t = Task(10, 7, {{0, 0, 0}, {9, 0, 1}, {4, 6, 0}});
  EXPECT_EQ(FormatKeptTask(t), "probeview answers\n10 7\n0 0 0\n9 0 1\n4 6 0\n");
  const auto back = ParseKeptTask(FormatKeptTask(t));
  ASSERT_TRUE(back);
  EXPECT_TRUE(Same(*back, t));
  const auto none = ParseKeptTask("probeview answers\n2 2\n");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->Answers.empty());
}

// A text that is not a kept task of an accepted grid is no task: nothing of
// it is given as answers.
TEST(KeptAnswers, ATextThatIsNoTaskIsRefused) {
  const char* cases[] = {
      "",
      "probeview answer\n2 2\n",
      "probeview answers\n",
      "probeview answers\n1 5\n",
      "probeview answers\n5 101\n",
      "probeview answers\n5 5\n5 0 0\n",     // x outside the grid
      "probeview answers\n5 5\n0 -1 0\n",    // y outside the grid
      "probeview answers\n5 5\n0 0 2\n",     // a value that is neither 0 nor 1
      "probeview answers\n5 5\n0 0\n",       // cut short
      "probeview answers\n5 5\n0 0 0x\n",    // not a number
      "probeview answers\n2 2\n0 0 0\n0 1 0\n1 0 0\n1 1 0\n0 0 1\n",  // more answers than points
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    EXPECT_FALSE(ParseKeptTask(c));
  }
}

// In the working folder: kept, found again, offered; forgotten once done; a
// task without answers keeps nothing. While kept, a stop with 255 names the
// file and the size that goes on.
TEST(KeptAnswers, KeptInTheFolderUntilForgotten) {
  const std::string dir = testing::TempDir() + "kept_answers_" + std::to_string(::getpid());
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  EXPECT_FALSE(KeptTask());
  const TKeptTask t = Task(100, 100, {{0, 0, 0}, {99, 0, 1}});
  ASSERT_TRUE(KeepTask(t));
  const auto found = KeptTask();
  ASSERT_TRUE(found);
  EXPECT_TRUE(Same(*found, t));
  EXPECT_EQ(KeptTaskOffer(*found),
            "An unfinished 100 x 100 task is kept here (2 answers, probeview.answers): enter 100 100 to go on with "
            "it; another size starts afresh\n");
  EXPECT_EXIT(Halt(rt::kUserAbort, "The window was closed"), testing::ExitedWithCode(255),
              "The window was closed\nYour 2 answers on the 100 x 100 grid are kept in probeview.answers: start "
              "probeview in this folder again and enter 100 100 to go on\n$");
  EXPECT_EXIT(Halt(0, ""), testing::ExitedWithCode(0), "^$") << "a goodbye says nothing of it";

  ASSERT_TRUE(KeepTask(Task(100, 100, {})));
  EXPECT_FALSE(fs::exists(kKeptAnswersFile));
  ASSERT_TRUE(KeepTask(t));
  ForgetKeptTask();
  EXPECT_FALSE(fs::exists(kKeptAnswersFile));
  EXPECT_EXIT(Halt(rt::kUserAbort, "The window was closed"), testing::ExitedWithCode(255),
              "^The window was closed\n$");
  std::ofstream(kKeptAnswersFile) << "something else\n";
  EXPECT_FALSE(KeptTask());
  fs::current_path(old);
}

}  // namespace
