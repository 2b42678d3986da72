// Stream persistence of the containers: the stored layouts byte for byte,
// round trips through memory and files, and loads of corrupt, truncated and
// bit-flipped data that must fail cleanly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <vector>

#include "Helpers.h"
#include "containers/Alloc.h"
#include "containers/strcts.h"
#include "platform/objstream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testutil::Fill;
using testutil::Rows;
using testutil::RowsOf;

class Persistence : public testutil::LeakChecked {
 protected:
  void SetUp() override {
    RegisterStrcts();
    LeakChecked::SetUp();
  }
};

Bytes Stored(TCollectionMatrix& a) {
  TMemoryStream s;
  a.Store(s);
  EXPECT_EQ(s.Status(), st::kOk);
  return s.Bytes();
}

Bytes Stored(TSet& a) {
  TMemoryStream s;
  a.Store(s);
  EXPECT_EQ(s.Status(), st::kOk);
  return s.Bytes();
}

Bytes Put(TObject* p) {
  TMemoryStream s;
  s.Put(p);
  EXPECT_EQ(s.Status(), st::kOk);
  return s.Bytes();
}

Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The rows (1, -2), (3, 4) with growth steps 2, 2 and three row slots.
const Bytes kMatrix = {2, 0, 2, 0, 4, 2, 0, 2, 0, 3, 0, 2, 0,  // N, M, ItemSize, MDelta, NDelta, MLimit, NLimit
                       1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0, 4, 0, 0, 0};
// Resize(0, 3) and nothing else.
const Bytes kEmptyMatrix = {3, 0, 0, 0, 4, 2, 0, 2, 0, 1, 0, 3, 0};
// The integer set 3, 1 with the cursor after the first item.
const Bytes kIntSet = {2, 0, 10, 0, 10, 0, 2, 1, 0, 3, 0, 1, 0};
const Bytes kLongMatrixNumber = {0x3E, 0x28};  // 10302
const Bytes kIntSetNumber = {0x6F, 0x28};      // 10351

TEST_F(Persistence, MatrixLayout) {
  TLongMatrix a(2, 2);
  Fill(a, 2, {{1, -2}, {3, 4}});
  ASSERT_EQ(a.GetMLimit(), 3);
  EXPECT_EQ(Stored(a), kMatrix);
  EXPECT_EQ(Put(&a), Cat(kLongMatrixNumber, kMatrix));

  TMemoryStream s(kMatrix);
  TLongMatrix b(s);
  ASSERT_FALSE(b.LoadFailed());
  EXPECT_EQ(s.Status(), st::kOk);
  EXPECT_EQ(RowsOf(b), (Rows{{1, -2}, {3, 4}}));
  EXPECT_EQ(b.GetNLimit(), 2);
  EXPECT_EQ(b.GetMLimit(), 3);
  EXPECT_EQ(b.GetMDelta(), 2);
  EXPECT_EQ(b.GetNDelta(), 2);
  EXPECT_TRUE(b.OK());
}

TEST_F(Persistence, EmptyMatrixLayout) {
  TLongMatrix a(2, 2);
  ASSERT_EQ(a.Resize(0, 3), 1);
  EXPECT_EQ(Stored(a), kEmptyMatrix);
  TMemoryStream s(kEmptyMatrix);
  TLongMatrix b(s);
  ASSERT_FALSE(b.LoadFailed());
  EXPECT_EQ(b.GetM(), 0);
  EXPECT_EQ(b.GetN(), 3);
  EXPECT_EQ(b.GetMLimit(), 1);
  // A loaded matrix is ready for everything.
  std::int32_t r[3] = {5, 6, 7};
  ASSERT_EQ(b.InsTheRow(1, r), 1);
  ASSERT_EQ(b.InsTheRow(1, r), 1);
  EXPECT_EQ(b.GetMLimit(), 3);
  EXPECT_EQ(RowsOf(b), (Rows{{5, 6, 7}, {5, 6, 7}}));
}

TEST_F(Persistence, IntSetLayout) {
  TIntSet a(10, 10);
  for (std::int16_t v : std::initializer_list<std::int16_t>{3, 1}) ASSERT_EQ(a.Insert(&v), 1);
  a.StartIterate();
  EXPECT_EQ(a.GetNextInteger(), 3);
  EXPECT_EQ(Stored(a), kIntSet);
  EXPECT_EQ(Put(&a), Cat(kIntSetNumber, kIntSet));

  TMemoryStream s(kIntSet);
  TIntSet b(s);
  ASSERT_FALSE(b.InitFailed());
  EXPECT_EQ(b.Count(), 2);
  EXPECT_EQ(b.GetLimit(), 10);
  EXPECT_EQ(b.GetDelta(), 10);
  EXPECT_EQ(b.GetIterate(), 1);
  ASSERT_TRUE(b.NextExist());
  EXPECT_EQ(b.GetNextInteger(), 1);
  EXPECT_FALSE(b.NextExist());
}

