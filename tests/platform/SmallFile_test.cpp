// Small files kept beside a person's work: written whole or not at all, never
// through a planted link, and read only when they are plain small files.
#include "platform/SmallFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Dir(const std::string& Name) {
  const std::string d = testing::TempDir() + "smallfile_" + Name + "_" + std::to_string(::getpid());
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

std::string Bytes(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Put(const std::string& Path, const std::string& Text) { std::ofstream(Path, std::ios::binary) << Text; }

// Nothing but the file itself is left in the folder: no half-written copy.
std::size_t Entries(const std::string& D) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(D), fs::directory_iterator()));
}

TEST(SmallFile, ReplacesWholeAndLeavesNothingElse) {
  const std::string d = Dir("replace");
  const std::string f = d + "/kept";
  ASSERT_EQ(ReplaceSmallFile(f, "first\n"), 0);
  EXPECT_EQ(Bytes(f), "first\n");
  ASSERT_EQ(ReplaceSmallFile(f, "second, longer\n"), 0);
  EXPECT_EQ(Bytes(f), "second, longer\n");
  ASSERT_EQ(ReplaceSmallFile(f, ""), 0);
  EXPECT_EQ(Bytes(f), "");
  EXPECT_EQ(Entries(d), 1u);
  std::string read;
  ASSERT_EQ(ReplaceSmallFile(f, "again"), 0);
  EXPECT_EQ(ReadSmallFile(f, read, 100), 0);
  EXPECT_EQ(read, "again");
}

// A link planted under the name is replaced by the file, never followed:
// what it points to stays as it was; removing removes the link alone.
TEST(SmallFile, APlantedLinkIsReplacedNotFollowed) {
  const std::string d = Dir("link");
  const std::string victim = d + "/victim", f = d + "/kept";
  Put(victim, "precious");
  ASSERT_EQ(::symlink(victim.c_str(), f.c_str()), 0);
  std::string read;
  EXPECT_EQ(ReadSmallFile(f, read, 100), ELOOP);
  EXPECT_EQ(read, "");
  ASSERT_EQ(ReplaceSmallFile(f, "answers"), 0);
  EXPECT_EQ(Bytes(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(f));
  EXPECT_EQ(Bytes(f), "answers");

  const std::string link = d + "/link";
  ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
  EXPECT_EQ(RemoveSmallFile(link), 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
  EXPECT_EQ(Bytes(victim), "precious");
  EXPECT_EQ(RemoveSmallFile(link), 0) << "a missing file is no error";
}

// Only a plain file up to the limit is read: a folder, a pipe (without
// waiting for a writer) or a longer file give their error and nothing.
TEST(SmallFile, ReadsOnlyPlainSmallFiles) {
  const std::string d = Dir("read");
  const std::string pipe = d + "/pipe", big = d + "/big", folder = d + "/folder";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  Put(big, std::string(101, 'x'));
  fs::create_directories(folder);
  const struct {
    std::string path;
    int err;
  } cases[] = {{pipe, EINVAL}, {big, EFBIG}, {folder, EISDIR}, {d + "/missing", ENOENT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string read = "old";
    EXPECT_EQ(ReadSmallFile(c.path, read, 100), c.err);
    EXPECT_EQ(read, "");
  }
  std::string read;
  EXPECT_EQ(ReadSmallFile(big, read, 101), 0);
  EXPECT_EQ(read.size(), 101u);
}

// A write that cannot be made leaves the old file as it was, and says why.
TEST(SmallFile, AFailedReplaceLeavesTheOldFile) {
  const std::string d = Dir("fail");
  std::string why;
  EXPECT_EQ(ReplaceSmallFile(d + "/missing/kept", "x", &why), ENOENT);
  EXPECT_EQ(why, "create");
  // A folder under the name: the new file cannot take its place.
  const std::string f = d + "/kept";
  fs::create_directories(f);
  EXPECT_NE(ReplaceSmallFile(f, "x", &why), 0);
  EXPECT_EQ(why, "rename");
  EXPECT_TRUE(fs::is_directory(f));
  EXPECT_EQ(Entries(d), 1u) << "the new file is removed again";
}

}  // namespace
