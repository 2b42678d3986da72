#include "core/Game.h"

#include "platform/RunError.h"

bool PointInMatrix(TPoint Point, const TLongMatrix* Matrix) {
  if (Matrix == nullptr) RunError(rt::kNullObject);
  for (std::int16_t I = 1; I <= Matrix->GetM(); ++I) {
    if (Matrix->Get(I, 1) == Point.X && Matrix->Get(I, 2) == Point.Y) return true;
  }
  return false;
}

TGame::TGame(std::int32_t X, std::int32_t Y, PABCOracle AnOracle, PThresholdFunction AF, PText F) {
  Init(X, Y, AnOracle, AF, F);
}

void TGame::Init(std::int32_t X, std::int32_t Y, PABCOracle AnOracle, PThresholdFunction AF,
                 PText F) {
  TDecipheringAlg::Init(X, Y, AnOracle, AF, F);
  TThresholdFunction FunctionAux;
  {
    TAlg3 silent;
    silent.Init(X, Y, AnOracle, &FunctionAux, nullptr);
    static_cast<void>(silent.Run());
    silent.Done();
  }
  TeachingSetLeft = 0;
  TeachingSet0 = NewLongMatrix(2);
  TeachingSet1 = NewLongMatrix(2);
  const TLongMatrix& cone = *FunctionAux.Cone;
  for (std::int16_t i = 1; i <= cone.GetM(); ++i) {
    const TConstLongRow r = cone.Row(i);
    std::int32_t p[2];
    TLongMatrix* target = nullptr;
    if (r[3] == 1 && r[4] == 0) {
      p[0] = CheckedNeg(r[1]);
      p[1] = CheckedNeg(r[2]);
      target = TeachingSet0.get();
    } else if (r[3] == -1 && r[4] == -1) {
      p[0] = r[1];
      p[1] = r[2];
      target = TeachingSet1.get();
    } else {
      continue;
    }
    static_cast<void>(target->InsTheRow(static_cast<std::int16_t>(target->GetM() + 1), p));
    TeachingSetLeft = CheckRangeU8(static_cast<std::int64_t>(TeachingSetLeft) + 1);
  }
  // FunctionAux frees the matrices of the silent run here.
}

void TGame::Done() {
  TeachingSet0.reset();
  TeachingSet1.reset();
  TDecipheringAlg::Done();
}

bool TGame::Run() {
  while (TeachingSetLeft > 0 && !AlgTerminated) DoAppeal();
  const bool result = !AlgTerminated;
  OnEnd();
  return result;
}

void TGame::OnAppeal(TPoint Point, bool TargetAppeal, bool) {
  if (TargetAppeal &&
      (PointInMatrix(Point, TeachingSet0.get()) || PointInMatrix(Point, TeachingSet1.get()))) {
    // Each teaching point reaches the oracle once at most, so the count never
    // goes below 0.
    TeachingSetLeft = CheckRangeU8(static_cast<std::int64_t>(TeachingSetLeft) - 1);
  }
}
