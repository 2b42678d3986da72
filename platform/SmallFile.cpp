#include "platform/SmallFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
// The errno of a failed step, its name in <Why>.
int Failed(std::string* Why, const char* Step) {
  const int err = errno;
  if (Why) *Why = Step;
  return err;
}

bool WriteAll(int Fd, const std::string& Bytes) {
  std::size_t done = 0;
  while (done < Bytes.size()) {
    const ssize_t n = ::write(Fd, Bytes.data() + done, Bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}
}  // namespace

int ReplaceSmallFile(const std::string& Path, const std::string& Bytes, std::string* Why) {
  std::string name = Path + ".XXXXXX";
  std::vector<char> buf(name.begin(), name.end());
  buf.push_back('\0');
  // mkstemp creates the file with O_CREAT | O_EXCL: a name that exists, a
  // link included, is never opened.
  const int fd = ::mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) return Failed(Why, "create");
  const std::string temp(buf.data());
  int err = 0;
  if (!WriteAll(fd, Bytes)) err = Failed(Why, "write");
  if (err == 0 && ::fsync(fd) != 0) err = Failed(Why, "sync");
  if (::close(fd) != 0 && err == 0) err = Failed(Why, "close");
  if (err == 0 && ::rename(temp.c_str(), Path.c_str()) != 0) err = Failed(Why, "rename");
  if (err != 0) ::unlink(temp.c_str());
  return err;
}

int ReadSmallFile(const std::string& Path, std::string& Bytes, std::size_t Limit) {
  Bytes.clear();
  // O_NONBLOCK: a pipe planted under the name does not hold the open.
  const int fd = ::open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno;
  struct stat st {};
  int err = 0;
  if (::fstat(fd, &st) != 0) {
    err = errno;
  } else if (S_ISDIR(st.st_mode)) {
    err = EISDIR;
  } else if (!S_ISREG(st.st_mode)) {
    err = EINVAL;
  } else if (static_cast<std::size_t>(st.st_size) > Limit) {
    err = EFBIG;
  }
  char chunk[4096];
  while (err == 0) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    Bytes.append(chunk, static_cast<std::size_t>(n));
    if (Bytes.size() > Limit) err = EFBIG;
  }
  ::close(fd);
  if (err != 0) Bytes.clear();
  return err;
}

int RemoveSmallFile(const std::string& Path) {
  if (::unlink(Path.c_str()) != 0 && errno != ENOENT) return errno;
  return 0;
}
