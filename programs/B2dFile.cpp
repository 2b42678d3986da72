#include "programs/B2dFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>

#include "platform/RunError.h"

bool TRecordReader::HasRecord() {
  int c = In_.PeekNonSpace();
  if (c >= 0) return c != kEofMarker;
  // At the end of the data ReadLong tells a read error (100) from a plain end.
  std::int32_t v;
  if (int err = In_.ReadLong(v); err != 0) RunError(err, Name_ + ": read error after record " + std::to_string(RecordNo_));
  return false;
}

std::int32_t TRecordReader::ReadField(const char* Field) {
  int c = In_.PeekNonSpace();
  if (c == kEofMarker) return 0;  // the marker ends the data: a missing number
  std::int32_t v = 0;
  int err = In_.ReadLong(v);
  if (err == rt::kInvalidNumber) {
    RunError(err, Name_ + ", record " + std::to_string(RecordNo_) + ": " + Field +
                      " is not an integer in the 32-bit range");
  }
  if (err != 0) RunError(err, Name_ + ", record " + std::to_string(RecordNo_) + ": read error");
  return v;
}

TB2dRecord TRecordReader::Read() {
  ++RecordNo_;
  TB2dRecord r;
  r.K1 = ReadField("K1");
  r.K2 = ReadField("K2");
  r.A = ReadField("A");
  r.B = ReadField("B");
  r.C = ReadField("C");
  if (r.K1 < 1 || r.K2 < 1) {
    RunError(rt::kRangeCheck, Name_ + ", record " + std::to_string(RecordNo_) + ": grid " +
                                  std::to_string(r.K1) + " x " + std::to_string(r.K2) +
                                  " has no points (K1 and K2 must be at least 1)");
  }
  return r;
}

int CountB2dRecords(const std::string& Path) {
  struct stat st {};
  if (::stat(Path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  std::FILE* f = std::fopen(Path.c_str(), "rb");
  if (f == nullptr) return 0;
  // Tokens as the reader sees them: runs of bytes above 0x20; the marker 0x1A
  // ends the data.
  long long tokens = 0;
  bool inToken = false;
  for (int c; (c = std::fgetc(f)) != EOF && c != 0x1A;) {
    const bool blank = c <= 0x20;
    if (!blank && !inToken) ++tokens;
    inToken = !blank;
  }
  std::fclose(f);
  return static_cast<int>(std::min<long long>((tokens + 4) / 5, INT32_MAX));
}