// The row capacity of a loaded matrix is its column count, whatever was stored.
TEST_F(Persistence, LoadedRowCapacityIsTheColumnCount) {
  TLongMatrix a(3, 5);
  Fill(a, 4, {{1, 2, 3, 4}, {5, 6, 7, 8}});
  a.DelCol(1);
  a.DelCol(1);
  ASSERT_EQ(a.GetNLimit(), 4);
  TMemoryStream s(Stored(a));
  TLongMatrix b(s);
  ASSERT_FALSE(b.LoadFailed());
  EXPECT_EQ(RowsOf(b), (Rows{{3, 4}, {7, 8}}));
  EXPECT_EQ(b.GetNLimit(), 2);
  EXPECT_EQ(b.GetMDelta(), 3);
  EXPECT_EQ(b.GetNDelta(), 5);
  ASSERT_EQ(b.InsCol(1), 1);  // full rows grow by NDelta
  EXPECT_EQ(b.GetNLimit(), 7);
}

// Put and Get through memory and through a file, for every loadable type.
TEST_F(Persistence, RoundTrips) {
  TLongMatrix m(2, 3);
  Fill(m, 3, {{INT32_MIN, 0, INT32_MAX}, {-1, 2, -3}, {4, 5, 6}});
  TLongMatrix empty(4, 4);
  TIntSet is(1, 2);
  for (std::int16_t v : std::initializer_list<std::int16_t>{-7, 8, 32767}) ASSERT_EQ(is.Insert(&v), 1);
  TSet wide(2, 1, 3);
  const std::uint8_t items[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  for (int k = 0; k < 3; ++k) ASSERT_EQ(wide.Insert(items + 3 * k), 1);
  wide.StartIterate();

  auto check = [&](TStream& in) {
    std::unique_ptr<TObject> got[5];
    for (auto& g : got) g = in.Get();
    ASSERT_EQ(in.Status(), st::kOk);
    auto* m2 = dynamic_cast<TLongMatrix*>(got[0].get());
    auto* e2 = dynamic_cast<TLongMatrix*>(got[1].get());
    auto* is2 = dynamic_cast<TIntSet*>(got[2].get());
    auto* w2 = got[3].get();
    ASSERT_TRUE(m2 && e2 && is2 && w2);
    EXPECT_EQ(got[4], nullptr);
    EXPECT_EQ(RowsOf(*m2), RowsOf(m));
    EXPECT_EQ(e2->GetM(), 0);
    EXPECT_EQ(e2->GetMLimit(), 0);
    EXPECT_EQ(e2->GetMDelta(), 4);
    EXPECT_TRUE(typeid(*w2) == typeid(TSet));
    EXPECT_EQ(Stored(*is2), Stored(is));
    EXPECT_EQ(Stored(static_cast<TSet&>(*w2)), Stored(wide));
  };
  {
    TMemoryStream s;
    for (TObject* p : std::initializer_list<TObject*>{&m, &empty, &is, &wide, nullptr}) s.Put(p);
    s.Seek(0);
    check(s);
  }
  const std::string path = testutil::TempPath("stream");
  {
    TFileStream f(path, TFileStream::kCreate);
    for (TObject* p : std::initializer_list<TObject*>{&m, &empty, &is, &wide, nullptr}) f.Put(p);
    EXPECT_EQ(f.Status(), st::kOk);
  }
  {
    TFileStream f(path, TFileStream::kOpenRead);
    check(f);
  }
  ::unlink(path.c_str());
}

// A matrix that never had storage stores MLimit 0 and loads back as one
// that can grow from nothing.
TEST_F(Persistence, MatrixWithoutStorage) {
  TLongMatrix a(2, 2);
  TMemoryStream s(Stored(a));
  TLongMatrix b(s);
  ASSERT_FALSE(b.LoadFailed());
  EXPECT_TRUE(b.OK());
  ASSERT_EQ(b.InsRow(1), 1);
  EXPECT_EQ(b.GetMLimit(), 2);
}

TEST_F(Persistence, AbstractTypesCannotBeLoaded) {
  for (std::uint16_t number : std::initializer_list<std::uint16_t>{10300, 10301}) {
    SCOPED_TRACE(number);
    Bytes b = {static_cast<std::uint8_t>(number & 0xFF), static_cast<std::uint8_t>(number >> 8)};
    TMemoryStream s(Cat(b, kMatrix));
    EXPECT_EQ(s.Get(), nullptr);
    EXPECT_EQ(s.Status(), st::kGetError);
    EXPECT_EQ(s.ErrorInfo(), number);
  }
  // A type of the user's own is not registered.
  class Mine : public TLongMatrix {
   public:
    Mine() : TLongMatrix(2, 2) {}
  } mine;
  TMemoryStream s;
  s.Put(&mine);
  EXPECT_EQ(s.Status(), st::kPutError);
}

Bytes With16(Bytes b, std::size_t at, std::int16_t v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
  return b;
}

// Stored fields that no matrix or set could have: construction fails, the
// status says why, nothing is left allocated.
TEST_F(Persistence, CorruptFieldsAreRefused) {
  struct Case {
    const char* name;
    bool matrix;  // TLongMatrix, else TIntSet
    Bytes bytes;
    int status;
  };
  Bytes huge = With16(With16(With16(With16(kMatrix, 0, 16000), 2, 16383), 9, 16383), 11, 16000);
  const Case cases[] = {
      {"item size 2", true, [] { Bytes b = kMatrix; b[4] = 2; return b; }(), st::kBadData},
      {"M above MLimit", true, With16(kMatrix, 9, 1), st::kBadData},
      {"MLimit beyond 16383", true, With16(kMatrix, 9, 16384), st::kBadData},
      {"negative M", true, With16(kMatrix, 2, -1), st::kBadData},
      {"negative N", true, With16(kMatrix, 0, -2), st::kBadData},
      {"N above NLimit", true, With16(kMatrix, 11, 1), st::kBadData},
      {"row beyond 65535 bytes", true, With16(With16(kMatrix, 0, 16384), 11, 16384), st::kBadData},
      {"items cut short", true, Bytes(kMatrix.begin(), kMatrix.end() - 1), st::kReadError},
      {"header cut short", true, Bytes(kMatrix.begin(), kMatrix.begin() + 12), st::kReadError},
      {"far more items than stored", true, huge, st::kReadError},
      {"set: N above Limit", false, With16(kIntSet, 2, 1), st::kBadData},
      {"set: cursor above N", false, With16(kIntSet, 7, 3), st::kBadData},
      {"set: negative cursor", false, With16(kIntSet, 7, -1), st::kBadData},
      {"set: negative N", false, With16(kIntSet, 0, -1), st::kBadData},
      {"set: item size 4", false, [] { Bytes b = kIntSet; b[6] = 4; return b; }(), st::kBadData},
      {"set: items cut short", false, Bytes(kIntSet.begin(), kIntSet.end() - 1), st::kReadError},
      {"set: header cut short", false, Bytes(kIntSet.begin(), kIntSet.begin() + 8), st::kReadError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      TMemoryStream s(c.bytes);
      if (c.matrix) {
        TLongMatrix a(s);
        EXPECT_TRUE(a.LoadFailed());
        EXPECT_EQ(a.GetM(), 0);
        EXPECT_TRUE(a.OK());
      } else {
        TIntSet a(s);
        EXPECT_TRUE(a.InitFailed());
        EXPECT_TRUE(a.OK());
        EXPECT_EQ(a.Count(), 0);
        EXPECT_FALSE(a.NextExist());
      }
      EXPECT_EQ(s.Status(), c.status);
    }
    TMemoryStream s(Cat(c.matrix ? kLongMatrixNumber : kIntSetNumber, c.bytes));
    EXPECT_EQ(s.Get(), nullptr);
    EXPECT_EQ(s.Status(), c.status);
    EXPECT_EQ(LiveAllocations(), live_);
  }
}

// Exhausted memory while loading: the n-th allocation fails, n = 1, 2, ...
TEST_F(Persistence, LoadWithoutMemory) {
  TLongMatrix m(2, 2);
  Fill(m, 2, {{1, 2}, {3, 4}, {5, 6}, {7, 8}});
  TIntSet is(4, 4);
  std::int16_t v = 9;
  ASSERT_EQ(is.Insert(&v), 1);
  for (TObject* p : std::initializer_list<TObject*>{&m, &is}) {
    SCOPED_TRACE(typeid(*p).name());
    const Bytes stored = Put(p);
    const long live = LiveAllocations();
    long n = 1;
    for (;; ++n) {
      ASSERT_LT(n, 20);
      TMemoryStream s(stored);
      FailAllocAt(n);
      std::unique_ptr<TObject> got = s.Get();
      FailAllocAt(0);
      if (got) {
        EXPECT_EQ(Put(got.get()), stored);
        break;
      }
      EXPECT_EQ(s.Status(), st::kNoMemory);
      EXPECT_EQ(LiveAllocations(), live);
    }
    EXPECT_GT(n, 1);
  }
}

// A stream whose size is unknown, as a pipe's.
class TUnsizedStream : public TMemoryStream {
 public:
  using TMemoryStream::TMemoryStream;
  std::int64_t GetSize() override { return -1; }
};

// Where the stream cannot tell how much it holds, a stored count is never
// trusted for an allocation: the rows' bytes are read as they arrive. A
// header that promises 16383 rows of 16383 items (1 GiB) with no data after
// it fails as the short read it is, before any row is allocated (every
// allocation made to fail would show as kNoMemory); a whole matrix loads as
// from any stream.
TEST_F(Persistence, AStreamOfUnknownSizeAllocatesOnlyForTheBytesThatCame) {
  const Bytes huge = {0xFF, 0x3F, 0xFF, 0x3F, 4, 2, 0, 2, 0, 0xFF, 0x3F, 0xFF, 0x3F};  // N, M, ItemSize, ..., NLimit
  {
    TUnsizedStream s(huge);
    FailAllocFrom(1);
    TLongMatrix m(s);
    FailAllocAt(0);
    EXPECT_EQ(s.Status(), st::kReadError);
  }
  TUnsizedStream whole(kMatrix);
  TLongMatrix m(whole);
  EXPECT_EQ(whole.Status(), st::kOk);
  EXPECT_EQ(Stored(m), kMatrix);
}

// A nil row has no items to store: storing it stops like any item access to it.
TEST(PersistenceDeathTest, StoringANilRowStops) {
  EXPECT_EXIT(
      {
        TLongMatrix a(2, 2);
        Fill(a, 2, {{1, 2}, {3, 4}});
        a.DisposeRow(2);
        TMemoryStream s;
        a.Store(s);
      },
      testing::ExitedWithCode(210), "Runtime error 210");
}

// Truncated and bit-flipped copies of real stored objects. Every Get either
// fails with a status and leaves nothing allocated, or yields a sound object
// that stores back exactly the bytes it was read from (apart from the row
// capacity, which loading sets to the column count).
TEST_F(Persistence, DamagedCopiesFailCleanly) {
  TLongMatrix m(2, 2);
  Fill(m, 3, {{1, -2, 3}, {INT32_MIN, 0, INT32_MAX}, {7, 8, 9}});
  TLongMatrix e(2, 2);
  ASSERT_EQ(e.Resize(0, 3), 1);
  TIntSet is(3, 2);
  for (std::int16_t v : std::initializer_list<std::int16_t>{3, 1, -5, 8}) ASSERT_EQ(is.Insert(&v), 1);
  is.StartIterate();
  (void)is.GetNextInteger();
  TSet w(2, 2, 3);
  const std::uint8_t items[] = {1, 2, 3, 4, 5, 6};
  ASSERT_EQ(w.Insert(items), 1);
  ASSERT_EQ(w.Insert(items + 3), 1);
  const std::vector<Bytes> originals = {Put(&m), Put(&e), Put(&is), Put(&w)};
  const long base = LiveAllocations();

  auto check = [&](const Bytes& bytes) {
    TMemoryStream s(bytes);
    std::unique_ptr<TObject> got = s.Get();
    if (!got) {
      EXPECT_NE(s.Status(), st::kOk);
      EXPECT_EQ(LiveAllocations(), base);
      return;
    }
    ASSERT_EQ(s.Status(), st::kOk);
    Bytes consumed(bytes.begin(), bytes.begin() + s.GetPos());
    if (auto* a = dynamic_cast<TLongMatrix*>(got.get())) {
      EXPECT_TRUE(a->OK());
      EXPECT_EQ(a->GetNLimit(), a->GetN());
      consumed[2 + 11] = consumed[2 + 0];  // NLimit := N
      consumed[2 + 12] = consumed[2 + 1];
    } else {
      EXPECT_TRUE(dynamic_cast<TSet&>(*got).OK());
    }
    EXPECT_EQ(Put(got.get()), consumed);
  };

  for (const Bytes& b : originals) {
    for (std::size_t len = 0; len < b.size(); ++len) {
      SCOPED_TRACE(testing::Message() << "cut to " << len << " of " << b.size());
      TMemoryStream s(Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(len)));
      EXPECT_EQ(s.Get(), nullptr);
      EXPECT_NE(s.Status(), st::kOk);
      EXPECT_EQ(LiveAllocations(), base);
    }
  }
  std::mt19937 rng(20261217);
  int loaded = 0;
  for (int round = 0; round < 4000; ++round) {
    Bytes b = originals[rng() % originals.size()];
    const int flips = 1 + static_cast<int>(rng() % 3);
    for (int k = 0; k < flips; ++k) b[rng() % b.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
    SCOPED_TRACE(round);
    check(b);
    TMemoryStream probe(b);
    loaded += probe.Get() != nullptr;
  }
  // Most single-bit damage falls on items and still loads; the rest is refused.
  EXPECT_GT(loaded, 500);
  EXPECT_LT(loaded, 4000);
}

}  // namespace
