#include "core/Alg3.h"

#include "numbers/GCD.h"
#include "platform/RunError.h"
#include "platform/Signals.h"

PROBE_NUM_BEGIN

void TAlg3::Dihotomia(TPoint StartPoint, TPoint EndPoint, TPoint& ResultStartPoint,
                      TPoint& ResultEndPoint) {
  TPoint V;
  V.AssignVector(StartPoint, EndPoint);
  const TNum Delta = LGcd(V.X, V.Y);
  V.Division(Delta);
  TNum TBegin = 0;
  TNum TEnd = Delta;
  while (CheckedSub(TEnd, TBegin) > 1) {
    // TBegin + TEnd may pass the 32-bit range only on segments longer than any
    // grid; it is checked like every sum.
    const TNum TMed = DivLow(CheckedAdd(TBegin, TEnd), 2);
    TPoint P;
    P.Plus(StartPoint, V, TMed);
    if (Appeal(P)) {
      TBegin = TMed;
    } else {
      TEnd = TMed;
    }
  }
  ResultStartPoint.Plus(StartPoint, V, TBegin);
  ResultEndPoint.Plus(StartPoint, V, TEnd);
}

void TAlg3::FindConer(TPoint R0, TPoint R1, TPoint U, TPoint V, TPoint& Coner) {
  TPoint LeftPart;
  LeftPart.AssignVector(R1, R0);  // R0 - R1
  const TNum Delta = Det(U, V);
  const TNum Delta2 = Det(V, LeftPart);
  const TNum T0 = CheckedDiv(Delta2, Delta);
  Coner.Plus(R0, U, T0);
}

void TAlg3::MakeItParallehedron(TPoint& R0, TPoint& R1, TPoint& R2, TPoint& R3, bool& AlgDone) {
  TPoint U, V;
  U.AssignVector(R0, R1);
  V.AssignVector(R3, R2);
  AlgDone = false;
  if (IsEqual(U, V)) return;
  TPoint Coner;
  FindConer(R0, R3, U, V, Coner);
  const TNum d0 = Distance(R0, Coner);
  const TNum d3 = Distance(R3, Coner);
  if (d0 > d3) {
    if (d0 < Distance(R1, Coner)) {
      R1.Plus(R0, V, 1);
    } else {
      R0.Plus(R1, V, -1);
    }
  } else if (d0 < d3) {
    if (d3 < Distance(R2, Coner)) {
      R2.Plus(R3, U, 1);
    } else {
      R3.Plus(R2, U, -1);
    }
  } else {
    AlgDone = true;
  }
}

void TAlg3::FirstStep(TPoint& R0, TPoint& R1, TPoint& R2, TPoint& R3, bool& AlgDone) {
  TPoint Point00, Point10, Point01, Point11;
  Point00.Assign(0, 0);
  Point10.Assign(CheckedSub(K1, 1), 0);
  Point01.Assign(0, CheckedSub(K2, 1));
  Point11.Assign(CheckedSub(K1, 1), CheckedSub(K2, 1));
  const bool F00 = Appeal(Point00);
  const bool F10 = Appeal(Point10);
  const bool F01 = Appeal(Point01);
  const bool F11 = Appeal(Point11);
  if ((F00 && F10 && F01 && F11) || (!F00 && !F10 && !F01 && !F11)) {
    AlgDone = true;
    return;
  }
  AlgDone = false;
  bool Flag = false;
  // bottom side: always the first pair
  if (F00 && !F10) {
    Dihotomia(Point00, Point10, R0, R1);
    Flag = true;
  } else if (F10 && !F00) {
    Dihotomia(Point10, Point00, R0, R1);
    Flag = true;
  }
  // left and top sides: the first pair while none is stored, else the second
  auto bySide = [&](TPoint TrueEnd, TPoint FalseEnd) {
    if (Flag) {
      Dihotomia(TrueEnd, FalseEnd, R3, R2);
    } else {
      Dihotomia(TrueEnd, FalseEnd, R0, R1);
    }
    Flag = true;
  };
  if (F00 && !F01) {
    bySide(Point00, Point01);
  } else if (F01 && !F00) {
    bySide(Point01, Point00);
  }
  if (F01 && !F11) {
    bySide(Point01, Point11);
  } else if (F11 && !F01) {
    bySide(Point11, Point01);
  }
  // right side: always the second pair
  if (F11 && !F10) {
    Dihotomia(Point11, Point10, R3, R2);
  } else if (F10 && !F11) {
    Dihotomia(Point10, Point11, R3, R2);
  }
  MakeItParallehedron(R0, R1, R2, R3, AlgDone);
}

void TAlg3::Parallehedron(TPoint& R0, TPoint& R1, TPoint& R2, TPoint& R3, bool& AlgDone) {
  TPoint U, V, W;
  U.AssignVector(R0, R1);
  FindSecondVectorInBasis(U, V);
  W.AssignVector(R0, R3);
  const std::int8_t Delta = Sign(Det(U, W));
  if (Delta == 0) {
    AlgDone = true;
    return;
  }
  V.Mult(Delta);
  TPoint R31;
  R31.Assign(CheckedMul(TNum{Delta}, Det(W, V)), CheckedMul(TNum{Delta}, Det(U, W)));
  const TNum k = DivUp(R31.X, R31.Y);
  TPoint FirstPoint;
  FirstPoint.Plus(R0, U, k);
  FirstPoint.Plus(FirstPoint, V, 1);
  TPoint WFirstPoint;
  WFirstPoint.AssignVector(R0, FirstPoint);
  if (Det(W, WFirstPoint) == 0) {
    AlgDone = true;
    return;
  }
  TPoint IntPoint, ExtPoint;
  Intersection(R1, R2, R0, WFirstPoint, IntPoint, ExtPoint);
  TPoint NR0, NR1, NR2, NR3;
  if (!IsEqual(IntPoint, FirstPoint)) {
    Dihotomia(R0, ExtPoint, NR0, NR1);
    WFirstPoint.Mult(-1);
    Intersection(R0, R3, R2, WFirstPoint, IntPoint, ExtPoint);
    Dihotomia(ExtPoint, R2, NR3, NR2);
  } else {
    WFirstPoint.AssignVector(R1, FirstPoint);
    Intersection(R0, R3, R1, WFirstPoint, IntPoint, ExtPoint);
    Dihotomia(ExtPoint, R1, NR0, NR1);
    WFirstPoint.Mult(-1);
    Intersection(R1, R2, R3, WFirstPoint, IntPoint, ExtPoint);
    Dihotomia(R3, ExtPoint, NR3, NR2);
  }
  R0 = NR0;
  R1 = NR1;
  R2 = NR2;
  R3 = NR3;
}

bool TAlg3::Run() {
  TPoint R0, R1, R2, R3;
  bool AlgDone = false;
  FirstStep(R0, R1, R2, R3, AlgDone);
  while (!AlgDone && !AlgTerminated) {
    CheckInterrupt();
    Parallehedron(R0, R1, R2, R3, AlgDone);
  }
  const bool result = !AlgTerminated;
  OnEnd();
  return result;
}

PROBE_NUM_END
