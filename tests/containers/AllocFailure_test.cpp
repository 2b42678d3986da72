// Exhausted memory: every operation that allocates is run with its n-th
// allocation failing, n = 1, 2, ... until it succeeds. Each failure must
// return the operation's status, leave the container as documented, and
// leak nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "Helpers.h"
#include "containers/Alloc.h"
#include "containers/strcts.h"
#include "numbers/SpeedTricks.h"

namespace {

using testutil::Fill;
using testutil::Rows;
using testutil::RowsOf;
using testutil::Snap;

class Counting : public TLongMatrix {
 public:
  using TLongMatrix::TLongMatrix;
  void Error() override { ++errors; }
  int errors = 0;
};

// Makes sure no test leaves the failure switched on.
struct FailGuard {
  ~FailGuard() { FailAllocAt(0); }
};

struct OpCase {
  const char* name;
  TStatus (*op)(Counting&);
  TStatus failed;    // the status of every failed run
  bool calls_error;  // the operation itself calls Error when memory runs out
};

// Rows (1, 2, 3), (4, 5, 6), (7, 8, 9): the slot array and the rows are full,
// so inserting a row or a column has to grow them. The slot array is made
// for the three rows at once: its block has no room for the five slots that
// the next growth asks for (a slot array grown a row at a time may have).
void Start(TLongMatrix& a) {
  ASSERT_EQ(a.Resize(3, 3), 1);
  for (std::int16_t i = 1; i <= 3; ++i)
    for (std::int16_t j = 1; j <= 3; ++j) a.Put(i, j, 3 * (i - 1) + j);
}

TEST(AllocFailure, MatrixOperationsLeaveTheMatrixAsItWas) {
  static std::int32_t row[3] = {10, 11, 12};
  const OpCase cases[] = {
      {"InsRow", [](Counting& a) { return a.InsRow(2); }, -1, true},
      {"InsTheRow", [](Counting& a) { return a.InsTheRow(1, row); }, -1, true},
      {"InsCol", [](Counting& a) { return a.InsCol(2); }, -1, true},
      {"AddRows", [](Counting& a) { return a.AddRows(1, 2, 3, -1); }, -1, false},
      {"AddCols", [](Counting& a) { return a.AddCols(1, 1, 2, 1); }, -1, false},
      {"SwapCols", [](Counting& a) { return a.SwapCols(1, 3); }, -1, false},
      {"MultRow", [](Counting& a) { return a.MultRow(2, 3); }, -1, false},
      {"AddRow", [](Counting& a) { return a.AddRow(1, 2, 3); }, -1, false},
      {"DivRow", [](Counting& a) { return a.DivRow(3, -1); }, -1, false},
      {"DivRow by 1", [](Counting& a) { return a.DivRow(3, 1); }, -1, false},
  };
  FailGuard guard;
  // The pool of freed blocks is invisible here: with the pool on and off the
  // same allocation is the first whose failure the operation survives.
  for (const auto& c : cases) {
    long firstSuccess[2] = {0, 0};
    for (const bool poolOn : {true, false}) {
      TScopedSpeedTrick pool(&TSpeedTricks::AllocPool, poolOn);
      SCOPED_TRACE(testing::Message() << c.name << (poolOn ? "" : ", pool off"));
      const long base = LiveAllocations();
      long n = 1;
      for (;; ++n) {
        ASSERT_LT(n, 50) << "the operation never succeeded";
        Counting a(2, 2);
        Start(a);
        const auto before = Snap(a);
        const long live = LiveAllocations();
        FailAllocAt(n);
        const TStatus status = c.op(a);
        FailAllocAt(0);
        if (status == 1) break;
        SCOPED_TRACE(testing::Message() << "allocation " << n << " failed");
        EXPECT_EQ(status, c.failed);
        // The items and the shape are as before; capacity gained on the way
        // (the slot array, the row width) is kept, as nothing ever shrinks.
        const auto after = Snap(a);
        EXPECT_EQ(after.items, before.items);
        EXPECT_EQ(after.M, before.M);
        EXPECT_EQ(after.N, before.N);
        EXPECT_GE(after.MLimit, before.MLimit);
        EXPECT_GE(after.NLimit, before.NLimit);
        EXPECT_EQ(LiveAllocations(), live);
        if (c.calls_error) {
          EXPECT_GT(a.errors, 0);
        }
        EXPECT_TRUE(a.OK());
      }
      EXPECT_GT(n, 1) << "the operation allocated nothing";
      EXPECT_EQ(LiveAllocations(), base);
      firstSuccess[poolOn] = n;
    }
    EXPECT_EQ(firstSuccess[0], firstSuccess[1]) << c.name;
  }
}

// A plain TLongMatrix combines rows in one buffer of its own: without memory
// (the row buffer, or the slot array when it is full) the result is -1, the
// matrix as it was and nothing leaked; with memory the row is appended.
TEST(AllocFailure, AddRowsOfAPlainMatrix) {
  FailGuard guard;
  const long base = LiveAllocations();
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full ? "full slot array" : "room for the row");
    long n = 1;
    for (;; ++n) {
      ASSERT_LT(n, 10) << "the operation never succeeded";
      TLongMatrix a(2, 2);
      Start(a);
      if (!full) {
        ASSERT_EQ(a.InsRow(4), 1);
        a.DelRow(4);
      }
      const auto before = Snap(a);
      const long live = LiveAllocations();
      FailAllocAt(n);
      const TStatus status = a.AddRows(1, 2, 3, -1);
      FailAllocAt(0);
      if (status == 1) {
        EXPECT_EQ(RowsOf(a), (Rows{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {-5, -4, -3}}));
        break;
      }
      SCOPED_TRACE(testing::Message() << "allocation " << n << " failed");
      EXPECT_EQ(status, -1);
      const auto after = Snap(a);
      EXPECT_EQ(after.items, before.items);
      EXPECT_EQ(after.M, before.M);
      EXPECT_EQ(after.N, before.N);
      EXPECT_EQ(LiveAllocations(), live);
      EXPECT_TRUE(a.OK());
    }
    EXPECT_EQ(n, full ? 3 : 2);
  }
  EXPECT_EQ(LiveAllocations(), base);
}

