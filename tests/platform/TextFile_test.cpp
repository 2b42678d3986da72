#include "platform/TextFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/RunError.h"
#include "platform/Signals.h"
#include "tests/support/StringSource.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string TempPath(const char* name) {
  return testing::TempDir() + name + std::to_string(::getpid());
}


TEST(TText, LinesEndWithCrLf) {
  std::string path = TempPath("crlf");
  {
    TText f;
    ASSERT_EQ(f.Rewrite(path), 0);
    f.WriteLn("a");
    f.Write("b");
    f.WriteLn();
    f.Close();
  }
  EXPECT_EQ(ReadAll(path), "a\r\nb\r\n");
}

TEST(TText, OpenErrorsMapToIoCodesWithTheSystemsReason) {
  struct {
    std::string path;
    int code;
    int err;  // the errno whose text is the reason
  } cases[] = {{"/nonexistent-dir/x/y", rt::kFileNotFound, ENOENT},
               {"/etc/passwd/x", rt::kPathNotFound, ENOTDIR},
               {testing::TempDir(), rt::kAccessDenied, EISDIR}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    for (bool guarded : {false, true}) {
      TText f;
      std::string why;
      EXPECT_EQ(guarded ? f.OpenForRewrite(c.path, nullptr, &why) : f.Rewrite(c.path, &why), c.code);
      EXPECT_EQ(why, std::strerror(c.err));
      EXPECT_FALSE(f.IsOpen());
    }
  }
}

// A guarded rewrite changes nothing before EmptyFile, refuses the file it
// is told to spare under any of its names, and refuses a file that another
// process holds, naming that process.
TEST(TText, OpenForRewriteRefusesTheInputUnderAnyName) {
  const std::string dir = TempPath("guard");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/sub");
  const std::string input = dir + "/in";
  {
    TText f;
    ASSERT_EQ(f.Rewrite(input), 0);
    f.Write("input");
    f.Close();
  }
  std::filesystem::create_symlink(input, dir + "/symlink");
  std::filesystem::create_hard_link(input, dir + "/hardlink");
  std::filesystem::create_symlink("..", dir + "/sub/up");
  std::unique_ptr<TTextIn> in;
  ASSERT_EQ(TTextIn::OpenFile(input, in), 0);
  TFileId id;
  ASSERT_TRUE(in->FileId(id));
  for (const char* name : {"/in", "/symlink", "/hardlink", "/sub/up/in", "/sub/up/symlink"}) {
    SCOPED_TRACE(name);
    TText f;
    std::string why;
    EXPECT_EQ(f.OpenForRewrite(dir + name, &id, &why), rt::kNotForOutput);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(ReadAll(input), "input");
  }
  // Another file is opened as it is, and emptied only by EmptyFile.
  TText f;
  const std::string other = dir + "/other";
  {
    TText o;
    ASSERT_EQ(o.Rewrite(other), 0);
    o.Write("old");
  }
  ASSERT_EQ(f.OpenForRewrite(other, &id), 0);
  EXPECT_EQ(ReadAll(other), "old");
  ASSERT_EQ(f.EmptyFile(), 0);
  f.Write("new");
  f.Close();
  EXPECT_EQ(ReadAll(other), "new");
  std::filesystem::remove_all(dir);
}

