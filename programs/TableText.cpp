#include "programs/TableText.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

using TCells = std::vector<std::string>;

std::vector<std::string_view> Lines(std::string_view Text) {
  std::vector<std::string_view> out;
  while (!Text.empty()) {
    const std::size_t end = Text.find('\n');
    std::string_view line = Text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    if (end == std::string_view::npos) break;
    Text.remove_prefix(end + 1);
  }
  return out;
}

TCells SplitCsv(std::string_view Line) {
  TCells cells;
  std::string cell;
  bool quoted = false;
  for (std::size_t i = 0; i < Line.size(); ++i) {
    const char c = Line[i];
    if (quoted && c == '"' && i + 1 < Line.size() && Line[i + 1] == '"') {
      cell += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      cells.push_back(cell);
      cell.clear();
    } else {
      cell += c;
    }
  }
  cells.push_back(cell);
  return cells;
}

// A flat JSON object of numbers, strings, true/false and null: its keys and
// values in order, or nothing when the line is no such object.
class TJsonLine {
 public:
  explicit TJsonLine(std::string_view Line) : s_(Line) {}
  bool Read(TCells& Keys, TCells& Values) {
    Space();
    if (!Take('{')) return false;
    Space();
    if (Take('}')) return true;
    for (;;) {
      std::string key, value;
      Space();
      if (!String(key)) return false;
      Space();
      if (!Take(':')) return false;
      Space();
      if (!Value(value)) return false;
      Keys.push_back(key);
      Values.push_back(value);
      Space();
      if (Take('}')) break;
      if (!Take(',')) return false;
    }
    Space();
    return i_ == s_.size();
  }

 private:
  void Space() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }
  bool Take(char C) {
    if (i_ < s_.size() && s_[i_] == C) {
      ++i_;
      return true;
    }
    return false;
  }
  bool String(std::string& Out) {
    if (!Take('"')) return false;
    while (i_ < s_.size() && s_[i_] != '"') {
      if (s_[i_] == '\\' && i_ + 1 < s_.size()) ++i_;  // an escaped character as itself
      Out += s_[i_++];
    }
    return Take('"');
  }
  bool Value(std::string& Out) {
    if (i_ < s_.size() && s_[i_] == '"') return String(Out);
    const std::size_t start = i_;
    while (i_ < s_.size() && s_[i_] != ',' && s_[i_] != '}' && !std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
    Out = std::string(s_.substr(start, i_ - start));
    if (Out == "null") Out.clear();
    return i_ > start;
  }
  std::string_view s_;
  std::size_t i_ = 0;
};

std::string Aligned(const std::vector<TCells>& Rows) {
  std::vector<std::size_t> width;
  for (const TCells& row : Rows) {
    if (width.size() < row.size()) width.resize(row.size(), 1);
    for (std::size_t i = 0; i < row.size(); ++i) width[i] = std::max(width[i], std::max<std::size_t>(row[i].size(), 1));
  }
  std::string out;
  for (const TCells& row : Rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      const std::string cell = row[i].empty() ? "-" : row[i];
      if (i > 0) line += "  ";
      line += std::string(width[i] - cell.size(), ' ') + cell;
    }
    out += line + "\n";
  }
  return out;
}

// --- the report's table ---

constexpr std::size_t kField = 7;  // the table's field width
constexpr std::string_view kTableHeader = "      x      y     f(x,y)";

bool IsTableRow(std::string_view Line) {
  return Line.size() >= 2 * kField + 1 &&
         std::all_of(Line.begin(), Line.end(), [](char c) { return c == ' ' || c == '-' || std::isdigit(static_cast<unsigned char>(c)); });
}

// A field's text as it would be written: right-aligned in 7, or in full.
std::string Field(std::string_view Number) {
  return Number.size() >= kField ? std::string(Number) : std::string(kField - Number.size(), ' ') + std::string(Number);
}

