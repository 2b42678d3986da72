// The exhaustive check of the tests carried further: every threshold function
// on every grid K1 x K2 with 2 <= K1, K2 <= the given side (default 16) is
// deciphered by the third algorithm with an oracle that checks each question
// against the enumeration (a question whose answer the earlier answers
// already imply is counted as a fault). Prints per grid side the number of
// functions, faults, and the mean and worst number of exact queries.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bench/Harness.h"
#include "tests/support/FunctionSpace.h"
#include "core/Alg3Module.h"

int main(int argc, char** argv) {
  const std::int32_t maxSide = argc > 1 ? std::atoi(argv[1]) : 16;
  long totalFunctions = 0, totalFaults = 0;
  const auto t0 = bench::Clock::now();
  for (std::int32_t k1 = 2; k1 <= maxSide; ++k1) {
    long functions = 0, faults = 0, queries = 0;
    int worst = 0;
    for (std::int32_t k2 = 2; k2 <= maxSide; ++k2) {
      const FunctionSpace space(k1, k2);
      for (const GridFunction& f : space.Functions()) {
        CheckingOracle oracle(space, [&](TPoint p) { return f.ValueZero(k1, p.X, p.Y); });
        TThresholdFunction fn;
        TAlg3 alg;
        alg.Init(k1, k2, &oracle, &fn, nullptr);
        bool ok = alg.Run();
        alg.Done();
        ok = ok && !oracle.offGrid && oracle.impliedAsked == 0 && alg.TargetAppeals == oracle.calls &&
             fn.ABCAreKnown;
        for (std::int32_t y = 0; y < k2 && ok; ++y) {
          for (std::int32_t x = 0; x < k1 && ok; ++x) {
            ok = (static_cast<std::int64_t>(fn.A) * x + static_cast<std::int64_t>(fn.B) * y <= fn.C) ==
                 f.ValueZero(k1, x, y);
          }
        }
        if (!ok) {
          ++faults;
          if (faults <= 3) {
            std::printf("  FAULT %dx%d target %dx + %dy <= %d\n", k1, k2, f.A, f.B, f.C);
          }
        }
        ++functions;
        queries += alg.TargetAppeals;
        worst = std::max(worst, static_cast<int>(alg.TargetAppeals));
      }
    }
    std::printf("K1 = %2d, K2 = 2..%d: %8ld functions, %ld faults, exact queries mean %.2f worst %d\n", k1, maxSide,
                functions, faults, static_cast<double>(queries) / static_cast<double>(functions), worst);
    std::fflush(stdout);
    totalFunctions += functions;
    totalFaults += faults;
  }
  const double s = bench::Seconds(t0);
  std::printf("all grids up to %dx%d: %ld functions, %ld faults, %.1f s\n", maxSide, maxSide, totalFunctions,
              totalFaults, s);
  return totalFaults == 0 ? 0 : 1;
}
