/*
 * Reads and writes bytes through a TStream whose first error sticks, over either a memory block or
 * a C file, and stores objects as a 16-bit type number followed by what the type's store operation
 * writes. Read, Write and Seek call the subclass's DoRead, DoWrite and DoSeek. Get and Put look
 * each type up in a global list of TStreamRec entries, which RegisterType must fill before objects
 * of that type go through the stream.
 */
#include "platform/objstream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/RunError.h"

// ------------------------------------------------------------------ TStream

void TStream::Error(int code, int info) {
  // The first error stays, so ErrorInfo still describes that first failure.
  if (status_ != st::kOk) return;
  status_ = code;
  info_ = info;
}

void TStream::Reset() {
  status_ = st::kOk;
  info_ = 0;
}

// With the status already bad, got stays 0 and the whole buffer is zeroed.
void TStream::Read(void* Buf, std::size_t Count) {
  if (Count == 0) return;
  auto* out = static_cast<std::uint8_t*>(Buf);
  std::size_t got = 0;
  if (status_ == st::kOk) {
    int err = 0;
    got = DoRead(out, Count, &err);
    if (got < Count) Error(st::kReadError, err);
  }
  // The unread tail is zeroed: reading 4 bytes when 1 is left gives that byte and three zeros.
  std::memset(out + got, 0, Count - got);
}

void TStream::Write(const void* Buf, std::size_t Count) {
  if (Count == 0 || status_ != st::kOk) return;
  int err = DoWrite(Buf, Count);
  if (err != 0) Error(st::kWriteError, err);
}

bool TStream::ReadArriving(std::vector<std::uint8_t>& Out, std::size_t Count) {
  constexpr std::size_t kPiece = 64 * 1024;
  Out.clear();
  // Count 150000 is read as pieces of 65536, 65536 and 18928 bytes, so memory grows only as fast
  // as data arrives.
  while (Out.size() < Count && status_ == st::kOk) {
    const std::size_t at = Out.size();
    const std::size_t piece = std::min(kPiece, Count - at);
    Out.resize(at + piece);
    int err = 0;
    const std::size_t got = DoRead(Out.data() + at, piece, &err);
    // Shrinks back to the bytes actually read, so Out never holds unread slack.
    Out.resize(at + got);
    if (got < piece) Error(st::kReadError, err);
  }
  return Out.size() == Count && status_ == st::kOk;
}

std::uint8_t TStream::ReadU8() {
  std::uint8_t b = 0;
  Read(&b, 1);
  return b;
}

std::uint16_t TStream::ReadU16() {
  std::uint8_t b[2];
  Read(b, 2);
  // Little-endian: the bytes 0x34, 0x12 give 0x1234.
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::int16_t TStream::ReadInt16() { return static_cast<std::int16_t>(ReadU16()); }

void TStream::WriteU8(std::uint8_t v) { Write(&v, 1); }

void TStream::WriteU16(std::uint16_t v) {
  const std::uint8_t b[2] = {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)};
  Write(b, 2);
}

void TStream::WriteInt16(std::int16_t v) { WriteU16(static_cast<std::uint16_t>(v)); }

void TStream::Seek(std::int64_t Pos) {
  if (status_ != st::kOk) return;
  // A negative position is refused before DoSeek is called.
  if (Pos < 0 || !DoSeek(Pos)) Error(st::kAccessError, 0);
}

std::int64_t TStream::Remaining() {
  std::int64_t pos = GetPos();
  std::int64_t size = GetSize();
  if (pos < 0 || size < 0) return -1;
  // A position past the end counts as 0 bytes left, not a negative count.
  return size > pos ? size - pos : 0;
}

std::unique_ptr<TObject> TStream::Get() {
  if (status_ != st::kOk) return nullptr;
  std::uint16_t number = ReadU16();
  // A stored 0 is a null object: null is returned and the status stays kOk.
  if (status_ != st::kOk || number == 0) return nullptr;
  const TStreamRec* rec = FindStreamRec(number);
  if (!rec || !rec->Load) {
    Error(st::kGetError, number);
    return nullptr;
  }
  std::unique_ptr<TObject> p(rec->Load(*this));
  // If the load failed partway, the half-built object is freed here as p goes out of scope.
  if (status_ != st::kOk) return nullptr;
  // Load returned null without setting an error, so kGetError is recorded with the number.
  if (!p) Error(st::kGetError, number);
  return p;
}

void TStream::Put(TObject* P) {
  if (!P) {
    WriteU16(0);
    return;
  }
  // typeid of *P gives the dynamic type, so a derived object is found under its own record.
  const TStreamRec* rec = FindStreamRec(typeid(*P));
  if (!rec || !rec->Store) {
    Error(st::kPutError, 0);
    return;
  }
  WriteU16(static_cast<std::uint16_t>(rec->ObjType));
  rec->Store(*this, *P);
}

