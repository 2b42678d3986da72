// The object stream: byte order, the sticky error status, file and memory
// media, and the type registry behind Put and Get.
#include "platform/objstream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Adding the process id keeps test runs in different processes from sharing a file.
std::string TempPath(const char* name) {
  return testing::TempDir() + "objstream_" + name + std::to_string(::getpid());
}

TEST(TStream, LittleEndianIntegers) {
  TMemoryStream s;
  s.WriteInt16(-2);
  s.WriteU16(0x1234);
  s.WriteU8(0xAB);
  s.WriteInt16(300);
  // Low byte first: -2 is 0xFFFE and goes out as FE FF; 300 is 0x012C and goes out as 2C 01.
  EXPECT_EQ(s.Bytes(), (Bytes{0xFE, 0xFF, 0x34, 0x12, 0xAB, 0x2C, 0x01}));
  s.Seek(0);
  EXPECT_EQ(s.ReadInt16(), -2);
  EXPECT_EQ(s.ReadU16(), 0x1234);
  EXPECT_EQ(s.ReadU8(), 0xAB);
  EXPECT_EQ(s.ReadInt16(), 300);
  EXPECT_EQ(s.Status(), st::kOk);
  EXPECT_EQ(s.Remaining(), 0);
}

// Reading past the end delivers zeros, sets kReadError, and from then on the
// stream neither reads nor writes until Reset.
TEST(TStream, ErrorsAreStickyAndReadAsZeros) {
  TMemoryStream s(Bytes{1, 2, 3});
  std::uint8_t buf[5] = {9, 9, 9, 9, 9};
  // Three bytes are there for five asked: the first three arrive and the last two come back as
  // zeros.
  s.Read(buf, 5);
  EXPECT_EQ(s.Status(), st::kReadError);
  EXPECT_EQ((Bytes(buf, buf + 5)), (Bytes{1, 2, 3, 0, 0}));
  s.Error(st::kBadData, 7);  // the first error stays
  EXPECT_EQ(s.Status(), st::kReadError);
  s.Seek(0);
  EXPECT_EQ(s.ReadU8(), 0);  // no reading while in error
  s.WriteU8(5);
  // The refused write leaves the three original bytes as they were.
  EXPECT_EQ(s.Bytes(), (Bytes{1, 2, 3}));
  s.Reset();
  EXPECT_EQ(s.Status(), st::kOk);
  s.Seek(1);
  EXPECT_EQ(s.ReadU8(), 2);
  // Position 4 lies past the three-byte end, so the seek sets an access error rather than a read
  // error.
  s.Seek(4);
  EXPECT_EQ(s.Status(), st::kAccessError);
}

TEST(TStream, WritingInsideOverwrites) {
  TMemoryStream s(Bytes{1, 2, 3});
  s.Seek(1);
  s.WriteU16(0x0A0B);
  s.WriteU8(7);
  // The two-byte write replaces 2 and 3 in place, low byte first; the one-byte write then grows
  // the buffer to four.
  EXPECT_EQ(s.Bytes(), (Bytes{1, 0x0B, 0x0A, 7}));
}

TEST(TFileStream, WriteThenRead) {
  const std::string path = TempPath("rw");
  {
    TFileStream f(path, TFileStream::kCreate);
    ASSERT_TRUE(f.IsOpen());
    f.WriteU16(0xBEEF);
    f.WriteInt16(-1);
    // The size counts the bytes written so far, two per value, while the stream is still open.
    EXPECT_EQ(f.GetSize(), 4);
  }
  {
    TFileStream f(path, TFileStream::kOpenRead);
    EXPECT_EQ(f.Remaining(), 4);
    EXPECT_EQ(f.ReadU16(), 0xBEEF);
    EXPECT_EQ(f.ReadInt16(), -1);
    EXPECT_EQ(f.Status(), st::kOk);
    (void)f.ReadU8();
    // With all four bytes read, one more byte is enough to set the read error.
    EXPECT_EQ(f.Status(), st::kReadError);
  }
  {
    TFileStream f(path, TFileStream::kOpenRead);
    f.WriteU8(1);  // a read-only file refuses writes
    f.Flush();
    // The status is checked after Flush, and by then the refused write must show as a write error.
    EXPECT_EQ(f.Status(), st::kWriteError);
  }
  ::unlink(path.c_str());
}

TEST(TFileStream, OpenFailure) {
  TFileStream f(TempPath("missing/dir/file"), TFileStream::kOpenRead);
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(f.Status(), st::kInitError);
  EXPECT_EQ(f.ErrorInfo(), 2);  // file not found
  // A stream that never opened gives no object.
  EXPECT_EQ(f.Get(), nullptr);
}

