#include "platform/TextFile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Cp866.h"
#include "platform/RunError.h"
#include "platform/Signals.h"
#include "platform/Startup.h"
#include "platform/WaitTrace.h"

namespace {
TText* g_openFiles = nullptr;  // head of the list of open output files
constexpr std::size_t kBufferSize = 4096;
}  // namespace

TText::TText() = default;

TText::~TText() {
  if (fd_ >= 0) {
    int err = 0;
    FlushBuffer(err);
    if (owns_fd_) ::close(fd_);
    fd_ = -1;
    Unregister();
  }
}

void TText::Register() {
  next_ = g_openFiles;
  prev_ = nullptr;
  if (g_openFiles) g_openFiles->prev_ = this;
  g_openFiles = this;
}

void TText::Unregister() {
  if (prev_) prev_->next_ = next_;
  else if (g_openFiles == this) g_openFiles = next_;
  if (next_) next_->prev_ = prev_;
  prev_ = next_ = nullptr;
}

namespace {
// The run-time code of a failure with errno <err>, its reason in *why.
int SystemFailure(int err, std::string* why) {
  if (why) *why = std::strerror(err);
  return IoErrorCode(err);
}

int Refusal(int code, std::string text, std::string* why) {
  if (why) *why = std::move(text);
  return code;
}

// open(2) that waits as long as the open does (a named pipe waits for its
// other side) but ends the program when a stop signal interrupts it. The
// handlers do not restart system calls, so the signal shows as EINTR.
int OpenInterruptibly(const std::string& path, int flags) {
  for (;;) {
    CheckInterrupt();
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

// OpenInterruptibly, then the opened file's status; -1 with errno set when
// either fails (the descriptor is closed then).
int OpenAndStat(const std::string& path, int flags, struct stat& st) {
  const int fd = OpenInterruptibly(path, flags);
  if (fd < 0 || ::fstat(fd, &st) == 0) return fd;
  const int err = errno;
  ::close(fd);
  errno = err;
  return -1;
}

TFileId IdOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}
}  // namespace

int TText::Rewrite(const std::string& path, std::string* why) {
  if (fd_ >= 0) Close();
  int fd = OpenInterruptibly(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return SystemFailure(errno, why);
  Attach(fd, path);
  return 0;
}

int TText::OpenForRewrite(const std::string& path, const TFileId* input, std::string* why, bool noFollow) {
  if (fd_ >= 0) Close();
  const auto isInput = [&](const struct stat& st) { return input != nullptr && IdOf(st) == *input; };
  const std::string sameFile = "it is the file being read";
  // Before the open: opening the input's own pipe for writing could wait for ever.
  if (struct stat st {}; input != nullptr && ::stat(path.c_str(), &st) == 0 && isInput(st))
    return Refusal(rt::kNotForOutput, sameFile, why);
  // No O_TRUNC: nothing changes before the checks below.
  struct stat st {};
  const int fd = OpenAndStat(path, O_WRONLY | O_CREAT | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0), st);
  if (fd < 0 && noFollow && errno == ELOOP && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    return Refusal(rt::kAccessDenied, "it is a symbolic link, which is not followed", why);
  if (fd < 0) return SystemFailure(errno, why);
  // Again on the file opened: a link may have been made in between.
  if (isInput(st)) {
    ::close(fd);
    return Refusal(rt::kNotForOutput, sameFile, why);
  }
  if (S_ISREG(st.st_mode)) {
    // A holder that lets go between the failed lock and the question who
    // holds it: try again, a few times.
    for (int attempt = 0;; ++attempt) {
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;  // l_start 0, l_len 0: the whole file, however long
      if (::fcntl(fd, F_SETLK, &lock) == 0) break;
      const int err = errno;
      if (err != EAGAIN && err != EACCES) break;  // no locks here (ENOLCK, EINVAL): unguarded
      struct flock holder {};
      holder.l_type = F_WRLCK;
      holder.l_whence = SEEK_SET;
      const bool known = ::fcntl(fd, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK;
      if (known || attempt == 2) {
        ::close(fd);
        return Refusal(rt::kFileInUse,
                       known ? "process " + std::to_string(holder.l_pid) : std::string("another process"), why);
      }
    }
  }
  Attach(fd, path);
  return 0;
}

int TText::EmptyFile(std::string* why) {
  if (fd_ < 0) return rt::kFileNotOpen;
  int err = 0;
  if (!FlushBuffer(err)) return SystemFailure(err, why);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return SystemFailure(errno, why);
  if (S_ISREG(st.st_mode) && (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0))
    return SystemFailure(errno, why);
  written_ = 0;
  committed_ = -1;
  return 0;
}

void TText::Attach(int fd, const std::string& path) {
  fd_ = fd;
  name_ = path;
  owns_fd_ = true;
  to_utf8_ = false;
  pending_ = 0;
  written_ = 0;
  committed_ = -1;
  buf_.clear();
  Register();
}

void TText::AssignStdout() {
  if (fd_ >= 0) Close();
  // Standard output closed by whoever started the program: descriptor 1 is
  // /dev/null only so that no file takes it; writing stops with 103.
  if (StandardDescriptorWasClosed(STDOUT_FILENO)) return;
  fd_ = STDOUT_FILENO;
  name_ = "standard output";
  owns_fd_ = false;
  to_utf8_ = TerminalShowsUtf8(STDOUT_FILENO);
  pending_ = 0;
  committed_ = -1;
  buf_.clear();
  Register();
}

bool TText::FlushBuffer(int& err) {
  if (to_utf8_ && !buf_.empty()) buf_ = Cp866ToUtf8(buf_);
  std::size_t done = 0;
  while (done < buf_.size()) {
    ssize_t n = ::write(fd_, buf_.data() + done, buf_.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      buf_.clear();
      CutBackToCommit();
      return false;
    }
    done += static_cast<std::size_t>(n);
    written_ += n;
  }
  buf_.clear();
  return true;
}

// A failed write may have left part of a unit in the file (a write that took
// only some of its bytes before the device filled up). Cutting back to the
// commit point removes it; the file position follows, so that later writes
// (TryWrite goes on after an error) leave no gap.
void TText::CutBackToCommit() {
  if (committed_ < 0 || !owns_fd_ || written_ == committed_) return;
  if (::ftruncate(fd_, committed_) == 0 && ::lseek(fd_, committed_, SEEK_SET) == committed_) written_ = committed_;
}

void TText::Commit() {
  Flush();
  committed_ = written_;
}

void TText::Fail(int err) {
  int code = IoErrorCode(err);
  if (code == rt::kReadError || code == rt::kFileNotFound) code = rt::kWriteError;
  RunError(code, name_ + ": " + std::strerror(err));
}

void TText::Write(std::string_view bytes) {
  if (fd_ < 0) RunError(rt::kFileNotOpen);
  buf_.append(bytes);
  if (buf_.size() >= kBufferSize) {
    int err = 0;
    if (!FlushBuffer(err)) Fail(err);
  }
}

void TText::WriteLn(std::string_view bytes) {
  Write(bytes);
  Write("\r\n");
}

void TText::TryWrite(std::string_view bytes) {
  if (fd_ < 0) {
    if (pending_ == 0) pending_ = rt::kFileNotOpen;
    return;
  }
  buf_.append(bytes);
  if (buf_.size() >= kBufferSize) {
    int err = 0;
    if (!FlushBuffer(err) && pending_ == 0) pending_ = rt::kWriteError;
  }
}

void TText::TryWriteLn(std::string_view bytes) {
  TryWrite(bytes);
  TryWrite("\r\n");
}

int TText::IOResult() {
  if (fd_ >= 0) {
    int err = 0;
    if (!FlushBuffer(err) && pending_ == 0) pending_ = rt::kWriteError;
  }
  int r = pending_;
  pending_ = 0;
  return r;
}

void TText::Flush() {
  if (fd_ < 0) RunError(rt::kFileNotOpen);
  int err = 0;
  if (!FlushBuffer(err)) Fail(err);
}

void TText::Close() {
  if (fd_ < 0) return;
  int err = 0;
  bool ok = FlushBuffer(err);
  if (owns_fd_ && ::close(fd_) != 0 && ok) {
    ok = false;
    err = errno;
  }
  fd_ = -1;
  Unregister();
  if (!ok) Fail(err);
}

void TText::CloseAllForExit() {
  while (g_openFiles) {
    TText* f = g_openFiles;
    int err = 0;
    f->FlushBuffer(err);
    if (f->owns_fd_) ::close(f->fd_);
    f->fd_ = -1;
    f->Unregister();
  }
}

// ---------------------------------------------------------------------------
// Reading

namespace {
class FileSource : public TByteSource {
 public:
  FileSource(int fd, bool pipe) : fd_(fd), pipe_(pipe) {}
  ~FileSource() override { ::close(fd_); }
  int Peek() override {
    if (pos_ == len_ && !Fill()) return -1;
    return buf_[pos_];
  }
  int Get() override {
    if (pos_ == len_ && !Fill()) return -1;
    return buf_[pos_++];
  }
  int Error() const override { return err_; }

 private:
  // Every read looks at the stop flag first: a source that never ends (a
  // device) or that is slow to fill stops at the next buffer. The file is
  // non-blocking: where nothing is there yet (a pipe), the wait is a poll
  // that the signal's self-pipe wakes, so a signal that comes just before
  // it is not missed.
  bool Fill() {
    if (eof_) return false;
    for (;;) {
      CheckInterrupt();
      // A pipe without a writer reads as its end, also before the first
      // writer came: poll first, which waits for that writer's data or end.
      if (pipe_ && !Readable(0)) {
        TraceWaitStart();  // test hook, see WaitTrace.h
        (void)Readable(-1);
        continue;
      }
      ssize_t n = ::read(fd_, buf_, sizeof buf_);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!Readable(0)) TraceWaitStart();
        (void)Readable(-1);
        continue;
      }
      if (n <= 0) {
        if (n < 0) err_ = errno;
        eof_ = true;
        return false;
      }
      pos_ = 0;
      len_ = static_cast<std::size_t>(n);
      return true;
    }
  }
  // Polls the file and the signals' self-pipe (left out, as fd -1, before
  // the handlers exist) for up to <timeoutMs> (-1: no limit). True when the
  // file has data or its end: the caller's loop looks at the stop flag either way.
  bool Readable(int timeoutMs) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
    return ::poll(fds, 2, timeoutMs) > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  }
  int fd_;
  bool pipe_;
  unsigned char buf_[8192];
  std::size_t pos_ = 0, len_ = 0;
  bool eof_ = false;
  int err_ = 0;
};

// The two sides of a number agree: every byte from 0x00 to 0x20 separates
// numbers, skipped before one and ending one, except the end-of-file marker,
// which ends a number like the end of the data but is never skipped (the
// caller sees it and stops there). DEL (0x7F) and bytes above it are no
// separators: inside a token they make it an invalid number, so the error
// names the field the odd byte stands in.
bool IsSpace(int c) { return c >= 0 && c <= ' ' && c != kEofMarker; }
bool EndsToken(int c) { return c < 0 || c <= ' '; }
}  // namespace

