#include "cones/GCD.h"

#include "platform/RunError.h"

std::int32_t LGcd(std::int32_t U, std::int32_t V) {
  U = CheckedAbs(U);
  V = CheckedAbs(V);
  while (V != 0) {
    std::int32_t R = CheckedMod(U, V);
    U = V;
    V = R;
  }
  return U;
}

std::int32_t VGcd(const std::int32_t* P, std::int16_t N) {
  if (N < 1) RunError(rt::kRangeCheck, "VGcd of an empty array");
  // Item J (1..N) is P[J - 1].
  std::int32_t D = CheckedAbs(P[N - 1]);
  std::int16_t J = static_cast<std::int16_t>(N - 1);
  while (D != 1 && J > 0) {
    D = LGcd(P[J - 1], D);
    --J;
  }
  return D;
}
