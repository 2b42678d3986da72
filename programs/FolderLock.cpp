#include "programs/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "platform/RunError.h"

namespace {
int g_lockFd = -1;  // the folder locked by this process
struct stat g_locked {};

// The process holding a flock on the file with inode <Inode>, from the
// kernel's table of locks ("1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"),
// or 0 when it is not found.
long FlockHolder(const struct stat& St) {
  std::ifstream locks("/proc/locks");
  std::string line;
  const std::string inode = ":" + std::to_string(St.st_ino);
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, id;
    long pid = 0;
    if (!(fields >> number >> kind) || kind != "FLOCK") continue;
    if (!(fields >> mode >> access >> pid >> id)) continue;
    if (id.size() > inode.size() && id.compare(id.size() - inode.size(), inode.size(), inode) == 0) return pid;
  }
  return 0;
}
}  // namespace

int LockFolderForOneRun(const std::string& Folder, std::string* Why) {
  struct stat st {};
  if (::stat(Folder.c_str(), &st) != 0) return 0;
  if (g_lockFd >= 0) {
    if (st.st_dev == g_locked.st_dev && st.st_ino == g_locked.st_ino) return 0;
    ::close(g_lockFd);
    g_lockFd = -1;
  }
  const int fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    g_lockFd = fd;
    ::fstat(fd, &g_locked);
    return 0;
  }
  const int err = errno;
  struct stat held {};
  const long pid = err == EWOULDBLOCK && ::fstat(fd, &held) == 0 ? FlockHolder(held) : 0;
  ::close(fd);
  if (err != EWOULDBLOCK) return 0;  // no such locks here
  if (Why) *Why = pid > 0 ? "process " + std::to_string(pid) : std::string("another process");
  return rt::kFileInUse;
}
