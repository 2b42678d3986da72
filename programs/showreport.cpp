// showreport [FILE...]: prints deciphering reports (code page 866, CR LF)
// readably as UTF-8; with no FILE it reads standard input. The files stay
// as they are. --help and --version as every program has them.
//
// Every input is read and shown piece by piece, so that memory stays the
// same however long it is (a device that never ends, an endless pipe). A
// FILE that cannot be opened or read gets one line with the system's reason
// and status 2 (what came of it before a failed read stays shown; the other
// files are shown); standard output that cannot be written ends the program
// at once with status 1 and the reason.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "programs/Options.h"
#include "programs/ReadableText.h"

namespace {
constexpr std::size_t kPiece = 64 * 1024;

void WriteOut(const std::string& Text) {
  std::size_t done = 0;
  while (done < Text.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, Text.data() + done, Text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      std::fprintf(stderr, "showreport: cannot write the output: %s\n", std::strerror(errno));
      std::exit(1);
    }
    done += static_cast<std::size_t>(n);
  }
}

// Shows everything <Fd> holds; 0, or the errno of a failed read.
int Show(int Fd) {
  std::vector<char> piece(kPiece);
  TReadableReport text;
  for (;;) {
    const ssize_t n = ::read(Fd, piece.data(), piece.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : 0;
      WriteOut(text.Finish());
      return err;
    }
    WriteOut(text.Feed(std::string_view(piece.data(), static_cast<std::size_t>(n))));
  }
}

bool CannotRead(const std::string& File, int Err) {
  std::fprintf(stderr, "showreport: cannot read %s: %s\n", File.c_str(), std::strerror(Err));
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  if (const int status = HandleCommandLine(kShowreportInfo, argc, argv, &files); status >= 0) return status;
  bool failed = false;
  if (files.empty()) {
    if (const int err = Show(STDIN_FILENO); err != 0) failed = CannotRead("standard input", err);
  }
  for (const std::string& file : files) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      failed = CannotRead(file, errno);
      continue;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      failed = CannotRead(file, EISDIR);
    } else if (const int err = Show(fd); err != 0) {
      failed = CannotRead(file, err);
    }
    ::close(fd);
  }
  return failed ? 2 : 0;
}
