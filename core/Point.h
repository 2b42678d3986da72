// Lattice points and integer vectors of the deciphering core.
//
// All arithmetic is exact 32-bit signed arithmetic: every product and every
// sum or difference is checked on its own, in the order the operations below
// state, and an overflow stops the program with run-time error 215.
#pragma once

#include <array>
#include <cstdint>

// A lattice point or an integer vector. Arguments are taken by value, so the
// point being changed may also be one of the arguments.
struct TPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;

  // X := NewX, Y := NewY.
  void Assign(std::int32_t NewX, std::int32_t NewY);
  // The vector EndPoint - StartPoint, computed as Plus(EndPoint, StartPoint, -1).
  void AssignVector(TPoint StartPoint, TPoint EndPoint);
  // FirstPoint + Alpha * SecondPoint: Alpha * SecondPoint.X, then the sum for X
  // (stored), then Alpha * SecondPoint.Y and the sum for Y. On an overflow in Y
  // the point keeps its new X.
  void Plus(TPoint FirstPoint, TPoint SecondPoint, std::int32_t Alpha);
  // Both coordinates times Alpha; X is stored before Y is computed.
  void Mult(std::int32_t Alpha);
  // Both coordinates divided by Alpha, truncated towards zero; Alpha = 0 stops
  // the program with 200.
  void Division(std::int32_t Alpha);
};

// One row of a 4-column TLongMatrix: four consecutive 32-bit integers.
using TVector4 = std::array<std::int32_t, 4>;

bool IsEqual(TPoint A, TPoint B);
// A.X * B.X + A.Y * B.Y (X product, Y product, then the sum).
std::int32_t Product(TPoint A, TPoint B);
// Squared Euclidean distance: Product of B - A with itself.
std::int32_t Distance(TPoint A, TPoint B);
// A.X * B.Y - A.Y * B.X (first product, second product, then the difference).
std::int32_t Det(TPoint A, TPoint B);
// Vector := (A1, A2, A3, A4).
void VectorAssign(TVector4& Vector, std::int32_t A1, std::int32_t A2, std::int32_t A3,
                  std::int32_t A4);
