#include "programs/ReadableText.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportToUtf8, ShowsTheReportLinesReadably) {
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      // "Функция: 2x +-1y <= 5"
      {"\x94\xe3\xad\xaa\xe6\xa8\xef: 2x +-1y \xf3 5\r\n", "Функция: 2x +-1y ≤ 5\n"},
      // "Число вопросов: 9"
      {"\x97\xa8\xe1\xab\xae \xa2\xae\xaf\xe0\xae\xe1\xae\xa2: 9\r\n", "Число вопросов: 9\n"},
      // "Из них `точных': 6"
      {"\x88\xa7 \xad\xa8\xe5 `\xe2\xae\xe7\xad\xeb\xe5': 6\r\n", "Из них `точных': 6\n"},
      {std::string(25, '\xc4') + "\r\n", [] {
         std::string s;
         for (int i = 0; i < 25; ++i) s += "─";
         return s + "\n";
       }()},
      {"      x      y     f(x,y)\r\n", "      x      y     f(x,y)\n"},
      {"\x80\x9f\xa0\xaf\xe0\xef\xf0\xf1", "АЯапряЁё"},
      {"\xb3\xba\xc5\xda\xd9", "│║┼┌┘"},
      {"a\rb\n", "a\rb\n"},  // a lone CR stays
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReportToUtf8(c.bytes), c.text);
  }
}

// Piece by piece, cut anywhere (a CR LF too), the text is the one of the whole.
TEST(TReadableReport, PiecesGiveTheTextOfTheWhole) {
  const std::string bytes = "\x94\xe3\xad\xaa\xe6\xa8\xef: 2x +-1y \xf3 5\r\n\r\na\rb\r\r\n\r";
  const std::string whole = ReportToUtf8(bytes);
  EXPECT_EQ(whole, "Функция: 2x +-1y ≤ 5\n\na\rb\r\n\r");
  for (std::size_t cut1 = 0; cut1 <= bytes.size(); ++cut1)
    for (std::size_t cut2 = cut1; cut2 <= bytes.size(); ++cut2) {
      SCOPED_TRACE(std::to_string(cut1) + ", " + std::to_string(cut2));
      TReadableReport r;
      std::string text = r.Feed(bytes.substr(0, cut1));
      text += r.Feed(bytes.substr(cut1, cut2 - cut1));
      text += r.Feed(bytes.substr(cut2));
      text += r.Finish();
      ASSERT_EQ(text, whole);
    }
}

}  // namespace
