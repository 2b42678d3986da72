// The text forms of the integer matrix: the free-format reader and
// writer, the fixed-width printer and the boxed three-matrix table.
#include "containers/LongMatrix.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "numbers/NumText.h"
#include "platform/RunError.h"
#include "platform/TextFile.h"

PROBE_NUM_BEGIN

TStatus TLongMatrix::FromFile(TTextIn& F) {
  int error = 0;
  for (std::int16_t i = 1; i <= M; ++i) {
    for (std::int16_t j = 1; j <= N; ++j) {
      std::int32_t v = 0;
      if (error == 0) {
        error = F.ReadLong(v);
        if (error != 0) v = 0;
      }
      Put(i, j, v);
    }
  }
  return error == 0 ? 1 : -1;
}

void TLongMatrix::ToFile(TText& F) const {
  for (std::int16_t i = 1; i <= M; ++i) {
    std::string line;
    for (std::int16_t j = 1; j <= N; ++j) {
      line += Long2Str(Get(i, j), 0);
      line += "  ";
    }
    F.WriteLn(line);
  }
}

namespace {
// v right-aligned in a field of width characters (in full when longer).
void AppendField(std::string& out, TNum v, int width) {
  std::string s = Long2Str(v, 0);
  if (static_cast<int>(s.size()) < width) out.append(static_cast<std::size_t>(width) - s.size(), ' ');
  out += s;
}
}  // namespace

void TLongMatrix::Print(TText& F, std::uint8_t Format) const {
  for (std::int16_t i = 1; i <= M; ++i) {
    std::string line;
    for (std::int16_t j = 1; j <= N; ++j) AppendField(line, Get(i, j), Format);
    F.WriteLn(line);
  }
}

namespace {
// 0 for a matrix without items, else one more than the widest item's text.
int MaxFormat(const TLongMatrix& X) {
  int w = 0;
  for (std::int16_t i = 1; i <= X.GetM(); ++i)
    for (std::int16_t j = 1; j <= X.GetN(); ++j) {
      int len = static_cast<int>(Long2Str(X.Get(i, j), 0).size()) + 1;
      if (len > w) w = len;
    }
  return w;
}
}  // namespace

TStatus Print3LongMatrix(TText& F, const TLongMatrix* A, const TLongMatrix* B, const TLongMatrix* C) {
  if (!A || !B || !C) RunError(rt::kNullObject, "Print3LongMatrix of a null matrix");
  const int w = std::max({MaxFormat(*A), MaxFormat(*B), MaxFormat(*C)});
  const std::size_t left = static_cast<std::size_t>(B->GetN()) * static_cast<std::size_t>(w);
  const std::size_t right = static_cast<std::size_t>(A->GetM()) * static_cast<std::size_t>(w);
  const std::string bar_left(left + 1, '\xC4');
  const std::string bar_right(right + 1, '\xC4');
  const std::string indent = "  " + std::string(left, ' ') + " ";

  F.TryWriteLn(indent + "\xDA" + bar_right + "\xBF");
  for (std::int16_t i = 1; i <= A->GetN(); ++i) {
    std::string line = indent + "\xB3";
    for (std::int16_t j = 1; j <= A->GetM(); ++j) AppendField(line, A->Get(j, i), w);
    F.TryWriteLn(line + " \xB3");
  }
  F.TryWriteLn(" \xDA" + bar_left + "\xC5" + bar_right + "\xB4");
  for (std::int16_t i = 1; i <= B->GetM(); ++i) {
    std::string line = " \xB3";
    for (std::int16_t j = 1; j <= B->GetN(); ++j) AppendField(line, B->Get(i, j), w);
    line += " \xB3";
    for (std::int16_t j = 1; j <= C->GetM(); ++j) AppendField(line, C->Get(j, i), w);
    F.TryWriteLn(line + " \xB3");
  }
  F.TryWriteLn(" \xC0" + bar_left + "\xC1" + bar_right + "\xD9");
  return F.IOResult() == 0 ? 1 : -1;
}

PROBE_NUM_END
