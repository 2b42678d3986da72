#include "core/Point.h"

#include "platform/RunError.h"

void TPoint::Assign(std::int32_t NewX, std::int32_t NewY) {
  X = NewX;
  Y = NewY;
}

void TPoint::AssignVector(TPoint StartPoint, TPoint EndPoint) { Plus(EndPoint, StartPoint, -1); }

void TPoint::Plus(TPoint FirstPoint, TPoint SecondPoint, std::int32_t Alpha) {
  X = CheckedAdd(FirstPoint.X, CheckedMul(Alpha, SecondPoint.X));
  Y = CheckedAdd(FirstPoint.Y, CheckedMul(Alpha, SecondPoint.Y));
}

void TPoint::Mult(std::int32_t Alpha) {
  X = CheckedMul(X, Alpha);
  Y = CheckedMul(Y, Alpha);
}

void TPoint::Division(std::int32_t Alpha) {
  X = CheckedDiv(X, Alpha);
  Y = CheckedDiv(Y, Alpha);
}

bool IsEqual(TPoint A, TPoint B) { return A.X == B.X && A.Y == B.Y; }

std::int32_t Product(TPoint A, TPoint B) {
  const std::int32_t xx = CheckedMul(A.X, B.X);
  const std::int32_t yy = CheckedMul(A.Y, B.Y);
  return CheckedAdd(xx, yy);
}

std::int32_t Distance(TPoint A, TPoint B) {
  TPoint d;
  d.AssignVector(A, B);
  return Product(d, d);
}

std::int32_t Det(TPoint A, TPoint B) {
  const std::int32_t first = CheckedMul(A.X, B.Y);
  const std::int32_t second = CheckedMul(A.Y, B.X);
  return CheckedSub(first, second);
}

void VectorAssign(TVector4& Vector, std::int32_t A1, std::int32_t A2, std::int32_t A3,
                  std::int32_t A4) {
  Vector = {A1, A2, A3, A4};
}