// InsThisRow only needs memory to grow the slot array; the row handed in
// stays the caller's when that fails.
TEST(AllocFailure, InsThisRowKeepsTheCallersRow) {
  FailGuard guard;
  const long base = LiveAllocations();
  {
    Counting a(2, 2);
    Start(a);
    const auto before = Snap(a);
    void* own = TryAlloc(12);
    FailAllocAt(1);
    EXPECT_EQ(a.InsThisRow(4, own), -1);
    FailAllocAt(0);
    EXPECT_EQ(Snap(a), before);
    EXPECT_EQ(a.errors, 1);
    ASSERT_EQ(a.InsThisRow(4, own), 1);
    EXPECT_EQ(a.GetRow(4), own);
  }
  EXPECT_EQ(LiveAllocations(), base);
}

// When the undoing of a failed widening cannot get memory either, InsCol
// gives -2; the items are moved back in the wide buffers, so the contents are
// as before and the matrix stays fully usable.
TEST(AllocFailure, InsColUndoWithoutMemory) {
  FailGuard guard;
  const long base = LiveAllocations();
  for (long n = 2; n <= 3; ++n) {  // the 2nd or 3rd widening fails, and every later allocation
    SCOPED_TRACE(n);
    Counting a(2, 2);
    Start(a);
    const Rows before = RowsOf(a);
    FailAllocFrom(n);
    EXPECT_EQ(a.InsCol(2), -2);
    FailAllocAt(0);
    EXPECT_EQ(RowsOf(a), before);
    EXPECT_EQ(a.GetN(), 3);
    EXPECT_EQ(a.GetNLimit(), 3);
    EXPECT_EQ(a.errors, 1);
    EXPECT_TRUE(a.OK());
    ASSERT_EQ(a.InsCol(4), 1);
    a.Put(1, 4, 0);
    a.Put(2, 4, 0);
    a.Put(3, 4, 0);
    EXPECT_EQ(RowsOf(a), (Rows{{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}}));
  }
  EXPECT_EQ(LiveAllocations(), base);
}

