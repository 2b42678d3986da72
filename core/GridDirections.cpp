#include "core/GridDirections.h"

#include <algorithm>
#include <mutex>
#include <numeric>

namespace {
// 0 for the directions of angle [0, pi), 1 for [pi, 2 pi).
int Half(TGridDirections::TDir D) { return D.Y > 0 || (D.Y == 0 && D.X > 0) ? 0 : 1; }

bool AngleLess(TGridDirections::TDir A, TGridDirections::TDir B) {
  const int ha = Half(A);
  const int hb = Half(B);
  if (ha != hb) return ha < hb;
  return std::int32_t{A.X} * B.Y - std::int32_t{A.Y} * B.X > 0;
}

int QuadrantOf(TGridDirections::TDir D) {
  if (D.X > 0 && D.Y >= 0) return 0;
  if (D.X <= 0 && D.Y > 0) return 1;
  if (D.X < 0 && D.Y <= 0) return 2;
  return 3;
}
}  // namespace

TGridDirections::TGridDirections(std::int32_t K1, std::int32_t K2) : k1_(K1), k2_(K2) {
  for (std::int32_t y = -(K2 - 1); y <= K2 - 1; ++y) {
    for (std::int32_t x = -(K1 - 1); x <= K1 - 1; ++x) {
      if (std::gcd(x, y) == 1) dirs_.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
    }
  }
  std::sort(dirs_.begin(), dirs_.end(), AngleLess);
  const std::int32_t w = 2 * K1 - 1;
  index_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(2 * K2 - 1), -1);
  auto cell = [&](std::int32_t x, std::int32_t y) -> std::int32_t& {
    return index_[static_cast<std::size_t>((y + K2 - 1) * w + (x + K1 - 1))];
  };
  for (std::int32_t i = 0; i < Size(); ++i) cell(dirs_[static_cast<std::size_t>(i)].X, dirs_[static_cast<std::size_t>(i)].Y) = i;
  for (std::int32_t y = -(K2 - 1); y <= K2 - 1; ++y) {
    for (std::int32_t x = -(K1 - 1); x <= K1 - 1; ++x) {
      const std::int32_t g = std::gcd(x, y);
      if (g > 1) cell(x, y) = cell(x / g, y / g);
    }
  }
  start_[4] = Size();
  for (int q = 3; q >= 0; --q) {
    start_[q] = start_[q + 1];
    while (start_[q] > 0 && QuadrantOf(dirs_[static_cast<std::size_t>(start_[q] - 1)]) == q) --start_[q];
  }
  for (int q = 0; q < 4; ++q) {
    const std::int32_t nq = start_[q + 1] - start_[q];
    gx_[q].assign(static_cast<std::size_t>(nq + 1) * static_cast<std::size_t>(K1), 0);
    gy_[q].assign(static_cast<std::size_t>(nq + 1) * static_cast<std::size_t>(K2), 0);
    // Stored by bound, then by index: a search along the indexes for one bound
    // reads neighbouring items.
    const auto stride = static_cast<std::size_t>(nq + 1);
    for (std::int32_t k = 0; k < nq; ++k) {
      const TDir d = dirs_[static_cast<std::size_t>(start_[q] + k)];
      const std::int32_t ax = std::abs(std::int32_t{d.X});
      const std::int32_t ay = std::abs(std::int32_t{d.Y});
      for (std::int32_t a = 0; a < K1; ++a) {
        const std::size_t at = static_cast<std::size_t>(a) * stride + static_cast<std::size_t>(k);
        gx_[q][at + 1] = static_cast<std::uint16_t>(gx_[q][at] + (ax <= a ? 1 : 0));
      }
      for (std::int32_t b = 0; b < K2; ++b) {
        const std::size_t at = static_cast<std::size_t>(b) * stride + static_cast<std::size_t>(k);
        gy_[q][at + 1] = static_cast<std::uint16_t>(gy_[q][at] + (ay <= b ? 1 : 0));
      }
    }
  }
}

std::shared_ptr<const TGridDirections> TGridDirections::ForGrid(std::int32_t K1, std::int32_t K2) {
  // The last grid's table: a program deciphers on one grid after another.
  static std::mutex guard;
  static std::shared_ptr<const TGridDirections> last;
  const std::lock_guard<std::mutex> lock(guard);
  if (!last || last->K1() != K1 || last->K2() != K2) {
    last.reset();
    last = std::make_shared<const TGridDirections>(K1, K2);
  }
  return last;
}

std::size_t TGridDirections::Bytes() const {
  std::size_t b = dirs_.size() * sizeof(TDir) + index_.size() * sizeof(std::int32_t);
  for (int q = 0; q < 4; ++q) b += (gx_[q].size() + gy_[q].size()) * sizeof(std::uint16_t);
  return b;
}

int TGridDirections::Pieces(std::int32_t Start, std::int32_t Len, TPiece* Out) const {
  int m = 0;
  std::int32_t pos = Start;
  std::int32_t left = Len;
  while (left > 0) {
    if (pos >= Size()) pos -= Size();
    int q = 0;
    while (start_[q + 1] <= pos) ++q;
    const std::int32_t take = std::min(left, start_[q + 1] - pos);
    Out[m++] = {q, pos - start_[q], pos - start_[q] + take};
    pos += take;
    left -= take;
  }
  return m;
}