int TTextIn::OpenFile(const std::string& path, std::unique_ptr<TTextIn>& out, std::string* why) {
  out.reset();
  // O_NONBLOCK: a named pipe opens at once, with or without a writer; its
  // reads then wait in FileSource::Fill, where a signal is seen.
  struct stat st {};
  const int fd = OpenAndStat(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC, st);
  if (fd < 0) return SystemFailure(errno, why);
  // Opening a directory succeeds; reading it fails. Report it as access denied.
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    if (why) *why = std::strerror(EISDIR);
    return rt::kAccessDenied;
  }
  auto src = std::make_unique<FileSource>(fd, S_ISFIFO(st.st_mode));
  out = std::make_unique<TTextIn>(*src);
  out->owned_ = std::move(src);
  out->fileId_ = IdOf(st);
  return 0;
}

bool TTextIn::FileId(TFileId& id) const {
  if (!owned_) return false;
  id = fileId_;
  return true;
}

void TTextIn::AwaitData() { (void)src_->Peek(); }

int TTextIn::PeekNonSpace() {
  int c = src_->Peek();
  while (c >= 0 && IsSpace(c)) {
    CheckInterrupt();
    src_->Get();
    c = src_->Peek();
  }
  return c;
}

int TTextIn::ReadLong(std::int32_t& v) {
  v = 0;
  outOfRange_ = false;
  int c = PeekNonSpace();
  if (c < 0) return src_->Error() ? rt::kReadError : 0;
  bool bad = false;
  bool neg = false;
  bool digits = false;
  std::int64_t value = 0;
  bool first = true;
  while (!EndsToken(c)) {
    CheckInterrupt();
    src_->Get();
    if (first && (c == '+' || c == '-')) {
      neg = c == '-';
    } else if (c >= '0' && c <= '9') {
      digits = true;
      if (value <= 0x100000000LL) value = value * 10 + (c - '0');
    } else {
      bad = true;
    }
    first = false;
    c = src_->Peek();
  }
  if (src_->Error()) return rt::kReadError;
  if (bad || !digits) return rt::kInvalidNumber;
  if (neg) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) {
    outOfRange_ = true;
    return rt::kInvalidNumber;
  }
  v = static_cast<std::int32_t>(value);
  return 0;
}

int TTextIn::ReadLine(std::string& Line) {
  Line.clear();
  int c = src_->Get();
  if (c < 0) return src_->Error() ? rt::kReadError : -1;
  while (c >= 0 && c != '\n') {
    Line += static_cast<char>(c);
    c = src_->Get();
  }
  return src_->Error() ? rt::kReadError : 0;
}

void TTextIn::SkipLine() {
  for (;;) {
    CheckInterrupt();
    int c = src_->Get();
    if (c < 0 || c == '\n') return;
  }
}