// DivRowGCD passes no status on: without memory it still gives 1 and the row
// is left undivided.
TEST(AllocFailure, DivRowGCDLeavesTheRow) {
  FailGuard guard;
  Counting a(2, 2);
  Fill(a, 3, {{2, 4, 6}});
  FailAllocAt(1);
  EXPECT_EQ(a.DivRowGCD(1), 1);
  FailAllocAt(0);
  EXPECT_EQ(RowsOf(a), (Rows{{2, 4, 6}}));
  EXPECT_EQ(a.DivRowGCD(1), 1);
  EXPECT_EQ(RowsOf(a), (Rows{{1, 2, 3}}));
}

// Widen without memory: -1, Error called, the old width and items, nothing
// leaked; each later failure point gets one row further.
TEST(AllocFailure, Widen) {
  FailGuard guard;
  const long base = LiveAllocations();
  for (long n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    {
      Counting a(2, 2);
      Start(a);
      const Rows before = RowsOf(a);
      FailAllocAt(n);
      const TStatus status = a.Widen(5);
      FailAllocAt(0);
      if (n == 4) {
        EXPECT_EQ(status, 1);
        EXPECT_EQ(a.GetN(), 5);
        EXPECT_EQ(a.errors, 0);
      } else {
        EXPECT_EQ(status, -1);
        EXPECT_EQ(a.errors, 1);
        EXPECT_EQ(a.GetN(), 3);
        EXPECT_EQ(a.GetNLimit(), 3);
        EXPECT_EQ(RowsOf(a), before);
      }
      EXPECT_TRUE(a.OK());
    }
    EXPECT_EQ(LiveAllocations(), base);
  }
}

// Resize: a failure of the slot array leaves no rows and the old column
// count; a failure while inserting rows leaves the rows inserted so far, in
// the new shape.
TEST(AllocFailure, Resize) {
  FailGuard guard;
  const long base = LiveAllocations();
  long n = 1;
  for (;; ++n) {
    ASSERT_LT(n, 20);
    Counting a(2, 2);
    FailAllocAt(n);
    const TStatus status = a.Resize(3, 2);
    FailAllocAt(0);
    if (status == 1) break;
    SCOPED_TRACE(n);
    EXPECT_EQ(status, -1);
    if (n == 1) {
      EXPECT_EQ(a.GetM(), 0);
      EXPECT_EQ(a.GetN(), 0);
      EXPECT_EQ(a.GetMLimit(), 0);
    } else {
      EXPECT_EQ(a.GetM(), n - 2);
      EXPECT_EQ(a.GetN(), 2);
      EXPECT_EQ(a.GetNLimit(), 2);
    }
    EXPECT_TRUE(a.OK());
  }
  EXPECT_EQ(n, 5);
  // On a matrix that has rows, the old rows are gone whatever happens.
  {
    Counting a(2, 2);
    Start(a);
    FailAllocAt(2);
    EXPECT_EQ(a.Resize(2, 5), -1);
    FailAllocAt(0);
    EXPECT_EQ(a.GetM(), 1);
    EXPECT_EQ(a.GetN(), 5);
    EXPECT_EQ(a.GetMLimit(), 3);
  }
  EXPECT_EQ(LiveAllocations(), base);
}

