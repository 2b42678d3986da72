// The object stream: a stream of bytes over a file or over memory with its
// own error status, and the registry of object types through which Put and
// Get write and read whole objects.
//
// Stored form of an object (Put/Get): its object-type number as a 16-bit
// unsigned little-endian integer, followed by the bytes its store operation
// writes. The number 0 stands for a null object, so registered numbers are
// 1..65535.
//
// Errors: the first error is kept in Status (with ErrorInfo) until Reset; a
// later error does not replace it. Once the status is not kOk, Read delivers
// zero bytes without touching the medium and Write writes nothing, so a
// reader that does not look at the status between reads can never run past
// its data: it sees zeros and the caller learns of the failure from Status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

// The common base of every object that can live in an object stream: a
// virtual destructor, so that an object Get returns can be freed without
// knowing its type.
class TObject {
 public:
  virtual ~TObject() = default;
};
using PObject = TObject*;

namespace st {
enum Code : int {
  kOk = 0,
  kAccessError = -1,  // the medium refused an operation (seek outside the data ...)
  kInitError = -2,    // the stream could not be opened; ErrorInfo: run-time I/O code
  kReadError = -3,    // read past the end of the data, or a failed read; ErrorInfo: errno or 0
  kWriteError = -4,   // a failed write; ErrorInfo: errno
  kGetError = -5,     // Get of an unregistered or abstract type; ErrorInfo: the number
  kPutError = -6,     // Put of an object whose type is not registered
  kBadData = -7,      // stored fields out of range or inconsistent
  kNoMemory = -8,     // an allocation failed while an object was loaded
};
}  // namespace st

class TStream {
 public:
  TStream() = default;
  virtual ~TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  int Status() const { return status_; }
  int ErrorInfo() const { return info_; }
  // Records an error unless one is pending already.
  void Error(int code, int info);
  // Clears the error status.
  void Reset();

  // Reads Count bytes into Buf; what cannot be read is delivered as zero
  // bytes and sets the status (kReadError at the end of the data).
  void Read(void* Buf, std::size_t Count);
  // Writes Count bytes from Buf (nothing once the status is not kOk).
  void Write(const void* Buf, std::size_t Count);

  // Little-endian integers.
  std::uint8_t ReadU8();
  std::int16_t ReadInt16();
  std::uint16_t ReadU16();
  void WriteU8(std::uint8_t v);
  void WriteInt16(std::int16_t v);
  void WriteU16(std::uint16_t v);

  // Position and size in bytes; -1 when unknown. Seek beyond the size is an access error.
  virtual std::int64_t GetPos() = 0;
  virtual std::int64_t GetSize() = 0;
  void Seek(std::int64_t Pos);
  // Bytes left between the position and the end, or -1 when unknown; used to
  // refuse a stored count before allocating for it.
  std::int64_t Remaining();
  // Reads Count bytes into Out where the stream's size is unknown (a pipe):
  // Out grows as the bytes arrive, a piece at a time, so that a stored count
  // larger than the data costs no more memory than the data that came.
  // False, with the status set as Read sets it, when fewer bytes came.
  [[nodiscard]] bool ReadArriving(std::vector<std::uint8_t>& Out, std::size_t Count);

  // Writes out what is buffered.
  virtual void Flush() {}

  // Reads an object stored by Put; the caller owns it. Null for a stored null
  // object, and on failure: then Status says why and nothing is left allocated.
  [[nodiscard]] std::unique_ptr<TObject> Get();
  // Stores P (null: a null object). An unregistered type sets kPutError and
  // writes nothing.
  void Put(TObject* P);

 protected:
  // Reads up to Count bytes; returns how many were read (less at the end or
  // on error, with *Err set to the errno of a failure or 0).
  virtual std::size_t DoRead(void* Buf, std::size_t Count, int* Err) = 0;
  // Writes Count bytes; returns 0 or the errno of the failure.
  virtual int DoWrite(const void* Buf, std::size_t Count) = 0;
  virtual bool DoSeek(std::int64_t Pos) = 0;

 private:
  int status_ = st::kOk;
  int info_ = 0;
};
using PStream = TStream*;

// A stream over a growable block of memory. Writing at the end appends;
// writing inside overwrites.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<std::uint8_t> Bytes) : data_(std::move(Bytes)) {}
  const std::vector<std::uint8_t>& Bytes() const { return data_; }
  std::int64_t GetPos() override { return static_cast<std::int64_t>(pos_); }
  std::int64_t GetSize() override { return static_cast<std::int64_t>(data_.size()); }

 protected:
  std::size_t DoRead(void* Buf, std::size_t Count, int* Err) override;
  int DoWrite(const void* Buf, std::size_t Count) override;
  bool DoSeek(std::int64_t Pos) override;

 private:
  std::vector<std::uint8_t> data_;
  std::size_t pos_ = 0;
};

// A buffered stream over a file.
class TFileStream : public TStream {
 public:
  enum Mode { kCreate, kOpenRead, kOpenWrite };  // create/truncate; read only; read and write
  // A failure to open leaves Status kInitError with the run-time I/O code in ErrorInfo.
  TFileStream(const std::string& Path, Mode AMode);
  ~TFileStream() override;  // flushes and closes
  bool IsOpen() const { return file_ != nullptr; }
  std::int64_t GetPos() override;
  std::int64_t GetSize() override;
  void Flush() override;

 protected:
  std::size_t DoRead(void* Buf, std::size_t Count, int* Err) override;
  int DoWrite(const void* Buf, std::size_t Count) override;
  bool DoSeek(std::int64_t Pos) override;

 private:
  std::FILE* file_ = nullptr;
};

// A registration record: what the registry knows of one object type.
struct TStreamRec {
  std::uint32_t ObjType;                   // the object-type number, 1..65535
  const std::type_info* VmtLink;           // the registered type (the dynamic type of its objects)
  PObject (*Load)(TStream& S);             // builds an object from S; null on failure
  void (*Store)(TStream& S, TObject& P);   // writes P's layout
  const TStreamRec* Next = nullptr;        // filled in by the registry
};
using PStreamRec = TStreamRec*;

// Enters a record. True when it is registered (also when this very record
// already was); false, and nothing registered, when its number is outside
// 1..65535 or another record holds its number or its type.
bool RegisterType(TStreamRec& S);
// The record of a number or of a type; null when none is registered.
const TStreamRec* FindStreamRec(std::uint32_t ObjType);
const TStreamRec* FindStreamRec(const std::type_info& Type);
