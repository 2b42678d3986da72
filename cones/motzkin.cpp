// Module motzkin: the double description method (cones/OstowEngine.h does the
// work) and the membership test of a vector in the dual cone.
#include "cones/motzkin.h"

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

// Vector . Row over D items, with the stops of CheckedAdd(S, CheckedMul(v, r))
// item by item: a product or a partial sum outside the range stops with 215.
// With 32-bit items each product and partial sum is exact in 64 bits, so the
// range is checked once for the row (every item of it is read either way).
TNum CheckedDot(const TNum* Vector, const TNum* Row, std::int16_t D) {
  if constexpr (sizeof(TNum) == 4) {
    // The sum is formed modulo 2^64: while the partial sums stay inside the
    // range it is exact, and once one has left it the row stops anyway.
    const auto product = [Vector, Row](int j) {
      return static_cast<std::uint64_t>(static_cast<std::int64_t>(Vector[j]) * Row[j]);
    };
    if (D == 4) {
      // The deciphering's vectors, unrolled: the same products and partial sums.
      const std::uint64_t p0 = product(0), p1 = product(1), p2 = product(2), p3 = product(3);
      const std::uint64_t s1 = p0 + p1, s2 = s1 + p2, s3 = s2 + p3;
      const std::uint64_t outside = (p0 + 0x80000000u) | (p1 + 0x80000000u) | (p2 + 0x80000000u) |
                                    (p3 + 0x80000000u) | (s1 + 0x80000000u) | (s2 + 0x80000000u) |
                                    (s3 + 0x80000000u);
      if ((outside >> 32) != 0) OverflowError();
      return static_cast<TNum>(static_cast<std::int64_t>(s3));
    }
    std::uint64_t S = 0;
    std::uint64_t outside = 0;
    for (std::int16_t j = 0; j < D; ++j) {
      const std::uint64_t p = product(j);
      S += p;
      // A value is inside the 32-bit range exactly when adding 2^31 leaves
      // nothing above the low 32 bits.
      outside |= (p + 0x80000000u) | (S + 0x80000000u);
    }
    if ((outside >> 32) != 0) OverflowError();
    return static_cast<TNum>(static_cast<std::int64_t>(S));
  } else {
    TNum S = 0;
    for (std::int16_t j = 0; j < D; ++j) S = CheckedAdd(S, CheckedMul(Vector[j], Row[j]));
    return S;
  }
}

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
