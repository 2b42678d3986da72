#include "platform/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/RunError.h"

int CreateOutputFile(const std::string& Path, int& Fd, std::string* Why) {
  Fd = -1;
  int fd;
  do {
    fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) {
    Fd = fd;
    return 0;
  }
  const int err = errno;
  struct stat st {};
  // O_NOFOLLOW says ELOOP for a link as the last part (some systems EMLINK).
  if ((err == ELOOP || err == EMLINK) && ::lstat(Path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (Why) *Why = "it is a symbolic link, which is not followed";
    return rt::kAccessDenied;
  }
  if (Why) *Why = std::strerror(err);
  return IoErrorCode(err);
}

int WriteAllBytes(int Fd, const void* Data, std::size_t Size) {
  const char* p = static_cast<const char*>(Data);
  while (Size > 0) {
    const ssize_t n = ::write(Fd, p, Size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return IoErrorCode(errno);
    }
    p += n;
    Size -= static_cast<std::size_t>(n);
  }
  return 0;
}
