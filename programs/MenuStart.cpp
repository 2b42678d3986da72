/*
 * Makes the file that keeps a menu session's reports and runs a program under a watching process
 * for starts from the desktop menu. MakeSessionFile finds the user's data folder, creates any
 * folders missing above it and claims a new name stamped with the local time by an exclusive
 * create. RunFromMenu states where the reports go, forks through ForkWatched and gives the program
 * the path. In the watching process it then reports the exit status, removes a session file that
 * stayed empty, and waits for Enter before the terminal closes.
 */
#include "programs/MenuStart.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/Watch.h"

namespace {
// The base folder of a user's data files (the XDG base directories).
std::string DataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as the XDG rules require, and HOME is used instead.
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  // With HOME unset or empty the password database supplies the home folder; when that fails as
  // well, "/" gives "/.local/share".
  if (home == nullptr || home[0] == '\0') {
    const passwd* pw = ::getpwuid(::getuid());
    home = pw != nullptr ? pw->pw_dir : "/";
  }
  return std::string(home) + "/.local/share";
}

// Creates <Path> and every missing folder above it; 0 or the errno.
int MakeFolders(const std::string& Path) {
  // Calls mkdir on each prefix that ends just before a '/', then on the whole path. For "/a/b" it
  // tries "/a" and then "/a/b". Starting at 1 skips the empty prefix before the leading '/'.
  for (std::size_t at = 1; at <= Path.size(); ++at) {
    if (at < Path.size() && Path[at] != '/') continue;
    const std::string part = Path.substr(0, at);
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return errno;
  }
  // EEXIST is accepted for an entry of any kind, so this stat checks that the path really is a
  // folder; a regular file there gives ENOTDIR.
  struct stat st {};
  if (::stat(Path.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

void Say(const std::string& Text) {
  std::fputs(Text.c_str(), stdout);
  std::fflush(stdout);
}

bool IsEmptyFile(const std::string& Path) {
  struct stat st {};
  return ::stat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}
}  // namespace

std::string MakeSessionFile(const char* Program, std::string& Why) {
  const std::string folder = DataHome() + "/probe";
  if (const int err = MakeFolders(folder); err != 0) {
    Why = folder + ": " + std::strerror(err);
    return "";
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char stamp[32] = "";
  // When localtime_r fails the stamp stays empty, and the names take the form "<Program>-.dat".
  if (::localtime_r(&now, &local) != nullptr) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string stem = folder + "/" + Program + "-" + stamp;
  // O_EXCL makes the create fail with EEXIST when the name is taken, so sessions started in the
  // same second get "-2", "-3" and so on; n runs from 1 to 100, which is 100 names in all.
  for (int n = 1; n <= 100; ++n) {
    const std::string path = stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".dat";
    // The file is only created to claim the name and is closed at once; Run is given just the
    // path.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) {
      Why = path + ": " + std::strerror(errno);
      return "";
    }
  }
  Why = stem + ".dat: taken, and 99 names after it";
  return "";
}

int RunFromMenu(const char* Program, int (*Run)(const std::string& ReportCopy)) {
  const std::string name = Program;
  std::string why;
  const std::string file = MakeSessionFile(Program, why);
  Say(file.empty() ? name + ": the reports of this session cannot be kept in a file (" + why + ")\n"
                   : name + ": the reports of this session are kept in " + file + "\n");
  int status = 0;
  // In the process that runs the program, Run's status is returned at once. What follows runs only
  // in the watching process, with the program's exit status in status.
  if (ForkWatched(status)) return Run(file);
  std::string end = "\n" + name + " has ended" + (status == 0 ? "" : " with exit status " + std::to_string(status)) +
                    ".\n";
  // An empty file means no report was written, so it is deleted rather than left behind as a
  // session file.
  if (!file.empty() && IsEmptyFile(file)) {
    ::unlink(file.c_str());
    end += "No report was written in this session.\n";
  } else if (!file.empty()) {
    end += "The reports of this session are in " + file + "\n(showreport FILE shows them readably).\n";
  }
  Say(end + "Press Enter to close this window.\n");
  WaitForEnter();
  return status;
}
