// Oracles: who knows the function being deciphered. The framework asks one
// through Answer and nothing else in the system sees the coefficients.
#pragma once

#include <cstdint>

#include "core/Point.h"

// Abstract oracle. Answer returns true when the function has the value 0 at
// the point and false when it has the value 1.
class TOracle {
 public:
  TOracle() = default;  // Init
  virtual bool Answer(TPoint Point) = 0;
  // Oracles hold nothing to clean up; the destructor is virtual only so that
  // freeing a concrete oracle through a POracle is well defined.
  virtual ~TOracle() = default;
};
using POracle = TOracle*;

// Evaluates a fixed coefficient triple: true where A*X + B*Y <= C. Keeps no
// state, so any number of tasks may share one.
class TABCOracle : public TOracle {
 public:
  TABCOracle(std::int32_t A1, std::int32_t A2, std::int32_t A0);  // Init
  // A*X, then B*Y, then the sum, each checked (215 on overflow).
  bool Answer(TPoint Point) override;

  std::int32_t A = 0;
  std::int32_t B = 0;
  std::int32_t C = 0;
};
using PABCOracle = TABCOracle*;