// ------------------------------------------------------------ TMemoryStream

std::size_t TMemoryStream::DoRead(void* Buf, std::size_t Count, int* /*Err*/) {
  // At or past the end, n is 0, which Read reports as kReadError.
  std::size_t n = pos_ < data_.size() ? std::min(Count, data_.size() - pos_) : 0;
  if (n > 0) std::memcpy(Buf, data_.data() + pos_, n);
  pos_ += n;
  return n;
}

int TMemoryStream::DoWrite(const void* Buf, std::size_t Count) {
  // A write that reaches past the end grows the block, so the tail is appended.
  if (pos_ + Count > data_.size()) data_.resize(pos_ + Count);
  std::memcpy(data_.data() + pos_, Buf, Count);
  pos_ += Count;
  return 0;
}

bool TMemoryStream::DoSeek(std::int64_t Pos) {
  // Seeking exactly to the end is allowed, so that writing there appends.
  if (static_cast<std::uint64_t>(Pos) > data_.size()) return false;
  pos_ = static_cast<std::size_t>(Pos);
  return true;
}

// -------------------------------------------------------------- TFileStream

TFileStream::TFileStream(const std::string& Path, Mode AMode) {
  // kCreate truncates or creates the file. kOpenWrite opens with r+b, which fails when the file
  // does not exist.
  const char* how = AMode == kCreate ? "w+b" : AMode == kOpenRead ? "rb" : "r+b";
  file_ = std::fopen(Path.c_str(), how);
  if (!file_) Error(st::kInitError, IoErrorCode(errno));
}

TFileStream::~TFileStream() {
  if (file_) std::fclose(file_);
}

std::int64_t TFileStream::GetPos() { return file_ ? std::ftell(file_) : -1; }

std::int64_t TFileStream::GetSize() {
  if (!file_) return -1;
  long here = std::ftell(file_);
  // Finds the size by seeking to the end. The seek on the next lines puts the position back.
  if (here < 0 || std::fseek(file_, 0, SEEK_END) != 0) return -1;
  long size = std::ftell(file_);
  std::fseek(file_, here, SEEK_SET);
  return size;
}

void TFileStream::Flush() {
  if (file_ && Status() == st::kOk && std::fflush(file_) != 0) Error(st::kWriteError, errno);
}

std::size_t TFileStream::DoRead(void* Buf, std::size_t Count, int* Err) {
  if (!file_) return 0;
  std::size_t n = std::fread(Buf, 1, Count, file_);
  // At a plain end of file *Err is not touched, so the caller's 0 remains.
  if (n < Count && std::ferror(file_)) *Err = errno;
  return n;
}

int TFileStream::DoWrite(const void* Buf, std::size_t Count) {
  if (!file_) return EBADF;
  // If fwrite fails without setting errno, EIO is returned, so a failure is never reported as 0.
  return std::fwrite(Buf, 1, Count, file_) == Count ? 0 : (errno ? errno : EIO);
}

bool TFileStream::DoSeek(std::int64_t Pos) {
  // Positions past the current size are refused even though fseek would accept them.
  return file_ && Pos <= GetSize() && std::fseek(file_, static_cast<long>(Pos), SEEK_SET) == 0;
}

// ----------------------------------------------------------------- registry

namespace {
const TStreamRec* g_types = nullptr;  // the registered records, the latest first
}  // namespace

const TStreamRec* FindStreamRec(std::uint32_t ObjType) {
  for (const TStreamRec* r = g_types; r; r = r->Next)
    if (r->ObjType == ObjType) return r;
  return nullptr;
}

const TStreamRec* FindStreamRec(const std::type_info& Type) {
  for (const TStreamRec* r = g_types; r; r = r->Next)
    if (r->VmtLink && *r->VmtLink == Type) return r;
  return nullptr;
}

bool RegisterType(TStreamRec& S) {
  // Registering the same record again succeeds without changing the list.
  for (const TStreamRec* r = g_types; r; r = r->Next)
    if (r == &S) return true;
  // Numbers above 0xFFFF would not fit the 16-bit stored form, and 0 means a null object.
  if (S.ObjType == 0 || S.ObjType > 0xFFFF || !S.VmtLink) return false;
  if (FindStreamRec(S.ObjType) || FindStreamRec(*S.VmtLink)) return false;
  // New records go to the front of the list, so lookups see the newest first.
  S.Next = g_types;
  g_types = &S;
  return true;
}
