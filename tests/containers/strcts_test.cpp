#include "containers/strcts.h"

#include <gtest/gtest.h>

#include <vector>

#include "containers/Alloc.h"

namespace {

TEST(LongMatrix, ResizeAndGrowRows) {
  long live = LiveAllocations();
  {
    TLongMatrix a(2, 2);
    ASSERT_EQ(a.Resize(0, 3), 1);
    EXPECT_EQ(a.GetM(), 0);
    EXPECT_EQ(a.GetN(), 3);
    EXPECT_EQ(a.GetMLimit(), 1);
    EXPECT_EQ(a.GetNLimit(), 3);
    const std::int16_t limits[] = {1, 3, 3, 5, 5, 7};
    for (std::int16_t k = 1; k <= 6; ++k) {
      std::int32_t row[3] = {k, -k, k * 10};
      ASSERT_EQ(a.InsTheRow(static_cast<std::int16_t>(a.GetM() + 1), row), 1);
      EXPECT_EQ(a.GetMLimit(), limits[k - 1]);
    }
    for (std::int16_t k = 1; k <= 6; ++k) {
      EXPECT_EQ(a.Get(k, 1), k);
      EXPECT_EQ(a.Get(k, 2), -k);
      EXPECT_EQ(a.Get(k, 3), k * 10);
    }
    EXPECT_TRUE(a.OK());
  }
  EXPECT_EQ(LiveAllocations(), live);
}

TEST(LongMatrix, AddRowsAppendsCombination) {
  TLongMatrix a(2, 2);
  ASSERT_EQ(a.Resize(0, 3), 1);
  std::int32_t r1[] = {1, 2, 3}, r2[] = {4, 5, 6};
  ASSERT_EQ(a.InsTheRow(1, r1), 1);
  ASSERT_EQ(a.InsTheRow(2, r2), 1);
  ASSERT_EQ(a.AddRows(1, 2, 2, -1), 1);
  ASSERT_EQ(a.GetM(), 3);
  EXPECT_EQ(a.Get(3, 1), -2);
  EXPECT_EQ(a.Get(3, 2), -1);
  EXPECT_EQ(a.Get(3, 3), 0);
}

TEST(IntSet, InsertAndIterate) {
  TIntSet s(10, 10);
  for (std::int16_t v : {3, 1, 3}) ASSERT_EQ(s.Insert(&v), 1);
  EXPECT_EQ(s.Count(), 3);
  std::vector<std::int16_t> got;
  s.StartIterate();
  while (s.NextExist()) got.push_back(s.GetNextInteger());
  EXPECT_EQ(got, (std::vector<std::int16_t>{3, 1, 3}));
}

}  // namespace
