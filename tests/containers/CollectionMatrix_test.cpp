// Row-collection storage: shapes, growth steps, row and column moves, nil
// rows, ownership transfer, and the index checks.
#include "containers/strcts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "Helpers.h"
#include "containers/Alloc.h"
#include "numbers/SpeedTricks.h"

namespace {

using testutil::Fill;
using testutil::Rows;
using testutil::RowsOf;

// Records the hook calls the storage makes.
class Recording : public TLongMatrix {
 public:
  using TLongMatrix::TLongMatrix;
  void DisposeItem(std::int16_t I, std::int16_t J) override { disposed.emplace_back(I, J); }
  void Error() override { ++errors; }
  std::vector<std::pair<std::int16_t, std::int16_t>> disposed;
  int errors = 0;
};

using Storage = testutil::LeakChecked;

TEST_F(Storage, FreshMatrixHasNoStorage) {
  TLongMatrix a(2, 2);
  EXPECT_EQ(a.GetM(), 0);
  EXPECT_EQ(a.GetN(), 0);
  EXPECT_EQ(a.GetMLimit(), 0);
  EXPECT_EQ(a.GetNLimit(), 0);
  EXPECT_EQ(a.GetItemSize(), 4);
  EXPECT_TRUE(a.OK());
}

TEST_F(Storage, ResizeShapes) {
  struct Case {
    std::int16_t am, an, mlimit;
  };
  const Case cases[] = {{0, 3, 1}, {0, 0, 1}, {4, 2, 4}, {1, 16383, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "Resize(" << c.am << ", " << c.an << ")");
    TLongMatrix a(2, 2);
    ASSERT_EQ(a.Resize(c.am, c.an), 1);
    EXPECT_EQ(a.GetM(), c.am);
    EXPECT_EQ(a.GetN(), c.an);
    EXPECT_EQ(a.GetMLimit(), c.mlimit);
    EXPECT_EQ(a.GetNLimit(), c.an);
    EXPECT_TRUE(a.OK());
  }
}

// The slot array never shrinks; a second Resize keeps it and grows it by
// MDelta when more rows are asked for.
TEST_F(Storage, ResizeAgainKeepsTheSlotArray) {
  TLongMatrix a(3, 2);
  Fill(a, 2, {{1, 2}, {3, 4}, {5, 6}});
  ASSERT_EQ(a.GetMLimit(), 4);
  ASSERT_EQ(a.Resize(0, 5), 1);
  EXPECT_EQ(a.GetM(), 0);
  EXPECT_EQ(a.GetMLimit(), 4);
  EXPECT_EQ(a.GetNLimit(), 5);
  ASSERT_EQ(a.Resize(6, 1), 1);
  EXPECT_EQ(a.GetM(), 6);
  EXPECT_EQ(a.GetMLimit(), 7);
}

// A second Resize of the matrix itself may keep row buffers that have room;
// the shape, the slots and the limits are those of a descendant, whose rows
// are all released and made again, and every row, a nil one before
// included, holds the new width.
TEST_F(Storage, ResizeOfRowsThatExistGivesTheSameShape) {
  struct Case {
    std::int16_t am, an;
  } cases[] = {{2, 3}, {3, 4}, {5, 2}, {0, 4}, {6, 6}, {1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "Resize(" << c.am << ", " << c.an << ")");
    TLongMatrix plain(2, 2);
    Recording derived(2, 2);
    for (TLongMatrix* m : {static_cast<TLongMatrix*>(&plain), static_cast<TLongMatrix*>(&derived)}) {
      Fill(*m, 4, {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});
      m->DisposeRow(2);
      ASSERT_EQ(m->Resize(c.am, c.an), 1);
      for (std::int16_t i = 1; i <= m->GetM(); ++i)
        for (std::int16_t j = 1; j <= m->GetN(); ++j) m->Put(i, j, 100 * i + j);
      EXPECT_TRUE(m->OK());
    }
    EXPECT_EQ(plain.GetM(), derived.GetM());
    EXPECT_EQ(plain.GetN(), derived.GetN());
    EXPECT_EQ(plain.GetMLimit(), derived.GetMLimit());
    EXPECT_EQ(plain.GetNLimit(), derived.GetNLimit());
    EXPECT_EQ(RowsOf(plain), RowsOf(derived));
  }
}

// AppendTheRow and AppendThisRow are InsTheRow and InsThisRow at the end:
// the same rows, shape and slots, with room in the slot array and without,
// for the matrix itself and for a descendant; and without memory the same
// status, Error called, the matrix as it was and nothing leaked.
TEST_F(Storage, AppendingIsInsertingAtTheEnd) {
  static const std::int32_t row[3] = {7, 8, 9};
  for (int rows = 0; rows <= 4; ++rows) {
    SCOPED_TRACE(testing::Message() << rows << " rows before");
    Rows start;
    for (int i = 0; i < rows; ++i) start.push_back({i, 2 * i, 3 * i});
    TLongMatrix inserted(2, 2), plain(2, 2);
    Recording derived(2, 2);
    Fill(inserted, 3, start);
    ASSERT_EQ(inserted.InsTheRow(static_cast<std::int16_t>(inserted.GetM() + 1), row), 1);
    void* own = inserted.NewRowBuffer();
    ASSERT_NE(own, nullptr);
    std::memcpy(own, row, sizeof row);
    ASSERT_EQ(inserted.InsThisRow(static_cast<std::int16_t>(inserted.GetM() + 1), own), 1);
    for (TLongMatrix* m : {static_cast<TLongMatrix*>(&plain), static_cast<TLongMatrix*>(&derived)}) {
      Fill(*m, 3, start);
      ASSERT_EQ(m->AppendTheRow(row), 1);
      void* buffer = m->NewRowBuffer();
      ASSERT_NE(buffer, nullptr);
      std::memcpy(buffer, row, sizeof row);
      ASSERT_EQ(m->AppendThisRow(buffer), 1);
      EXPECT_EQ(RowsOf(*m), RowsOf(inserted));
      EXPECT_EQ(m->GetMLimit(), inserted.GetMLimit());
      EXPECT_EQ(m->GetNLimit(), inserted.GetNLimit());
      EXPECT_TRUE(m->OK());
    }
    Recording failing(2, 2);
    TLongMatrix bare(2, 2);
    Fill(failing, 3, start);
    Fill(bare, 3, start);
    for (TLongMatrix* m : {static_cast<TLongMatrix*>(&failing), static_cast<TLongMatrix*>(&bare)}) {
      const long before = LiveAllocations();
      FailAllocAt(1);
      EXPECT_EQ(m->AppendTheRow(row), -1);
      FailAllocAt(0);
      EXPECT_EQ(RowsOf(*m), start);
      EXPECT_EQ(LiveAllocations(), before);
    }
    EXPECT_EQ(failing.errors, 1);
  }
}

// Every operation that may change a matrix changes its version, reading
// never does, and no two matrices share a version.
TEST_F(Storage, VersionCountsEveryChange) {
  static std::int32_t row[3] = {7, 8, 9};
  struct Case {
    const char* name;
    void (*op)(TLongMatrix&);
  } changes[] = {
      {"PutItem", [](TLongMatrix& a) { a.Put(1, 1, 5); }},
      {"Resize", [](TLongMatrix& a) { ASSERT_EQ(a.Resize(2, 3), 1); }},
      {"Widen", [](TLongMatrix& a) { ASSERT_EQ(a.Widen(4), 1); }},
      {"InsRow", [](TLongMatrix& a) { ASSERT_EQ(a.InsRow(1), 1); }},
      {"InsTheRow", [](TLongMatrix& a) { ASSERT_EQ(a.InsTheRow(2, row), 1); }},
      {"InsThisRow", [](TLongMatrix& a) { ASSERT_EQ(a.InsThisRow(1, a.TakeRow(2)), 1); }},
      {"AppendTheRow", [](TLongMatrix& a) { ASSERT_EQ(a.AppendTheRow(row), 1); }},
      {"AppendThisRow", [](TLongMatrix& a) { ASSERT_EQ(a.AppendThisRow(a.NewRowBuffer()), 1); }},
      {"InsCol", [](TLongMatrix& a) { ASSERT_EQ(a.InsCol(1), 1); }},
      {"DelCol", [](TLongMatrix& a) { a.DelCol(2); }},
      {"DelRow", [](TLongMatrix& a) { a.DelRow(1); }},
      {"DisposeRow", [](TLongMatrix& a) { a.DisposeRow(1); }},
      {"DelNilRows", [](TLongMatrix& a) { a.DelNilRows(); }},
      {"DelListedRows", [](TLongMatrix& a) { const std::int16_t r[] = {1}; a.DelListedRows(r, 1); }},
      {"SwapRows", [](TLongMatrix& a) { ASSERT_EQ(a.SwapRows(1, 2), 1); }},
      {"SwapCols", [](TLongMatrix& a) { ASSERT_EQ(a.SwapCols(1, 2), 1); }},
      {"MultRow", [](TLongMatrix& a) { ASSERT_EQ(a.MultRow(1, 1), 1); }},
      {"AddRow", [](TLongMatrix& a) { ASSERT_EQ(a.AddRow(1, 2, 0), 1); }},
      {"AddRows", [](TLongMatrix& a) { ASSERT_EQ(a.AddRows(1, 1, 2, 1), 1); }},
      {"MultAddRow", [](TLongMatrix& a) { ASSERT_EQ(a.MultAddRow(1, 1, 2, 0), 1); }},
      {"DivRow", [](TLongMatrix& a) { ASSERT_EQ(a.DivRow(1, 1), 1); }},
      {"DivRowGCD", [](TLongMatrix& a) { ASSERT_EQ(a.DivRowGCD(1), 1); }},
      {"MultCol", [](TLongMatrix& a) { ASSERT_EQ(a.MultCol(1, 1), 1); }},
      {"AddCol", [](TLongMatrix& a) { ASSERT_EQ(a.AddCol(1, 2, 0), 1); }},
      {"AddCols", [](TLongMatrix& a) { ASSERT_EQ(a.AddCols(1, 1, 2, 1), 1); }},
      {"DivCol", [](TLongMatrix& a) { ASSERT_EQ(a.DivCol(1, 1), 1); }},
      {"DivColGCD", [](TLongMatrix& a) { ASSERT_EQ(a.DivColGCD(1), 1); }},
      {"Row lent for writing", [](TLongMatrix& a) { static_cast<void>(a.Row(1)); }},
      {"GetRow lent for writing", [](TLongMatrix& a) { static_cast<void>(a.GetRow(1)); }},
      {"TakeRow", [](TLongMatrix& a) { TryFree(a.TakeRow(1)); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    TLongMatrix a(2, 2);
    Fill(a, 3, {{2, 4, 6}, {1, 2, 3}});
    const std::uint64_t before = a.Version();
    c.op(a);
    EXPECT_NE(a.Version(), before);
  }
  TLongMatrix a(2, 2), b(2, 2);
  Fill(a, 3, {{2, 4, 6}, {1, 2, 3}});
  EXPECT_NE(a.Version(), b.Version());
  const std::uint64_t before = a.Version();
  const TLongMatrix& read = a;
  std::int32_t items[3];
  static_cast<void>(read.Get(1, 1));
  static_cast<void>(read.Row(2));
  static_cast<void>(read.GetRow(1));
  read.GetTheRow(1, items);
  EXPECT_EQ(a.Version(), before);
}

// Widen keeps the rows, their order and the slot array, and makes every row
// as wide as Resize would; a nil row stays nil; narrowing is a range error.
TEST_F(Storage, WidenKeepsRowsAndSlots) {
  TLongMatrix a(3, 2);
  Fill(a, 2, {{1, 2}, {3, 4}, {5, 6}});
  const std::int16_t slots = a.GetMLimit();
  a.DisposeRow(2);
  ASSERT_EQ(a.Widen(5), 1);
  EXPECT_EQ(a.GetM(), 3);
  EXPECT_EQ(a.GetN(), 5);
  EXPECT_EQ(a.GetNLimit(), 5);
  EXPECT_EQ(a.GetMLimit(), slots);
  EXPECT_EQ(a.GetRow(2), nullptr);
  a.Put(1, 5, 7);
  a.Put(3, 3, 8);
  EXPECT_EQ(a.Get(1, 1), 1);
  EXPECT_EQ(a.Get(1, 2), 2);
  EXPECT_EQ(a.Get(1, 5), 7);
  EXPECT_EQ(a.Get(3, 1), 5);
  EXPECT_EQ(a.Get(3, 2), 6);
  EXPECT_EQ(a.Get(3, 3), 8);
  EXPECT_TRUE(a.OK());
  ASSERT_EQ(a.Widen(5), 1);  // the same width: the items stay
  EXPECT_EQ(a.Get(1, 5), 7);
  EXPECT_EXIT((void)a.Widen(4), testing::ExitedWithCode(201), "");
}

// Widening by one item at a time: the same rows, and the new items writable
// (ASan sees a write past a buffer that is too small); with and without the
// pool of freed blocks, whose blocks come in size classes.
TEST_F(Storage, WidenByOneKeepsTheRows) {
  for (const bool pool : {true, false}) {
    SCOPED_TRACE(pool ? "pool" : "no pool");
    TScopedSpeedTrick trick(&TSpeedTricks::AllocPool, pool);
    TLongMatrix a(2, 2);
    Fill(a, 1, {{1}, {2}, {3}});
    for (std::int16_t n = 2; n <= 9; ++n) {
      ASSERT_EQ(a.Widen(n), 1);
      for (std::int16_t i = 1; i <= 3; ++i) a.Put(i, n, 10 * n + i);
    }
    for (std::int16_t i = 1; i <= 3; ++i) {
      EXPECT_EQ(a.Get(i, 1), i);
      for (std::int16_t n = 2; n <= 9; ++n) EXPECT_EQ(a.Get(i, n), 10 * n + i);
    }
    EXPECT_EQ(a.GetNLimit(), 9);
    EXPECT_TRUE(a.OK());
  }
}

// DelListedRows: the listed rows go, with their items disposed as DisposeRow
// would; the others keep their order; the slot array stays.
TEST_F(Storage, DelListedRowsKeepsTheOthersInOrder) {
  struct Case {
    std::vector<std::int16_t> rows;
    Rows left;
  };
  const Case cases[] = {{{}, {{1}, {2}, {3}, {4}, {5}}},
                        {{1}, {{2}, {3}, {4}, {5}}},
                        {{2, 4}, {{1}, {3}, {5}}},
                        {{5}, {{1}, {2}, {3}, {4}}},
                        {{1, 2, 3, 4, 5}, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows.size() << " rows");
    TLongMatrix a(2, 2);
    Fill(a, 1, {{1}, {2}, {3}, {4}, {5}});
    const std::int16_t slots = a.GetMLimit();
    a.DelListedRows(c.rows.data(), static_cast<std::int16_t>(c.rows.size()));
    EXPECT_EQ(RowsOf(a), c.left);
    EXPECT_EQ(a.GetMLimit(), slots);
    EXPECT_TRUE(a.OK());
  }
  Recording r(2, 2);
  Fill(r, 2, {{1, 2}, {3, 4}, {5, 6}});
  const std::int16_t gone[] = {2};
  r.DelListedRows(gone, 1);
  EXPECT_EQ(RowsOf(r), (Rows{{1, 2}, {5, 6}}));
  EXPECT_EQ(r.disposed, (std::vector<std::pair<std::int16_t, std::int16_t>>{{2, 1}, {2, 2}}));
}

TEST_F(Storage, InsertingAtEndGrowsByMDelta) {
  TLongMatrix a(2, 2);
  ASSERT_EQ(a.Resize(0, 3), 1);
  const std::int16_t limits[] = {1, 3, 3, 5, 5, 7, 7};
  for (std::int16_t k = 1; k <= 7; ++k) {
    std::int32_t row[3] = {k, -k, 10 * k};
    ASSERT_EQ(a.InsTheRow(static_cast<std::int16_t>(a.GetM() + 1), row), 1);
    EXPECT_EQ(a.GetMLimit(), limits[k - 1]) << "after row " << k;
    EXPECT_EQ(a.GetNLimit(), 3);
  }
  Rows want;
  for (std::int32_t k = 1; k <= 7; ++k) want.push_back({k, -k, 10 * k});
  EXPECT_EQ(RowsOf(a), want);
}

// The row slots are handed out for a matrix with plain rows only: a
// descendant's rows are read through GetRow.
TEST_F(Storage, PlainRowSlotsOnlyForPlainRows) {
  TLongMatrix a(2, 2);
  Fill(a, 2, {{1, 2}, {3, 4}, {5, 6}});
  void* const* slots = a.PlainRowSlots();
  ASSERT_NE(slots, nullptr);
  for (std::int16_t i = 1; i <= a.GetM(); ++i) EXPECT_EQ(slots[i - 1], a.GetRow(i)) << i;
  Recording d(2, 2);
  Fill(d, 2, {{1, 2}});
  EXPECT_EQ(d.PlainRowSlots(), nullptr);
}

// A full slot array asks for a block with room to spare; the growths that
// fit in it ask for nothing, so they cannot fail, and MLimit still grows by
// MDelta. Without the pool (no block sizes known) every growth asks.
TEST_F(Storage, GrowingIntoTheRoomOfTheSlotBlockAsksForNothing) {
  TScopedSpeedTrick pool(&TSpeedTricks::AllocPool, true);
  TLongMatrix a(2, 2);
  ASSERT_EQ(a.Resize(0, 3), 1);
  for (int k = 0; k < 2; ++k) ASSERT_EQ(a.InsRow(static_cast<std::int16_t>(a.GetM() + 1)), 1);
  ASSERT_EQ(a.GetMLimit(), 3);  // grown once: the block holds 8 slots
  std::vector<void*> rows;
  for (int k = 0; k < 6; ++k) rows.push_back(a.NewRowBuffer());
  FailAllocFrom(1);
  const bool room = AllocPoolCompiledIn();
  // Rows 3 to 8: 4 and 6 grow into the room, 8 would need a new block.
  const std::int16_t limits[] = {3, 5, 5, 7, 7, 7};
  for (int k = 0; k < 6; ++k) {
    const std::int16_t row = static_cast<std::int16_t>(k + 3);
    const bool grows = row == 4 || row == 6 || row == 8;
    const bool fits = !grows || (room && row != 8);
    SCOPED_TRACE(row);
    ASSERT_EQ(a.InsThisRow(row, rows[static_cast<std::size_t>(k)]), fits ? 1 : -1);
    if (!fits) {
      EXPECT_EQ(a.GetMLimit(), room ? 7 : 3);
      for (std::size_t j = static_cast<std::size_t>(k); j < rows.size(); ++j) TryFree(rows[j]);
      break;
    }
    EXPECT_EQ(a.GetMLimit(), limits[k]);
  }
  FailAllocFrom(0);
  EXPECT_TRUE(a.OK());
}

// Row insertion, deletion and moves: a table of operations on the rows
// (1), (2), (3), (4) and the row order they leave.
TEST_F(Storage, RowMoves) {
  struct Case {
    const char* name;
    void (*op)(TLongMatrix&);
    Rows want;
  };
  const Case cases[] = {
      {"InsTheRow first", [](TLongMatrix& a) { std::int32_t v = 9; ASSERT_EQ(a.InsTheRow(1, &v), 1); },
       {{9}, {1}, {2}, {3}, {4}}},
      {"InsTheRow middle", [](TLongMatrix& a) { std::int32_t v = 9; ASSERT_EQ(a.InsTheRow(3, &v), 1); },
       {{1}, {2}, {9}, {3}, {4}}},
      {"InsTheRow last", [](TLongMatrix& a) { std::int32_t v = 9; ASSERT_EQ(a.InsTheRow(5, &v), 1); },
       {{1}, {2}, {3}, {4}, {9}}},
      {"DelRow first", [](TLongMatrix& a) { a.DelRow(1); }, {{2}, {3}, {4}}},
      {"DelRow last", [](TLongMatrix& a) { a.DelRow(4); }, {{1}, {2}, {3}}},
      {"SwapRows", [](TLongMatrix& a) { ASSERT_EQ(a.SwapRows(1, 4), 1); }, {{4}, {2}, {3}, {1}}},
      {"SwapRows same", [](TLongMatrix& a) { ASSERT_EQ(a.SwapRows(2, 2), 1); },
       {{1}, {2}, {3}, {4}}},
      {"DisposeRow x2, DelNilRows",
       [](TLongMatrix& a) {
         a.DisposeRow(1);
         a.DisposeRow(3);
         a.DelNilRows();
       },
       {{2}, {4}}},
      {"DelNilRows without nil rows", [](TLongMatrix& a) { a.DelNilRows(); }, {{1}, {2}, {3}, {4}}},
      {"DelRow of a nil row",
       [](TLongMatrix& a) {
         a.DisposeRow(2);
         a.DelRow(2);
       },
       {{1}, {3}, {4}}},
      {"DisposeRow twice on one row",
       [](TLongMatrix& a) {
         a.DisposeRow(2);
         a.DisposeRow(2);
         a.DelNilRows();
       },
       {{1}, {3}, {4}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TLongMatrix a(2, 2);
    Fill(a, 1, {{1}, {2}, {3}, {4}});
    c.op(a);
    EXPECT_EQ(RowsOf(a), c.want);
    EXPECT_TRUE(a.OK());
  }
}

// Moving rows moves pointers only: a row keeps its buffer.
TEST_F(Storage, SwapRowsMovesBuffersNotItems) {
  TLongMatrix a(2, 2);
  Fill(a, 2, {{1, 2}, {3, 4}});
  void* r1 = a.GetRow(1);
  void* r2 = a.GetRow(2);
  ASSERT_EQ(a.SwapRows(1, 2), 1);
  EXPECT_EQ(a.GetRow(1), r2);
  EXPECT_EQ(a.GetRow(2), r1);
}

TEST_F(Storage, DisposeRowLeavesANilRow) {
  TLongMatrix a(2, 2);
  Fill(a, 2, {{1, 2}, {3, 4}});
  a.DisposeRow(1);
  EXPECT_EQ(a.GetM(), 2);
  EXPECT_EQ(a.GetRow(1), nullptr);
  EXPECT_FALSE(a.Row(1));
  EXPECT_EQ(a.Get(2, 2), 4);
}

TEST_F(Storage, TakeRowHandsTheBufferToAnotherMatrix) {
  TLongMatrix a(2, 2), b(2, 2);
  Fill(a, 3, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  Fill(b, 3, {{0, 0, 0}});
  void* row = a.TakeRow(2);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(a.GetM(), 2);
  EXPECT_EQ(RowsOf(a), (Rows{{1, 2, 3}, {7, 8, 9}}));
  auto* items = static_cast<std::int32_t*>(row);
  EXPECT_EQ(items[0], 4);
  EXPECT_EQ(items[2], 6);
  ASSERT_EQ(b.InsThisRow(static_cast<std::int16_t>(b.GetM() + 1), row), 1);
  EXPECT_EQ(b.GetRow(2), row);
  EXPECT_EQ(RowsOf(b), (Rows{{0, 0, 0}, {4, 5, 6}}));
}

// A null row handed in is refused with -1 and changes nothing.
TEST_F(Storage, InsThisRowOfNull) {
  TLongMatrix a(2, 2);
  Fill(a, 1, {{1}});
  EXPECT_EQ(a.InsThisRow(1, nullptr), -1);
  EXPECT_EQ(RowsOf(a), (Rows{{1}}));
}

TEST_F(Storage, RowsWithoutResizeStartWithNoColumns) {
  TLongMatrix a(2, 2);
  ASSERT_EQ(a.InsRow(1), 1);
  EXPECT_EQ(a.GetM(), 1);
  EXPECT_EQ(a.GetN(), 0);
  EXPECT_EQ(a.GetMLimit(), 2);
  ASSERT_EQ(a.InsCol(1), 1);
  EXPECT_EQ(a.GetNLimit(), 2);
  a.Put(1, 1, 7);
  EXPECT_EQ(a.Get(1, 1), 7);
}

// Column insertion and deletion, with and without room in the rows.
TEST_F(Storage, ColumnMoves) {
  struct Case {
    const char* name;
    void (*op)(TLongMatrix&);
    Rows want;
    std::int16_t nlimit;
  };
  // Each case starts from the rows (1, 2, 3), (4, 5, 6): N = NLimit = 3, NDelta 2.
  const Case cases[] = {
      {"InsCol 1 in full rows", [](TLongMatrix& a) { ASSERT_EQ(a.InsCol(1), 1); a.Put(1, 1, 0); a.Put(2, 1, 0); },
       {{0, 1, 2, 3}, {0, 4, 5, 6}}, 5},
      {"InsCol 2 in full rows", [](TLongMatrix& a) { ASSERT_EQ(a.InsCol(2), 1); a.Put(1, 2, 0); a.Put(2, 2, 0); },
       {{1, 0, 2, 3}, {4, 0, 5, 6}}, 5},
      {"InsCol N+1", [](TLongMatrix& a) { ASSERT_EQ(a.InsCol(4), 1); a.Put(1, 4, 0); a.Put(2, 4, 0); },
       {{1, 2, 3, 0}, {4, 5, 6, 0}}, 5},
      {"DelCol 1", [](TLongMatrix& a) { a.DelCol(1); }, {{2, 3}, {5, 6}}, 3},
      {"DelCol 3", [](TLongMatrix& a) { a.DelCol(3); }, {{1, 2}, {4, 5}}, 3},
      {"DelCol then InsCol uses the room",
       [](TLongMatrix& a) {
         a.DelCol(2);
         ASSERT_EQ(a.InsCol(1), 1);
         a.Put(1, 1, 8);
         a.Put(2, 1, 9);
       },
       {{8, 1, 3}, {9, 4, 6}}, 3},
      {"SwapCols", [](TLongMatrix& a) { ASSERT_EQ(a.SwapCols(1, 3), 1); }, {{3, 2, 1}, {6, 5, 4}}, 3},
      {"SwapCols same", [](TLongMatrix& a) { ASSERT_EQ(a.SwapCols(2, 2), 1); }, {{1, 2, 3}, {4, 5, 6}}, 3},
      {"AddCols", [](TLongMatrix& a) { ASSERT_EQ(a.AddCols(1, 2, 3, -1), 1); },
       {{1, 2, 3, -1}, {4, 5, 6, 2}}, 5},
      {"InsCol with a nil row",
       [](TLongMatrix& a) {
         a.DisposeRow(1);
         ASSERT_EQ(a.InsCol(1), 1);
         a.DelNilRows();
         a.Put(1, 1, 0);
       },
       {{0, 4, 5, 6}}, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TLongMatrix a(2, 2);
    Fill(a, 3, {{1, 2, 3}, {4, 5, 6}});
    c.op(a);
    EXPECT_EQ(RowsOf(a), c.want);
    EXPECT_EQ(a.GetNLimit(), c.nlimit);
    EXPECT_TRUE(a.OK());
  }
}

TEST_F(Storage, AddRowsTable) {
  struct Case {
    std::int16_t i1;
    std::int32_t a1;
    std::int16_t i2;
    std::int32_t a2;
    std::vector<std::int32_t> want;
  };
  const Case cases[] = {
      {1, 2, 2, -1, {-2, -1, 0}},
      {1, 1, 1, 1, {2, 4, 6}},
      {2, 0, 2, 0, {0, 0, 0}},
      {1, -1, 2, 1, {3, 3, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.i1 << "*" << c.a1 << " + " << c.i2 << "*" << c.a2);
    TLongMatrix a(2, 2);
    Fill(a, 3, {{1, 2, 3}, {4, 5, 6}});
    ASSERT_EQ(a.AddRows(c.i1, c.a1, c.i2, c.a2), 1);
    EXPECT_EQ(RowsOf(a), (Rows{{1, 2, 3}, {4, 5, 6}, c.want}));
  }
}

// A combination step that is refused (here a matrix type whose AddRow
// refuses) removes the added row or column again and gives -2.
TEST_F(Storage, RefusedCombinationIsRemoved) {
  class Refusing : public TLongMatrix {
   public:
    using TLongMatrix::TLongMatrix;
    using TLongMatrix::AddCol;
    using TLongMatrix::AddRow;
    TStatus AddRow(std::int16_t, std::int16_t, const void*) override { return -2; }
    TStatus AddCol(std::int16_t, std::int16_t, const void*) override { return -2; }
  };
  Refusing a(2, 2);
  Fill(a, 2, {{1, 2}});
  std::int32_t one = 1;
  EXPECT_EQ(a.AddRows(1, &one, 1, &one), -2);
  EXPECT_EQ(a.AddCols(1, &one, 2, &one), -2);
  EXPECT_EQ(RowsOf(a), (Rows{{1, 2}}));
  EXPECT_EQ(a.GetN(), 2);
}

// Rows are released last row first, each item disposed, under the old shape.
TEST_F(Storage, ResizeDisposesItemsLastRowFirst) {
  Recording a(2, 2);
  Fill(a, 2, {{1, 2}, {3, 4}});
  ASSERT_EQ(a.Resize(0, 1), 1);
  using P = std::pair<std::int16_t, std::int16_t>;
  EXPECT_EQ(a.disposed, (std::vector<P>{{2, 1}, {2, 2}, {1, 1}, {1, 2}}));
}

TEST_F(Storage, DisposeItemHookPerOperation) {
  using P = std::pair<std::int16_t, std::int16_t>;
  struct Case {
    const char* name;
    void (*op)(Recording&);
    std::vector<P> want;
  };
  const Case cases[] = {
      {"DelRow", [](Recording& a) { a.DelRow(2); }, {{2, 1}, {2, 2}}},
      {"DisposeRow", [](Recording& a) { a.DisposeRow(1); }, {{1, 1}, {1, 2}}},
      {"DelCol", [](Recording& a) { a.DelCol(2); }, {{1, 2}, {2, 2}, {3, 2}}},
      {"DelCol skips nil rows", [](Recording& a) { a.DisposeRow(2); a.disposed.clear(); a.DelCol(1); },
       {{1, 1}, {3, 1}}},
      {"TakeRow disposes nothing", [](Recording& a) { TryFree(a.TakeRow(1)); }, {}},
      {"DelRow of a nil row", [](Recording& a) { a.DisposeRow(3); a.disposed.clear(); a.DelRow(3); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recording a(2, 2);
    Fill(a, 2, {{1, 2}, {3, 4}, {5, 6}});
    c.op(a);
    EXPECT_EQ(a.disposed, c.want);
  }
}

// Growth steps of zero or below: a full matrix cannot grow, so the insertion
// is refused with -1 (Error called), the matrix and the buffer handed in stay
// as they were.
TEST_F(Storage, NonPositiveGrowthStepsRefuseToGrow) {
  for (std::int16_t step : std::initializer_list<std::int16_t>{0, -1, -5}) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    Recording a(step, step);
    ASSERT_EQ(a.Resize(0, 2), 1);
    std::int32_t r[2] = {1, 2};
    ASSERT_EQ(a.InsTheRow(1, r), 1);  // the one slot of Resize(0, ...)
    EXPECT_EQ(a.InsTheRow(2, r), -1);
    EXPECT_EQ(a.InsRow(1), -1);
    void* own = TryAlloc(8);
    EXPECT_EQ(a.InsThisRow(1, own), -1);
    TryFree(own);
    EXPECT_EQ(a.InsCol(1), -1);
    EXPECT_EQ(a.errors, 4);
    EXPECT_EQ(RowsOf(a), (Rows{{1, 2}}));
    EXPECT_EQ(a.GetMLimit(), 1);
    EXPECT_EQ(a.GetNLimit(), 2);
    a.DelCol(2);  // with room again, a column can come back
    EXPECT_EQ(a.InsCol(1), 1);
  }
}

// Indexes outside the rows and columns held, sizes beyond the limits, and item
// access to a nil row stop the program (201 range check; 210 nil row).
TEST(StorageDeathTest, BadIndexesStop) {
  struct Case {
    const char* name;
    void (*op)(TLongMatrix&);
    int code;
  };
  const Case cases[] = {
      {"GetItem row 0", [](TLongMatrix& a) { (void)a.Get(0, 1); }, 201},
      {"GetItem row M+1", [](TLongMatrix& a) { (void)a.Get(3, 1); }, 201},
      {"PutItem column 0", [](TLongMatrix& a) { a.Put(1, 0, 1); }, 201},
      {"PutItem column N+1 inside NLimit", [](TLongMatrix& a) { a.DelCol(2); a.Put(1, 2, 1); }, 201},
      {"InsRow M+2", [](TLongMatrix& a) { (void)a.InsRow(4); }, 201},
      {"InsRow 0", [](TLongMatrix& a) { (void)a.InsRow(0); }, 201},
      {"InsCol N+2", [](TLongMatrix& a) { (void)a.InsCol(4); }, 201},
      {"DelRow M+1", [](TLongMatrix& a) { a.DelRow(3); }, 201},
      {"DelCol 0", [](TLongMatrix& a) { a.DelCol(0); }, 201},
      {"DisposeRow M+1", [](TLongMatrix& a) { a.DisposeRow(3); }, 201},
      {"TakeRow 0", [](TLongMatrix& a) { TryFree(a.TakeRow(0)); }, 201},
      {"SwapRows M+1", [](TLongMatrix& a) { (void)a.SwapRows(1, 3); }, 201},
      {"SwapCols N+1", [](TLongMatrix& a) { (void)a.SwapCols(1, 3); }, 201},
      {"GetRow -1", [](TLongMatrix& a) { (void)a.GetRow(-1); }, 201},
      {"AddRows of a missing row", [](TLongMatrix& a) { (void)a.AddRows(1, 1, 5, 1); }, 201},
      {"MultAddRow of a missing row", [](TLongMatrix& a) { (void)a.MultAddRow(1, 1, 5, 1); }, 201},
      {"Resize to 16384 columns", [](TLongMatrix& a) { (void)a.Resize(0, 16384); }, 201},
      {"Resize to -1 rows", [](TLongMatrix& a) { (void)a.Resize(-1, 1); }, 201},
      {"Resize to -1 columns", [](TLongMatrix& a) { (void)a.Resize(0, -1); }, 201},
      {"GetItem of a nil row", [](TLongMatrix& a) { a.DisposeRow(1); (void)a.Get(1, 1); }, 210},
      {"PutItem of a nil row", [](TLongMatrix& a) { a.DisposeRow(2); a.Put(2, 1, 0); }, 210},
      {"GetTheRow of a nil row",
       [](TLongMatrix& a) {
         a.DisposeRow(1);
         std::int32_t r[2];
         a.GetTheRow(1, r);
       },
       210},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          TLongMatrix a(2, 2);
          Fill(a, 2, {{1, 2}, {3, 4}});
          c.op(a);
        },
        testing::ExitedWithCode(c.code), "Runtime error");
  }
}

// The slot array holds at most 16383 rows.
TEST(StorageDeathTest, RowSlotLimit) {
  EXPECT_EXIT(
      {
        TLongMatrix a(2, 2);
        (void)a.Resize(16383, 0);
        (void)a.InsRow(16384);
      },
      testing::ExitedWithCode(201), "Runtime error 201");
  EXPECT_EXIT(
      {
        TLongMatrix a(16000, 2);
        (void)a.Resize(0, 0);
        (void)a.InsRow(1);
        (void)a.InsRow(2);  // 1 + 16000 slots fit; the next growth would not
        for (int i = 0; i < 16000; ++i) (void)a.InsRow(static_cast<std::int16_t>(a.GetM() + 1));
      },
      testing::ExitedWithCode(201), "Runtime error 201");
}

// Widening full rows past 65535 bytes is a range error too.
TEST(StorageDeathTest, RowByteLimit) {
  EXPECT_EXIT(
      {
        TLongMatrix a(2, 2);
        (void)a.Resize(1, 16383);
        (void)a.InsCol(1);
      },
      testing::ExitedWithCode(201), "Runtime error 201");
}

}  // namespace
