// The deciphering framework: the state of one deciphering task and Appeal,
// the one way a strategy learns a value of the function being deciphered.
//
// The coefficient vectors v = (A, B, C, D) that agree with every answer so far
// form a cone {v : h.v >= 0 for every row h of CurCone}, kept in double
// description form (CurOstow: extreme rays, CurBasis: lineality basis,
// CurIncidence: values of the inequalities at the rays). Rows:
//   (0, 0, 0, 1)      D >= 0, the margin
//   (-x, -y, 1, 0)    a true point:  A*x + B*y <= C
//   (x, y, -1, -1)    a false point: A*x + B*y >= C + D
// A value that follows from the cone is answered without the oracle.
#pragma once

#include <cstdint>

#include "cones/OstowEngine.h"
#include "containers/strcts.h"
#include "core/DeferredMatrix.h"
#include "core/Oracle.h"
#include "core/Point.h"
#include "core/ThresholdFunction.h"

class TText;
using PText = TText*;

PROBE_NUM_BEGIN

// The base of every strategy. The program keeps one object and initialises it
// once per task: Init, Run (which appeals and calls OnEnd once), Done; Init may
// run again after Done.
class TDecipheringAlg {
 public:
  TDecipheringAlg() = default;
  // Construction followed by Init.
  TDecipheringAlg(std::int32_t X, std::int32_t Y, POracle AnOracle, PThresholdFunction AF, PText F);
  TDecipheringAlg(const TDecipheringAlg&) = delete;
  TDecipheringAlg& operator=(const TDecipheringAlg&) = delete;
  virtual ~TDecipheringAlg();

  // K1 := X, K2 := Y; the oracle, the function that receives the result and the
  // history file (null: no report) are the caller's and are not owned. Creates
  // the seven matrices (owned until OnEnd; any left from an earlier task are
  // freed first) and the starting cone D >= 0.
  void Init(std::int32_t X, std::int32_t Y, POracle AnOracle, PThresholdFunction AF, PText F);

  // Virtual operations, in their slot order; subclasses declare their
  // overrides in the same order, so the classes read side by side.
  // Ends a task. Frees whatever matrices a task that never reached OnEnd left.
  virtual void Done();
  // Makes the appeals, calls OnEnd once, returns !AlgTerminated. The base
  // version only returns !AlgTerminated.
  virtual bool Run();
  // Called once at the end of every Appeal; TargetAppeal is true when the
  // oracle was asked. The base version does nothing.
  virtual void OnAppeal(TPoint Point, bool TargetAppeal, bool Value);
  // Builds the result function and writes the report. Hands CurCone, CurOstow,
  // CurIncidence, CurOnes and CurZeros over to Func and frees QueriesList and
  // CurBasis: afterwards the object holds no matrices until the next Init.
  virtual void OnEnd();

  // The value at Point (true: 0, false: 1), from the cone when it follows from
  // the earlier answers, otherwise from the oracle. Counts both counters
  // (16-bit: the 65536th appeal stops with 201). Points off the grid are
  // handled like any other. Stops with 210 when the task has no matrices
  // (before Init or after OnEnd).
  bool Appeal(TPoint Point);
  // The oracle's answer, nothing else.
  bool Query(TPoint Point);

  // The skeleton and the incidence matrix are made when first read after an
  // answer that the engine's kernel added (cones/RayKernel.h).
  UMatrix CurCone;       // 4 columns: inequality rows
  TDeferredMatrix CurOstow;  // 4 columns: skeleton of the current cone
  UMatrix CurBasis;      // lineality basis
  UMatrix CurZeros;      // 3 columns: (x, y, 0) per oracle answer of value 0
  UMatrix CurOnes;       // 3 columns: (x, y, 1) per oracle answer of value 1
  TDeferredMatrix CurIncidence;  // values of the inequalities at the rays
  UMatrix QueriesList;   // 3 columns: (x, y, value) per oracle answer
  std::int32_t K1 = 0;
  std::int32_t K2 = 0;
  POracle Oracle = nullptr;        // not owned
  std::uint16_t TotalAppeals = 0;
  std::uint16_t TargetAppeals = 0;
  PThresholdFunction Func = nullptr;  // not owned
  PText HistoryFile = nullptr;        // not owned; null: no report
  bool AlgTerminated = false;

 protected:
  // The double description engine on CurCone, CurOstow, CurIncidence and
  // CurBasis, with the record of its last run (for the appended answers).
  TOstowEngine Engine{TOstowEngine::TUse::kOutputsOnRead};

  // Writes the deciphering report to HistoryFile (must not be null).
  void WriteReport();

 private:
  bool InCurrentCone(const TNum* Vector);
  // CurOstow and CurIncidence made when first read, where the engine left
  // them behind its rays.
  void DeferEngineOutputs();
};

// The report's fixed texts, as the single-byte bytes that are written.
namespace report_text {
extern const char* const kFunction;   // "Функция: " in code page 866
extern const char* const kQuestions;  // "Число вопросов: "
extern const char* const kExact;      // "Из них `точных': "
extern const char* const kRule;       // 25 bytes 0xC4
extern const char* const kHeader;     // "      x      y     f(x,y)"
}  // namespace report_text

PROBE_NUM_END
