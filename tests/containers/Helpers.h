// Shared fixtures of the container tests: building matrices from tables,
// whole-state snapshots, text files in the test's temporary directory, and a
// text reader over a string.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "containers/Alloc.h"
#include "containers/strcts.h"
#include "tests/support/StringSource.h"
#include "platform/TextFile.h"

namespace testutil {

// A fixture that fails a test which leaves container blocks allocated (and
// switches the allocation failure off whatever the test did).
class LeakChecked : public testing::Test {
 protected:
  void SetUp() override { live_ = LiveAllocations(); }
  void TearDown() override {
    FailAllocAt(0);
    EXPECT_EQ(LiveAllocations(), live_) << "leaked blocks";
  }
  long live_ = 0;
};

using Rows = std::vector<std::vector<std::int32_t>>;

// Fills a matrix created with Init(2, 2) and Resize(0, columns) with the rows.
inline void Fill(TLongMatrix& a, std::int16_t columns, const Rows& rows) {
  ASSERT_EQ(a.Resize(0, columns), 1);
  for (const auto& r : rows) {
    ASSERT_EQ(static_cast<std::int16_t>(r.size()), columns);
    ASSERT_EQ(a.InsTheRow(static_cast<std::int16_t>(a.GetM() + 1), r.data()), 1);
  }
}

// The items of every row (nullopt for a nil row).
inline std::vector<std::optional<std::vector<std::int32_t>>> Items(TLongMatrix& a) {
  std::vector<std::optional<std::vector<std::int32_t>>> out;
  for (std::int16_t i = 1; i <= a.GetM(); ++i) {
    if (!a.GetRow(i)) {
      out.emplace_back();
      continue;
    }
    std::vector<std::int32_t> row(static_cast<std::size_t>(a.GetN()));
    if (!row.empty()) a.GetTheRow(i, row.data());
    out.emplace_back(row);
  }
  return out;
}

inline Rows RowsOf(TLongMatrix& a) {
  Rows out;
  for (auto& r : Items(a)) out.push_back(r.value_or(std::vector<std::int32_t>{}));
  return out;
}

// Everything observable about a matrix: shape, capacities, items, nil rows.
struct Snapshot {
  std::int16_t M, N, MLimit, NLimit, MDelta, NDelta;
  std::vector<std::optional<std::vector<std::int32_t>>> items;
  bool operator==(const Snapshot&) const = default;
};

inline Snapshot Snap(TLongMatrix& a) {
  return {a.GetM(), a.GetN(), a.GetMLimit(), a.GetNLimit(), a.GetMDelta(), a.GetNDelta(), Items(a)};
}

inline std::ostream& operator<<(std::ostream& os, const Snapshot& s) {
  os << "M=" << s.M << " N=" << s.N << " MLimit=" << s.MLimit << " NLimit=" << s.NLimit << " rows:";
  for (const auto& r : s.items) {
    os << " (";
    if (!r) os << "nil";
    else
      for (std::int32_t v : *r) os << v << ",";
    os << ")";
  }
  return os;
}

inline std::string TempPath(const std::string& name) {
  return testing::TempDir() + "containers_" + name + "_" + std::to_string(::getpid());
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs <write> on a fresh text file and returns the bytes written.
template <class Fn>
std::string Written(const std::string& name, Fn write) {
  std::string path = TempPath(name);
  {
    TText f;
    EXPECT_EQ(f.Rewrite(path), 0);
    write(f);
    f.Close();
  }
  std::string bytes = ReadAll(path);
  ::unlink(path.c_str());
  return bytes;
}

using ::StringSource;

}  // namespace testutil