// A process that holds files opened by OpenForRewrite until it is destroyed.
class THolder {
 public:
  explicit THolder(const std::vector<std::string>& paths) {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(release_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(release_[1]);
      std::vector<std::unique_ptr<TText>> files;
      char ok = '1';
      for (const auto& p : paths) {
        files.push_back(std::make_unique<TText>());
        if (files.back()->OpenForRewrite(p, nullptr) != 0) ok = '0';
      }
      [[maybe_unused]] ssize_t n = ::write(ready[1], &ok, 1);
      char c;
      n = ::read(release_[0], &c, 1);  // until the parent lets go
      std::_Exit(0);
    }
    ::close(release_[0]);
    char ok = 0;
    holding_ = ::read(ready[0], &ok, 1) == 1 && ok == '1';
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ~THolder() {
    ::close(release_[1]);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  THolder(const THolder&) = delete;
  THolder& operator=(const THolder&) = delete;
  bool Holding() const { return holding_; }
  pid_t Pid() const { return pid_; }

 private:
  int release_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool holding_ = false;
};

TEST(TText, OpenForRewriteRefusesAFileAnotherProcessHolds) {
  const std::string path = TempPath("held");
  {
    TText f;
    ASSERT_EQ(f.Rewrite(path), 0);
    f.Write("first run's");
  }
  {
    THolder holder({path, "/dev/null"});
    ASSERT_TRUE(holder.Holding());
    TText f;
    std::string why;
    EXPECT_EQ(f.OpenForRewrite(path, nullptr, &why), rt::kFileInUse);
    EXPECT_EQ(why, "process " + std::to_string(holder.Pid()));
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(ReadAll(path), "first run's");
    // A device is shared, never locked: a second writer of /dev/null is no conflict.
    EXPECT_EQ(f.OpenForRewrite("/dev/null", nullptr), 0);
    EXPECT_EQ(f.EmptyFile(), 0);
  }
  // The holder's end lets the lock go.
  TText f;
  EXPECT_EQ(f.OpenForRewrite(path, nullptr), 0);
  std::remove(path.c_str());
}

TEST(TTextDeathTest, RunErrorFlushesOpenFiles) {
  std::string path = TempPath("flush");
  EXPECT_EXIT(
      {
        TText f;
        if (f.Rewrite(path) != 0) std::_Exit(9);
        f.WriteLn("kept");
        RunError(215);
      },
      testing::ExitedWithCode(215), "Runtime error 215: arithmetic overflow");
  EXPECT_EQ(ReadAll(path), "kept\r\n");
}

TEST(TTextDeathTest, FullDeviceIsAWriteError) {
  EXPECT_EXIT(
      {
        TText f;
        if (f.Rewrite("/dev/full") != 0) std::_Exit(9);
        f.WriteLn("x");
        f.Close();
        std::_Exit(0);
      },
      testing::ExitedWithCode(101), "Runtime error 101");
}

// A file-size limit makes a write fail part-way, as a full device does: the
// file must end at the last commit point, never inside a unit.
struct TCutCase {
  const char* name;
  long limit;                     // RLIMIT_FSIZE in bytes
  std::vector<std::string> units; // each written, then committed
  bool commit;                    // false: no commit point at all
  std::string kept;               // the file afterwards
};

// In a death test's child: ignore SIGXFSZ (so that the write fails with
// EFBIG) and limit the size of the files written.
void LimitFileSize(long bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit lim{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) std::_Exit(9);
}

void WriteUnits(const std::string& path, const TCutCase& c) {
  LimitFileSize(c.limit);
  TText f;
  if (f.Rewrite(path) != 0) std::_Exit(9);
  if (c.commit) f.Commit();
  for (const auto& u : c.units) {
    f.Write(u);
    if (c.commit) f.Commit();
  }
  f.Close();
  std::_Exit(0);
}

void WriteOnAfterACutBack(const std::string& path) {
  LimitFileSize(120);
  TText f;
  if (f.Rewrite(path) != 0) std::_Exit(9);
  f.TryWrite("kept|");
  f.Commit();
  f.TryWrite(std::string(200, 'x'));
  if (f.IOResult() != rt::kWriteError) std::_Exit(8);
  f.TryWrite("ok");
  if (f.IOResult() != 0) std::_Exit(7);
  f.Close();
  std::_Exit(0);
}

TEST(TTextDeathTest, AFailedWriteCutsTheFileBackToTheLastCommitPoint) {
  // The limit also holds for the death test's capture of standard error,
  // so it stays above the length of the message.
  const std::string a(100, 'a'), b(100, 'b'), c(100, 'c'), big(5000, 'B');
  const TCutCase cases[] = {
      {"the third unit does not fit", 250, {a, b, c}, true, a + b},
      {"the first unit does not fit", 150, {a + b}, true, ""},
      {"a unit larger than the buffer", 4200, {a, big, b}, true, a},
      {"the limit falls exactly at a commit point", 200, {a, b, c}, true, a + b},
      {"without a commit point what was written stays", 250, {a, b, c}, false, a + b + c.substr(0, 50)},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string path = TempPath("cut");
    EXPECT_EXIT(WriteUnits(path, k), testing::ExitedWithCode(101), "Runtime error 101");
    EXPECT_EQ(ReadAll(path), k.kept);
  }
}

TEST(TTextDeathTest, WritingGoesOnAtTheCommitPointAfterACutBack) {
  // TryWrite reports the error and goes on: the next bytes follow the last
  // complete unit, with no gap and no stale bytes between.
  const std::string path = TempPath("cut-go-on");
  EXPECT_EXIT(WriteOnAfterACutBack(path), testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadAll(path), "kept|ok");
}

TEST(TText, TryWriteKeepsThePendingError) {
  TText f;
  ASSERT_EQ(f.Rewrite("/dev/full"), 0);
  f.TryWriteLn("x");
  EXPECT_EQ(f.IOResult(), rt::kWriteError);
  EXPECT_EQ(f.IOResult(), 0);
}

// A copy receives the same bytes as the file while it is set, by every way
// of writing, and reaches its disk at the file's Flush; a copy that cannot be
// written keeps its error to itself and never stops the file's writing.
TEST(TText, ACopyGetsTheSameBytesAndItsErrorsStayItsOwn) {
  const std::string path = TempPath("copied"), copyPath = TempPath("copy");
  TText f, copy;
  ASSERT_EQ(f.Rewrite(path), 0);
  ASSERT_EQ(copy.Rewrite(copyPath), 0);
  f.WriteLn("before");
  f.CopyTo(&copy);
  f.Write("a");
  f.WriteLn("b");
  f.TryWrite("c");
  f.TryWriteLn("d");
  f.Flush();
  EXPECT_EQ(ReadAll(copyPath), "ab\r\ncd\r\n") << "the copy did not reach its file at the Flush";
  f.CopyTo(nullptr);
  f.WriteLn("after");
  f.Close();
  copy.Close();
  EXPECT_EQ(ReadAll(path), "before\r\nab\r\ncd\r\nafter\r\n");
  EXPECT_EQ(ReadAll(copyPath), "ab\r\ncd\r\n");

  TText g, full;
  ASSERT_EQ(g.Rewrite(path), 0);
  ASSERT_EQ(full.Rewrite("/dev/full"), 0);
  g.CopyTo(&full);
  g.WriteLn("kept");
  g.Flush();
  g.Close();
  EXPECT_EQ(ReadAll(path), "kept\r\n");
  EXPECT_EQ(full.IOResult(), rt::kWriteError);
}

TEST(TTextIn, ReadsIntegerTokens) {
  struct Case {
    std::string text;
    std::vector<std::pair<int, std::int32_t>> reads;  // (status, value)
  } cases[] = {
      {"  12\t-3\r\n+4", {{0, 12}, {0, -3}, {0, 4}, {0, 0}}},
      {"2147483647 -2147483648", {{0, 2147483647}, {0, INT32_MIN}}},
      {"2147483648", {{106, 0}}},
      {"5, 7", {{106, 0}, {0, 7}}},
      {"1.5", {{106, 0}}},
      {"-", {{106, 0}}},
      {"", {{0, 0}, {0, 0}}},
      {"12abc", {{106, 0}}},
      // Every byte 0x00 .. 0x20 but the marker is white space on both sides
      // of a number; DEL and bytes above 0x7F are part of a token.
      {std::string("\0" "1\0" "2", 4), {{0, 1}, {0, 2}, {0, 0}}},
      {"\x07" "3\x1b" "4\x1f", {{0, 3}, {0, 4}, {0, 0}}},
      {"5\x7f 6", {{106, 0}, {0, 6}}},
      {"\x7f" "5 6", {{106, 0}, {0, 6}}},
      {"7\x80", {{106, 0}}},
      {"8\x1a" "9", {{0, 8}, {106, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    StringSource src(c.text);
    TTextIn in(src);
    for (auto [status, value] : c.reads) {
      std::int32_t v = 99;
      EXPECT_EQ(in.ReadLong(v), status);
      EXPECT_EQ(v, value);
    }
  }
}

TEST(TTextIn, PeekAndSkipLine) {
  StringSource src("3 4 5\n  6\x1a");
  TTextIn in(src);
  std::int32_t v;
  ASSERT_EQ(in.ReadLong(v), 0);
  in.SkipLine();
  ASSERT_EQ(in.ReadLong(v), 0);
  EXPECT_EQ(v, 6);
  EXPECT_EQ(in.PeekNonSpace(), 0x1a);
}

// A source that never ends: the same byte for ever. After <signalAt> bytes a
// stop signal is noted, as the handler would note it.
class EndlessSource : public TByteSource {
 public:
  EndlessSource(int byte, long signalAt) : byte_(byte), signalAt_(signalAt) {}
  int Peek() override { return byte_; }
  int Get() override {
    if (++count_ == signalAt_) g_stopSignal = SIGTERM;
    return byte_;
  }

 private:
  int byte_;
  long signalAt_, count_ = 0;
};

// Every loop of the reader looks at the stop flag: an endless run of blanks,
// an endless token and an endless line each end the program for the signal.
TEST(TTextInDeathTest, EveryLoopStopsForASignal) {
  struct {
    const char* name;
    int byte;
    void (*read)(TTextIn&);
  } cases[] = {
      {"blanks", ' ', [](TTextIn& in) { (void)in.PeekNonSpace(); }},
      {"NUL bytes before a number", 0, [](TTextIn& in) { std::int32_t v; (void)in.ReadLong(v); }},
      {"a token", '7', [](TTextIn& in) { std::int32_t v; (void)in.ReadLong(v); }},
      {"a line", 'x', [](TTextIn& in) { in.SkipLine(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          EndlessSource src(c.byte, 100000);
          TTextIn in(src);
          c.read(in);
          std::_Exit(9);
        },
        testing::ExitedWithCode(255), "Stopped by signal 15");
  }
}

// OpenFile hands over a reader that owns its file: it reads on after the
// call, and a failed open leaves nothing behind.
TEST(TTextIn, OpenFileOwnsItsFile) {
  const std::string path = TempPath("open");
  {
    TText f;
    ASSERT_EQ(f.Rewrite(path), 0);
    f.WriteLn("3 -4");
    f.Close();
  }
  std::unique_ptr<TTextIn> in;
  ASSERT_EQ(TTextIn::OpenFile(path, in), 0);
  ASSERT_NE(in, nullptr);
  std::int32_t v = 0;
  for (std::int32_t expected : {3, -4, 0}) {  // 0: at the end of the data
    ASSERT_EQ(in->ReadLong(v), 0);
    EXPECT_EQ(v, expected);
  }

  struct {
    std::string path;
    int code;
    int err;  // the errno whose text is the reason
  } failures[] = {{"/nonexistent-dir/x", rt::kFileNotFound, ENOENT},
                  {testing::TempDir(), rt::kAccessDenied, EISDIR},
                  {"/etc/passwd/x", rt::kPathNotFound, ENOTDIR}};
  for (const auto& c : failures) {
    SCOPED_TRACE(c.path);
    std::string why;
    EXPECT_EQ(TTextIn::OpenFile(c.path, in, &why), c.code);
    EXPECT_EQ(why, std::strerror(c.err));
    EXPECT_EQ(in, nullptr);
  }
  std::remove(path.c_str());
}

}  // namespace
