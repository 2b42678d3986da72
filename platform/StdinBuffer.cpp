#include "platform/StdinBuffer.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>

#include "platform/Signals.h"

namespace {
class StdinSource : public TByteSource {
 public:
  int Peek() override {
    if (buf_.empty() && !FillBlocking()) return -1;
    return buf_.front();
  }
  int Get() override {
    if (buf_.empty() && !FillBlocking()) return -1;
    int c = buf_.front();
    buf_.pop_front();
    ++consumed_;
    return c;
  }
  int Error() const override { return err_; }

  bool FillBlocking() {
    if (eof_) return false;
    unsigned char tmp[4096];
    for (;;) {
      CheckInterrupt();  // a signal that came before the read, or interrupted it
      if (idle_ != nullptr && !ReadableNow() && idle_()) {
        if (!buf_.empty()) return true;
        continue;
      }
      ssize_t n = ::read(STDIN_FILENO, tmp, sizeof tmp);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        ::poll(&p, 1, -1);
        continue;
      }
      if (n <= 0) {
        if (n < 0) err_ = errno;
        eof_ = true;
        return false;
      }
      buf_.insert(buf_.end(), tmp, tmp + n);
      return true;
    }
  }
  bool Pump() {
    while (!eof_) {
      pollfd p{STDIN_FILENO, POLLIN, 0};
      int r = ::poll(&p, 1, 0);
      if (r <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) break;
      if (!FillBlocking()) break;
    }
    return !eof_;
  }
  static bool ReadableNow() {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
  }
  StdinBuffer::TIdleWait idle_ = nullptr;
  std::deque<unsigned char> buf_;
  std::uint64_t consumed_ = 0;
  bool eof_ = false;
  int err_ = 0;
};

StdinSource& Stdin() {
  static StdinSource s;
  return s;
}
}  // namespace

namespace StdinBuffer {
TByteSource& Source() { return Stdin(); }
bool ByteReady() {
  StdinSource& s = Stdin();
  if (!s.buf_.empty()) return true;
  s.Pump();
  return !s.buf_.empty();
}
bool AtEnd() {
  StdinSource& s = Stdin();
  if (!s.buf_.empty()) return false;
  s.Pump();
  return s.buf_.empty() && s.eof_;
}
bool PumpNonBlocking() { return Stdin().Pump(); }
void Inject(std::string_view bytes) { Stdin().buf_.insert(Stdin().buf_.end(), bytes.begin(), bytes.end()); }
void InjectForTest(std::string_view bytes) { Inject(bytes); }
void SetIdleWait(TIdleWait Wait) { Stdin().idle_ = Wait; }
void DropBuffered() {
  Stdin().consumed_ += Stdin().buf_.size();
  Stdin().buf_.clear();
}
void ResetForTest() {
  Stdin().consumed_ += Stdin().buf_.size();
  Stdin().buf_.clear();
  Stdin().eof_ = false;
  Stdin().err_ = 0;
}
std::size_t Buffered() { return Stdin().buf_.size(); }
std::uint64_t Consumed() { return Stdin().consumed_; }
bool Ended() { return Stdin().eof_; }
std::string PeekBytes(std::size_t max) {
  const StdinSource& s = Stdin();
  return std::string(s.buf_.begin(), s.buf_.begin() + static_cast<std::ptrdiff_t>(std::min(max, s.buf_.size())));
}
}  // namespace StdinBuffer