TEST(AllocFailure, SetConstruction) {
  FailGuard guard;
  const long base = LiveAllocations();
  {
    FailAllocAt(1);
    TIntSet s(10, 10);
    FailAllocAt(0);
    EXPECT_TRUE(s.InitFailed());
    EXPECT_TRUE(s.OK());
    EXPECT_EQ(s.Count(), 0);
    EXPECT_FALSE(s.NextExist());
    std::int16_t v = 1;
    EXPECT_EQ(s.Insert(&v), -1);
  }
  FailAllocAt(1);
  EXPECT_EQ(NewIntSet(10, 10), nullptr);
  FailAllocAt(1);
  EXPECT_EQ(NewSet(4, 4, 8), nullptr);
  FailAllocAt(0);
  EXPECT_EQ(LiveAllocations(), base);
  PIntSet s = NewIntSet(10, 10);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->InitFailed());
  delete s;
  EXPECT_EQ(LiveAllocations(), base);
}

TEST(AllocFailure, SetInsertKeepsItsItems) {
  FailGuard guard;
  const long base = LiveAllocations();
  {
    TIntSet s(2, 3);
    for (std::int16_t v : std::initializer_list<std::int16_t>{4, 5}) ASSERT_EQ(s.Insert(&v), 1);
    s.StartIterate();
    (void)s.GetNextInteger();
    const long live = LiveAllocations();
    std::int16_t v = 6;
    FailAllocAt(1);
    EXPECT_EQ(s.Insert(&v), -1);
    FailAllocAt(0);
    EXPECT_EQ(LiveAllocations(), live);
    EXPECT_EQ(s.Count(), 2);
    EXPECT_EQ(s.GetLimit(), 2);
    EXPECT_EQ(s.GetIterate(), 1);
    EXPECT_EQ(s.GetNextInteger(), 5);
    ASSERT_EQ(s.Insert(&v), 1);
    EXPECT_EQ(s.GetLimit(), 5);
  }
  EXPECT_EQ(LiveAllocations(), base);
}

// The hook itself: FailAllocAt fails one call, FailAllocFrom every call from the n-th.
TEST(AllocFailure, Hook) {
  FailGuard guard;
  FailAllocAt(2);
  void* a = TryAlloc(1);
  void* b = TryAlloc(1);
  void* c = TryAlloc(1);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_NE(c, nullptr);
  FailAllocFrom(1);
  EXPECT_EQ(TryAlloc(1), nullptr);
  EXPECT_EQ(TryAlloc(1), nullptr);
  FailAllocAt(0);
  void* d = TryAlloc(0);
  EXPECT_NE(d, nullptr);
  const long live = LiveAllocations();
  for (void* p : {a, c, d}) TryFree(p);
  TryFree(nullptr);
  EXPECT_EQ(LiveAllocations(), live - 3);
}

}  // namespace

// BlockRoom never claims more than a block holds: where it knows the room, it
// is at least the size asked for and below the next size class, the whole
// room can be written (with the pool on and off: the class is the block's
// own), and a block too large for the pool gives 0.
TEST(AllocPool, BlockRoomIsTheBlocksOwn) {
  for (const bool poolOn : {true, false}) {
    SCOPED_TRACE(poolOn ? "pool" : "no pool");
    TScopedSpeedTrick pool(&TSpeedTricks::AllocPool, poolOn);
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{12}, std::size_t{16},
                                   std::size_t{17}, std::size_t{1000}, std::size_t{1024}, std::size_t{1025},
                                   std::size_t{5000}}) {
      SCOPED_TRACE(size);
      auto* p = static_cast<unsigned char*>(TryAlloc(size));
      ASSERT_NE(p, nullptr);
      const std::size_t room = BlockRoom(p);
      if (!AllocPoolCompiledIn() || size > 1024) {
        EXPECT_EQ(room, 0u);
      } else {
        EXPECT_GE(room, std::max<std::size_t>(size, 1));
        EXPECT_LT(room, std::max<std::size_t>(size, 1) + 16);
      }
      for (std::size_t k = 0; k < room; ++k) p[k] = static_cast<unsigned char>(k);
      TryFree(p);
    }
  }
}
