#include "programs/B2dFile.h"

#include <cstring>

#include "platform/RunError.h"

std::string TRecordReader::Reason() const {
  const int err = In_.ReadErrno();
  return err != 0 ? std::strerror(err) : "unknown";
}

bool TRecordReader::HasRecord() {
  int c = In_.PeekNonSpace();
  if (c >= 0) return c != kEofMarker;
  // At the end of the data ReadLong tells a read error (100) from a plain end.
  std::int32_t v;
  if (int err = In_.ReadLong(v); err != 0)
    RunError(err, Name_ + ": read error after record " + std::to_string(RecordNo_) + ": " + Reason());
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
  if (err != 0) RunError(err, Name_ + ", record " + std::to_string(RecordNo_) + ": read error: " + Reason());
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
