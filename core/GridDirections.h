// The primitive directions of a grid, sorted by angle, with the tables that
// count and pick those that stay on the grid from a given point.
//
// A threshold function of a K1 x K2 grid that is not constant is the same as
// one ordered pair (p, q) of grid points with d = q - p primitive (gcd of its
// components 1): the line through p and q, turned slightly about the midpoint
// of p and q, has p on its side of value 0 and q on the other; the points of
// the line before the midpoint take p's value and those after it q's. Turning
// a separating line until it meets grid points on both sides gives the pair,
// and the pair gives the line back, so the grid has 2 + (number of such
// pairs) threshold functions (2 x 2: 2 + 12 = 14).
//
// For a fixed p the directions d are those of the list below that keep p + d
// on the grid. Sorted by angle from (1, 0) counter-clockwise, the list falls
// into four quadrants; inside a quadrant the grid's box bounds |dx| <= a and
// |dy| <= b, and the directions before the corner (a, b) are bounded by a
// alone, those after it by b alone. So the count of the directions of an
// index range that stay on the grid is two differences of prefix counts:
// GX[k][a] (of the first k directions of the quadrant, those with |dx| <= a)
// and GY[k][b].
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TGridDirections {
 public:
  struct TDir {
    std::int16_t X, Y;
  };

  // The list and the tables of a K1 x K2 grid (both at least 1). Memory: 2
  // bytes times (K1 + K2) per direction, about 2.4 * K1 * K2 directions (a
  // 100 x 100 grid: 24,008 directions, 9.6 MB).
  TGridDirections(std::int32_t K1, std::int32_t K2);
  // One table per grid size, kept for the next task of the same size.
  static std::shared_ptr<const TGridDirections> ForGrid(std::int32_t K1, std::int32_t K2);

  std::int32_t K1() const { return k1_; }
  std::int32_t K2() const { return k2_; }
  // The number of directions (even: the list holds -d with d, n/2 further on).
  std::int32_t Size() const { return static_cast<std::int32_t>(dirs_.size()); }
  TDir At(std::int32_t I) const { return dirs_[static_cast<std::size_t>(I)]; }
  // The index of the direction of the non-zero vector (X, Y), |X| < K1 and
  // |Y| < K2 (the vector need not be primitive).
  std::int32_t IndexOf(std::int32_t X, std::int32_t Y) const {
    return index_[static_cast<std::size_t>((Y + k2_ - 1) * (2 * k1_ - 1) + (X + k1_ - 1))];
  }
  // The number of directions d of the cyclic index range [Start, Start + Len)
  // (mod Size, 0 <= Len <= Size) with (PX, PY) + d on the grid.
  std::int32_t Count(std::int32_t PX, std::int32_t PY, std::int32_t Start, std::int32_t Len) const;
  // The R-th of them (0 <= R < Count), as an index of the list.
  std::int32_t Select(std::int32_t PX, std::int32_t PY, std::int32_t Start, std::int32_t Len, std::int32_t R) const;
  // The bytes of the list and tables.
  std::size_t Bytes() const;

 private:
  struct TPiece {
    std::int32_t Q, K1, K2;  // quadrant and the range [K1, K2) of its indexes
  };
  // Splits the cyclic range into pieces inside one quadrant each; returns their number (<= 5).
  int Pieces(std::int32_t Start, std::int32_t Len, TPiece* Out) const;
  // The bounds of |dx| and |dy| from (PX, PY) in quadrant Q.
  void Bounds(std::int32_t PX, std::int32_t PY, std::int32_t Q, std::int32_t& A, std::int32_t& B) const;
  // The relative index in quadrant Q where the directions bounded by |dy| <= B
  // begin (Q 0 and 2) or end (Q 1 and 3); A, B > 0.
  std::int32_t Corner(std::int32_t Q, std::int32_t A, std::int32_t B) const;
  std::int32_t CountPiece(const TPiece& P, std::int32_t A, std::int32_t B) const;
  std::int32_t SelectPiece(const TPiece& P, std::int32_t A, std::int32_t B, std::int32_t R) const;
  // Directions of [K1, K2) of quadrant Q with |dx| <= A (Y false) or |dy| <= A (Y true).
  std::int32_t Prefix(std::int32_t Q, bool Y, std::int32_t K, std::int32_t A) const;
  std::int32_t SelectIn(std::int32_t Q, bool Y, std::int32_t K1, std::int32_t K2, std::int32_t A, std::int32_t R) const;

  std::int32_t k1_, k2_;
  std::vector<TDir> dirs_;
  std::vector<std::int32_t> index_;     // (2 K1 - 1) x (2 K2 - 1): the direction of each vector
  std::int32_t start_[5] = {};          // first index of each quadrant; start_[4] = Size
  std::vector<std::uint16_t> gx_[4];    // K1 x (n_q + 1): GX[k][a] at a (n_q + 1) + k
  std::vector<std::uint16_t> gy_[4];    // K2 x (n_q + 1)
};
