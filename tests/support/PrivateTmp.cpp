// Linked into every test program: its temporary files go to a folder of its
// own. Before anything else runs, a fresh folder with an unpredictable name
// and mode 0700 is made (mkdtemp) under TEST_TMPDIR, or the system's
// temporary folder, and TEST_TMPDIR names it, so that testing::TempDir()
// and every helper built on it (MakeTempDir) use it: no other user can see
// into it or plant a link in it. It is removed with its contents when the
// process that made it ends. A death test's child started anew inherits the
// variable and uses the same folder (PROBE_TEST_TMP_OWNER says whose it is).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {
char g_dir[4096];
pid_t g_owner = 0;

void RemoveOwnFolder() {
  if (g_owner != ::getpid()) return;
  std::error_code ec;
  std::filesystem::remove_all(g_dir, ec);
}

[[gnu::constructor]] void MakePrivateTemporaryFolder() {
  if (std::getenv("PROBE_TEST_TMP_OWNER") != nullptr) return;  // a child of a test program: its parent's folder
  const char* base = std::getenv("TEST_TMPDIR");
  if (base == nullptr || *base == '\0') base = std::getenv("TMPDIR");
  if (base == nullptr || *base == '\0') base = "/tmp";
  std::string pattern = std::string(base) + "/probe-test-XXXXXX";
  if (pattern.size() >= sizeof g_dir) return;
  pattern.copy(g_dir, pattern.size());
  g_dir[pattern.size()] = '\0';
  if (::mkdtemp(g_dir) == nullptr) return;  // the tests then say where they cannot write
  g_owner = ::getpid();
  ::setenv("TEST_TMPDIR", (std::string(g_dir) + "/").c_str(), 1);
  ::setenv("PROBE_TEST_TMP_OWNER", std::to_string(g_owner).c_str(), 1);
  std::atexit(RemoveOwnFolder);
}
}  // namespace