void TGridDirections::Bounds(std::int32_t PX, std::int32_t PY, std::int32_t Q, std::int32_t& A,
                             std::int32_t& B) const {
  A = (Q == 0 || Q == 3) ? k1_ - 1 - PX : PX;
  B = (Q == 0 || Q == 1) ? k2_ - 1 - PY : PY;
}

std::int32_t TGridDirections::Corner(std::int32_t Q, std::int32_t A, std::int32_t B) const {
  const std::int32_t x = (Q == 0 || Q == 3) ? A : -A;
  const std::int32_t y = (Q == 0 || Q == 1) ? B : -B;
  const std::int32_t rel = IndexOf(x, y) - start_[Q];
  return Q % 2 == 0 ? rel + 1 : rel;
}

std::int32_t TGridDirections::Prefix(std::int32_t Q, bool Y, std::int32_t K, std::int32_t A) const {
  const std::vector<std::uint16_t>& g = Y ? gy_[Q] : gx_[Q];
  const auto stride = static_cast<std::size_t>(start_[Q + 1] - start_[Q] + 1);
  return g[static_cast<std::size_t>(A) * stride + static_cast<std::size_t>(K)];
}

std::int32_t TGridDirections::CountPiece(const TPiece& P, std::int32_t A, std::int32_t B) const {
  if (A == 0 || B == 0) {
    // Only an axis direction, the first of its quadrant, can stay on the grid.
    const bool axis = P.Q % 2 == 1 ? (A == 0 && B >= 1) : (B == 0 && A >= 1);
    return axis && P.K1 == 0 && P.K2 > 0 ? 1 : 0;
  }
  const std::int32_t c = Corner(P.Q, A, B);
  // Q 0, 2: [0, c) bounded by A, [c, n) by B; Q 1, 3: [0, c) by B, [c, n) by A.
  const bool firstY = P.Q % 2 == 1;
  std::int32_t n = 0;
  const std::int32_t e1 = std::min(P.K2, c);
  if (P.K1 < e1) n += Prefix(P.Q, firstY, e1, firstY ? B : A) - Prefix(P.Q, firstY, P.K1, firstY ? B : A);
  const std::int32_t s2 = std::max(P.K1, c);
  if (s2 < P.K2) n += Prefix(P.Q, !firstY, P.K2, firstY ? A : B) - Prefix(P.Q, !firstY, s2, firstY ? A : B);
  return n;
}

std::int32_t TGridDirections::SelectIn(std::int32_t Q, bool Y, std::int32_t K1, std::int32_t K2, std::int32_t A,
                                       std::int32_t R) const {
  // The smallest k in [K1, K2) with more than R of them in [K1, k + 1).
  const std::int32_t base = Prefix(Q, Y, K1, A);
  std::int32_t lo = K1;
  std::int32_t hi = K2 - 1;
  while (lo < hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    if (Prefix(Q, Y, mid + 1, A) - base > R) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return start_[Q] + lo;
}

std::int32_t TGridDirections::SelectPiece(const TPiece& P, std::int32_t A, std::int32_t B, std::int32_t R) const {
  if (A == 0 || B == 0) return start_[P.Q];
  const std::int32_t c = Corner(P.Q, A, B);
  const bool firstY = P.Q % 2 == 1;
  const std::int32_t e1 = std::min(P.K2, c);
  if (P.K1 < e1) {
    const std::int32_t n1 = Prefix(P.Q, firstY, e1, firstY ? B : A) - Prefix(P.Q, firstY, P.K1, firstY ? B : A);
    if (R < n1) return SelectIn(P.Q, firstY, P.K1, e1, firstY ? B : A, R);
    R -= n1;
  }
  return SelectIn(P.Q, !firstY, std::max(P.K1, c), P.K2, firstY ? A : B, R);
}

std::int32_t TGridDirections::Count(std::int32_t PX, std::int32_t PY, std::int32_t Start, std::int32_t Len) const {
  TPiece pieces[6];
  const int m = Pieces(Start, Len, pieces);
  std::int32_t n = 0;
  for (int i = 0; i < m; ++i) {
    std::int32_t a = 0, b = 0;
    Bounds(PX, PY, pieces[i].Q, a, b);
    n += CountPiece(pieces[i], a, b);
  }
  return n;
}

std::int32_t TGridDirections::Select(std::int32_t PX, std::int32_t PY, std::int32_t Start, std::int32_t Len,
                                     std::int32_t R) const {
  TPiece pieces[6];
  const int m = Pieces(Start, Len, pieces);
  for (int i = 0; i < m; ++i) {
    std::int32_t a = 0, b = 0;
    Bounds(PX, PY, pieces[i].Q, a, b);
    const std::int32_t n = CountPiece(pieces[i], a, b);
    if (R < n) return SelectPiece(pieces[i], a, b, R);
    R -= n;
  }
  return -1;
}