bool IsNumber(std::string_view T) {
  if (!T.empty() && T[0] == '-') T.remove_prefix(1);
  if (T.empty() || (T.size() > 1 && T[0] == '0')) return false;
  return std::all_of(T.begin(), T.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::string_view Trim(std::string_view T) {
  while (!T.empty() && T.front() == ' ') T.remove_prefix(1);
  return T;
}

// Every split of a table line into x, y and the value whose fields, written
// again, give the line.
std::vector<TCells> Readings(std::string_view Line) {
  std::vector<TCells> out;
  if (Line.size() < kField) return out;
  const std::string_view value = Trim(Line.substr(Line.size() - kField));
  if (value != "0" && value != "1") return out;
  const std::string_view xy = Line.substr(0, Line.size() - kField);
  for (std::size_t cut = 1; cut < xy.size(); ++cut) {
    const std::string_view x = Trim(xy.substr(0, cut)), y = Trim(xy.substr(cut));
    if (!IsNumber(x) || !IsNumber(y)) continue;
    if (Field(x) + Field(y) == xy) out.push_back({std::string(x), std::string(y), std::string(value)});
  }
  return out;
}

long double AsNumber(const std::string& T) { return std::strtold(T.c_str(), nullptr); }

// The rows of one table (its lines from <First> on), in columns.
std::string TableInColumns(const std::vector<std::string_view>& Rows) {
  std::vector<std::vector<TCells>> readings;
  long double maxX = -1, maxY = -1;
  for (const std::string_view row : Rows) {
    readings.push_back(Readings(row));
    if (readings.back().size() == 1) {
      maxX = std::max(maxX, AsNumber(readings.back()[0][0]));
      maxY = std::max(maxY, AsNumber(readings.back()[0][1]));
    }
  }
  // The rows read, aligned together; a row left as it is keeps its place.
  std::vector<TCells> cells = {{"x", "y", "f(x,y)"}};
  std::vector<std::string> unread(Rows.size() + 1);  // by row, from 1: the line as written, or ""
  for (std::size_t i = 0; i < Rows.size(); ++i) {
    std::vector<TCells> fit;
    for (const TCells& r : readings[i]) {
      if (readings[i].size() == 1 || (AsNumber(r[0]) <= maxX && AsNumber(r[1]) <= maxY)) fit.push_back(r);
    }
    if (fit.size() == 1) {
      cells.push_back(fit[0]);
    } else {
      unread[i + 1] = std::string(Rows[i]) + " (?)";
    }
  }
  const std::string table = Aligned(cells);
  const std::vector<std::string_view> aligned = Lines(table);
  std::string out = std::string(aligned[0]) + "\n";
  std::size_t next = 1;
  for (std::size_t i = 1; i < unread.size(); ++i) {
    out += unread[i].empty() ? std::string(aligned[next++]) : unread[i];
    out += '\n';
  }
  return out;
}

}  // namespace

bool LooksLikeResults(std::string_view Bytes) {
  return Bytes.substr(0, 7) == "record," || (!Bytes.empty() && Bytes[0] == '{');
}

std::string ResultsAsTable(std::string_view Bytes) {
  std::vector<TCells> rows;
  std::string out;
  const bool json = !Bytes.empty() && Bytes[0] == '{';
  for (const std::string_view line : Lines(Bytes)) {
    if (line.empty()) continue;
    if (!json) {
      rows.push_back(SplitCsv(line));
      continue;
    }
    TCells keys, values;
    if (!TJsonLine(line).Read(keys, values)) {
      rows.push_back({std::string(line)});
      continue;
    }
    if (rows.empty()) rows.push_back(keys);
    rows.push_back(values);
  }
  return Aligned(rows);
}

std::string ReportWithColumns(std::string_view Text) {
  const std::vector<std::string_view> lines = Lines(Text);
  std::string out;
  for (std::size_t i = 0; i < lines.size();) {
    // The header, the rule under it, then the rows.
    if (lines[i] != kTableHeader || i + 1 >= lines.size()) {
      out += std::string(lines[i++]) + "\n";
      continue;
    }
    std::size_t end = i + 2;
    while (end < lines.size() && IsTableRow(lines[end])) ++end;
    const std::string table = TableInColumns({lines.begin() + static_cast<std::ptrdiff_t>(i) + 2,
                                              lines.begin() + static_cast<std::ptrdiff_t>(end)});
    const std::size_t headerEnd = table.find('\n') + 1;
    out += table.substr(0, headerEnd) + std::string(lines[i + 1]) + "\n" + table.substr(headerEnd);
    i = end;
  }
  return out;
}
