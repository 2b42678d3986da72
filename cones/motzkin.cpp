// Module motzkin: the double description method (cones/OstowEngine.h does the
// work) and the membership test of a vector in the dual cone.
#include "cones/motzkin.h"

#include "cones/CheckedDot.h"
#include "cones/OstowEngine.h"
#include "platform/RunError.h"

PROBE_NUM_BEGIN

std::int8_t Ostow(PLongMatrix A, PLongMatrix F, PLongMatrix Q, PLongMatrix E, std::uint8_t Modification) {
  TOstowEngine engine(A, F, Q, E, TOstowEngine::TUse::kOnce);
  return engine.Run(Modification);
}

std::int8_t StopOnNoMemory(std::int8_t OstowResult) {
  if (OstowResult == -2) RunError(rt::kHeapExhausted);
  return OstowResult;
}

namespace {

const TNum* RowItems(const TLongMatrix* X, std::int16_t I) {
  const TNum* row = X->Row(I).data();
  if (row == nullptr) RunError(rt::kNullObject, "item of a nil row");
  return row;
}

}  // namespace

bool VectorInCone(const TNum* Vector, const TLongMatrix* Cone, const TLongMatrix* Equalities) {
  const std::int16_t D = Cone->GetN();
  for (std::int16_t i = 1; i <= Cone->GetM(); ++i) {
    if (CheckedDot(Vector, RowItems(Cone, i), D) < 0) return false;
  }
  for (std::int16_t i = 1; i <= Equalities->GetM(); ++i) {
    if (CheckedDot(Vector, RowItems(Equalities, i), D) != 0) return false;
  }
  return true;
}

PROBE_NUM_END
