// The records of "b2d.dat": five integers K1, K2, A, B, C per record, any
// white space (every byte 0x00 .. 0x20 but the end-of-file marker 0x1A)
// before each number, records one after another with no header.
#pragma once

#include <cstdint>
#include <string>

#include "platform/TextFile.h"

struct TB2dRecord {
  std::int32_t K1 = 0, K2 = 0, A = 0, B = 0, C = 0;
};

// Reads records from a token reader. Errors stop the program through
// RunError and name the record (numbered from 1) and the field:
//   106  a token that is not an integer or lies outside the 32-bit range,
//   100  a read error,
//   201  a record whose K1 or K2 is below 1 (its grid has no points).
class TRecordReader {
 public:
  // <Name> is the file name used in the messages.
  TRecordReader(TTextIn& In, std::string Name) : In_(In), Name_(std::move(Name)) {}

  // True when the input holds a further record: after white space, neither
  // the end of the data nor the end-of-file marker 0x1A follows.
  [[nodiscard]] bool HasRecord();
  // Reads the next record. A number missing at the end of the data (or at
  // the 0x1A marker) reads as 0, so a short last record is completed with
  // zeros and then checked like any other.
  TB2dRecord Read();
  // The number of the record read last (0 before the first).
  int RecordNo() const { return RecordNo_; }

 private:
  std::int32_t ReadField(const char* Field);
  TTextIn& In_;
  std::string Name_;
  int RecordNo_ = 0;
};

// The number of records in the regular file <Path> (its numbers, five to a
// record, a short last record counted), or 0 when it is no regular file or
// cannot be read: a pipe is read once, by the batch itself.
int CountB2dRecords(const std::string& Path);
