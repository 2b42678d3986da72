#include "tests/e2e/Reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {
const std::string kFunction = "\x94\xe3\xad\xaa\xe6\xa8\xef: ";                    // "Функция: "
const std::string kQuestions = "\x97\xa8\xe1\xab\xae \xa2\xae\xaf\xe0\xae\xe1\xae\xa2: ";  // "Число вопросов: "
const std::string kExact = "\x88\xa7 \xad\xa8\xe5 `\xe2\xae\xe7\xad\xeb\xe5': ";      // "Из них `точных': "
const std::string kRule(25, '\xc4');
const std::string kHeader = "      x      y     f(x,y)";

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find("\r\n", pos);
    if (end == std::string::npos) {
      out.push_back(bytes.substr(pos));
      break;
    }
    out.push_back(bytes.substr(pos, end - pos));
    pos = end + 2;
  }
  return out;
}

bool StartsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

}  // namespace

std::vector<std::size_t> ReportEnds(const std::string& Bytes) {
  std::vector<std::size_t> ends;
  for (std::size_t pos = Bytes.find(kFunction, 2); pos != std::string::npos; pos = Bytes.find(kFunction, pos + 1)) {
    if (Bytes.compare(pos - 2, 2, "\r\n") == 0) ends.push_back(pos);
  }
  if (!Bytes.empty()) ends.push_back(Bytes.size());
  return ends;
}

namespace {

// floor(a / b) for b != 0
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// The y range [lo, hi] (clipped to 0 .. K2 - 1; lo > hi when empty) where
// A x + B y <= C in column x.
std::pair<std::int64_t, std::int64_t> Column(std::int64_t K2, std::int64_t A, std::int64_t B, std::int64_t C,
                                             std::int64_t x) {
  std::int64_t lo = 0, hi = K2 - 1;
  std::int64_t r = C - A * x;  // B y <= r
  if (B == 0) {
    if (r < 0) return {1, 0};
  } else if (B > 0) {
    hi = std::min(hi, FloorDiv(r, B));
  } else {
    lo = std::max(lo, -FloorDiv(r, -B));  // y >= ceil(r / B) = -floor(r / -B)
  }
  if (lo > hi) return {1, 0};
  return {lo, hi};
}
}  // namespace

std::vector<TParsedReport> ParseReports(const std::string& Bytes) {
  std::vector<TParsedReport> out;
  std::vector<std::string> lines = Lines(Bytes);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!StartsWith(lines[i], kFunction)) continue;
    TParsedReport r;
    std::string f = lines[i].substr(kFunction.size());
    long long a, b, c;
    char sign[4] = {};
    if (std::sscanf(f.c_str(), "%lldx +%lldy %1c %lld", &a, &b, sign, &c) != 4 ||
        static_cast<unsigned char>(sign[0]) != 0xF3) {
      ADD_FAILURE() << "bad function line: " << f;
      return out;
    }
    r.A = a, r.B = b, r.C = c;
    if (i + 5 >= lines.size() || !StartsWith(lines[i + 1], kQuestions) || !StartsWith(lines[i + 2], kExact) ||
        lines[i + 3] != kRule || lines[i + 4] != kHeader || lines[i + 5] != kRule) {
      ADD_FAILURE() << "bad report head after line " << i;
      return out;
    }
    r.Total = std::stoi(lines[i + 1].substr(kQuestions.size()));
    r.Target = std::stoi(lines[i + 2].substr(kExact.size()));
    std::size_t j = i + 6;
    for (; j < lines.size() && !StartsWith(lines[j], kFunction); ++j) {
      const std::string& row = lines[j];
      if (row.size() != 21 && !(row.size() > 21)) break;  // not a table row
      std::istringstream in(row);
      std::array<std::int64_t, 3> v{};
      if (!(in >> v[0] >> v[1] >> v[2])) break;
      r.Rows.push_back(v);
    }
    i = j - 1;
    out.push_back(r);
  }
  return out;
}

int ThresholdValue(std::int64_t A, std::int64_t B, std::int64_t C, std::int64_t x, std::int64_t y) {
  return A * x + B * y <= C ? 0 : 1;
}

bool SameOnGrid(std::int64_t K1, std::int64_t K2, std::int64_t A1, std::int64_t B1, std::int64_t C1,
                std::int64_t A2, std::int64_t B2, std::int64_t C2) {
  for (std::int64_t x = 0; x < K1; ++x) {
    auto p = Column(K2, A1, B1, C1, x);
    auto q = Column(K2, A2, B2, C2, x);
    bool pe = p.first > p.second, qe = q.first > q.second;
    if (pe != qe || (!pe && p != q)) return false;
  }
  return true;
}