// A small type of the tests' own: one 16-bit value.
class TPoint16 : public TObject {
 public:
  explicit TPoint16(std::int16_t v) : V(v) {}
  // V is the only field, and its two bytes are all that StorePoint writes.
  std::int16_t V;
};
class TUnregistered : public TObject {};

// Reads back the two bytes StorePoint wrote; a negative value marks the stream kBadData and yields
// no object, which the corrupt-object case relies on.
PObject LoadPoint(TStream& S) {
  std::int16_t v = S.ReadInt16();
  if (v < 0) {  // this type's own rule: negative values are corrupt data
    S.Error(st::kBadData, 0);
    return nullptr;
  }
  return new TPoint16(v);
}
// The cast holds only because this record is bound to TPoint16.
void StorePoint(TStream& S, TObject& P) { S.WriteInt16(static_cast<TPoint16&>(P).V); }

// Binds number 4242 and the TPoint16 type to the loader and storer; Put writes the number before
// the object's bytes.
TStreamRec RPoint16{4242, &typeid(TPoint16), LoadPoint, StorePoint};

TEST(Registry, PutAndGetByTypeNumber) {
  ASSERT_TRUE(RegisterType(RPoint16));
  ASSERT_TRUE(RegisterType(RPoint16));  // the same record again: nothing changes
  EXPECT_EQ(FindStreamRec(4242), &RPoint16);
  EXPECT_EQ(FindStreamRec(typeid(TPoint16)), &RPoint16);

  TMemoryStream s;
  TPoint16 p(513);
  s.Put(&p);
  s.Put(nullptr);
  // 4242 is 0x1092 and goes out as 92 10, then 513 (0x0201) as 01 02; the null pointer is written
  // as number zero, 00 00.
  EXPECT_EQ(s.Bytes(), (Bytes{0x92, 0x10, 0x01, 0x02, 0x00, 0x00}));
  s.Seek(0);
  std::unique_ptr<TObject> got = s.Get();
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(dynamic_cast<TPoint16&>(*got).V, 513);
  // Number zero read back gives a null object with no error.
  EXPECT_EQ(s.Get(), nullptr);
  EXPECT_EQ(s.Status(), st::kOk);
}

TEST(Registry, Refusals) {
  ASSERT_TRUE(RegisterType(RPoint16));
  // Each record clashes: a number or a type already bound to RPoint16, number zero, or 70000,
  // which is above 65535.
  TStreamRec same_number{4242, &typeid(TUnregistered), LoadPoint, StorePoint};
  TStreamRec same_type{4343, &typeid(TPoint16), LoadPoint, StorePoint};
  TStreamRec zero{0, &typeid(TUnregistered), LoadPoint, StorePoint};
  TStreamRec too_big{70000, &typeid(TUnregistered), LoadPoint, StorePoint};
  for (TStreamRec* r : {&same_number, &same_type, &zero, &too_big}) {
    SCOPED_TRACE(r->ObjType);
    EXPECT_FALSE(RegisterType(*r));
    // A refused record cannot be found by its number afterwards.
    EXPECT_NE(FindStreamRec(r->ObjType), r);
  }
}

TEST(Registry, GetAndPutFailures) {
  ASSERT_TRUE(RegisterType(RPoint16));
  struct Case {
    const char* name;
    Bytes bytes;
    int status;
    int info;
  };
  // The unknown number lands in ErrorInfo; a one-byte number or object runs out and is a read
  // error; FF FF reads as -1, which LoadPoint rejects.
  const Case cases[] = {
      {"unknown number", {0x39, 0x05, 1, 0}, st::kGetError, 0x0539},
      {"truncated number", {0x92}, st::kReadError, 0},
      {"truncated object", {0x92, 0x10, 0x01}, st::kReadError, 0},
      {"corrupt object", {0x92, 0x10, 0xFF, 0xFF}, st::kBadData, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream s(c.bytes);
    EXPECT_EQ(s.Get(), nullptr);
    EXPECT_EQ(s.Status(), c.status);
    EXPECT_EQ(s.ErrorInfo(), c.info);
  }
  TMemoryStream s;
  TUnregistered u;
  // TUnregistered has no record, so Put sets kPutError and writes nothing, not even a type number.
  s.Put(&u);
  EXPECT_EQ(s.Status(), st::kPutError);
  EXPECT_TRUE(s.Bytes().empty());
}

}  // namespace
