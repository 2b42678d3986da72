// The threshold functions of a grid that agree with every answer so far,
// counted, drawn and listed without a list of them.
//
// A function that is not constant is a pair (p, p + d) with d primitive
// (core/GridDirections.h): value 0 at t when cross(d, t - p) > 0, or when
// cross(d, t - p) = 0 and dot(d, t - p) <= 0. An answer at t != p keeps the
// directions d of one half-turn: [angle(p - t), angle(t - p)) for the value 0,
// [angle(t - p), angle(p - t)) for the value 1; the value 1 at p itself keeps
// none. The half-turns of all answers meet in one arc, so each p keeps an arc
// of the sorted directions, and its functions are counted by the prefix
// tables of the directions. Points p whose arc holds no direction on the grid
// never get one again and leave the list of live points.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/GridDirections.h"

// A threshold function as value 0 where A x + B y <= C.
struct TLine {
  std::int64_t A = 0, B = 0, C = 0;
  bool ValueZero(std::int64_t X, std::int64_t Y) const { return A * X + B * Y <= C; }
};

// Adds W over the points of value 0 of F, row by row, to the difference array
// Diff of a K1 x K2 grid (K1 + 1 items per row: the running sum of a row
// gives each point's total).
void AddValueZeroRows(const TLine& F, std::int64_t W, std::int32_t K1, std::int32_t K2,
                      std::vector<std::int64_t>& Diff);

// The deterministic generator of the samples: splitmix64.
class TSplitMix {
 public:
  explicit TSplitMix(std::uint64_t Seed) : s_(Seed) {}
  std::uint64_t Next();
  // Uniform in [0, N), N >= 1 (rejection: no bias).
  std::uint64_t Below(std::uint64_t N);

 private:
  std::uint64_t s_;
};

class TVersionSpace {
 public:
  // Every function of the K1 x K2 grid (the directions' table of the grid is
  // shared with the other spaces of the same size).
  TVersionSpace(std::int32_t K1, std::int32_t K2);

  // Keeps the functions with the value 0 (Value true) or 1 at (X, Y).
  void Answer(std::int32_t X, std::int32_t Y, bool Value);
  // How many functions are left.
  std::int64_t Count() const { return total_; }
  // Every function left (Count of them), constant ones last.
  void Enumerate(std::vector<TLine>& Out) const;
  // N functions drawn uniformly from those left (with repetition).
  void Sample(TSplitMix& Random, std::int32_t N, std::vector<TLine>& Out) const;
  // The function of the pair (P, P + D).
  TLine PairFunction(std::int32_t PX, std::int32_t PY, TGridDirections::TDir D) const;

  std::int32_t K1() const { return k1_; }
  std::int32_t K2() const { return k2_; }
  const TGridDirections& Directions() const { return *dirs_; }

 private:
  struct TLive {
    std::int32_t P;           // x + K1 * y
    std::int32_t Start, Len;  // the arc of directions
    std::int32_t Count;       // of its directions, those on the grid
  };
  void Recount();

  std::int32_t k1_, k2_;
  std::shared_ptr<const TGridDirections> dirs_;
  std::vector<TLive> live_;
  bool allZero_ = true;  // the constant functions
  bool allOne_ = true;
  std::int64_t total_ = 0;
};
