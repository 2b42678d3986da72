// The double description engine: the skeleton of the cone {x : A x >= 0}
// kept in F (its extreme rays), Q (the value of every inequality at every ray)
// and E (a basis of its lineality space), either made in full from A (Ostow)
// or brought up to date when A has gained one row at its end (OstowAppend).
// Both go through the one step routine of the double description method
// (Motzkin's method with the combinatorial adjacency test).
#pragma once

#include <cstddef>
#include <cstdint>

#include "cones/OstowTrace.h"
#include "cones/RayKernel.h"
#include "containers/Number.h"
#include "containers/strcts.h"

PROBE_NUM_BEGIN

// The scratch of one step, kept between steps and runs: for each ray the step
// starts with, its rows of F and Q, its value on the inequality being added,
// and its zero pattern on the inequalities processed before, one bit each
// (word w of ray i at Mask[w * Stride + i], so that the first words of all
// rays lie side by side); the rays with a negative and with a positive value.
class TStepStore {
 public:
  TStepStore() = default;
  TStepStore(const TStepStore&) = delete;
  TStepStore& operator=(const TStepStore&) = delete;
  ~TStepStore();

  // Room for Rays rays of Words mask words; false when memory is exhausted
  // (the store is then empty).
  [[nodiscard]] bool Reserve(std::int16_t Rays, std::int16_t Words);

  TNum** FRow = nullptr;  // ray i (1-based) at [i - 1]
  TNum** QRow = nullptr;
  TNum* Value = nullptr;
  std::uint64_t* Mask = nullptr;
  std::uint64_t* Common = nullptr;  // Words words for the adjacency test
  std::int16_t* Minus = nullptr;    // 1-based ray numbers, ascending
  std::int16_t* Plus = nullptr;
  std::int16_t Stride = 0;

 private:
  void* Block_ = nullptr;
  std::int16_t Words_ = 0;
};

class TOstowEngine {
 public:
  // What runs keep: the record an appended row needs (the default); nothing,
  // for runs that no row will be appended to (Ostow); or the record, with F
  // and Q allowed to fall behind an appended row that the rays-only kernel
  // (cones/RayKernel.h) added: the caller then reads them only after
  // MakeOutputs, and asks InCone for the membership test (core/DecipheringAlg).
  enum class TUse : std::int8_t { kRecorded, kOnce, kOutputsOnRead };

  explicit TOstowEngine(TUse Use = TUse::kRecorded) : Use_(Use) {}
  TOstowEngine(PLongMatrix A, PLongMatrix F, PLongMatrix Q, PLongMatrix E, TUse Use = TUse::kRecorded)
      : TOstowEngine(Use) {
    Bind(A, F, Q, E);
  }
  TOstowEngine(const TOstowEngine&) = delete;
  TOstowEngine& operator=(const TOstowEngine&) = delete;

  // The double description to work on: A (the inequalities), F, Q, E. The
  // matrices stay the caller's; the engine keeps pointers to them and the
  // record of its last run, which counts only while they hold what that run
  // left (cones/OstowTrace.h).
  void Bind(PLongMatrix A, PLongMatrix F, PLongMatrix Q, PLongMatrix E);
  // Back to the state of a fresh engine, the matrices bound kept: no record,
  // nothing pending. A run that an exception (the overflow of a
  // TOverflowTrap) unwinds leaves the engine this way; a task starts so.
  void Reset();

  // Ostow(A, F, Q, E, Modification) (cones/motzkin.h), recorded.
  [[nodiscard]] std::int8_t Run(std::uint8_t Modification);
  // Run(0) for an A that is the A of the last run plus one row at its end,
  // with F, Q and E as that run left them: the same matrices and result, the
  // same stops. When the record shows that the full run would repeat the last
  // one up to the new row, only the step for the new row is made
  // (cones/OstowAppend.h), by the rays-only kernel where its bound allows;
  // otherwise the full run.
  [[nodiscard]] std::int8_t Append();

  // Whether F and Q are behind the rays (kOutputsOnRead only).
  bool OutputsPending() const { return KernelOn_ && OutputsBehind_; }
  // Brings F and Q up to the rays, with the shapes and row slots the checked
  // steps would have left: afterwards they read as if no kernel had run.
  // False when memory runs out (F and Q are then not defined).
  [[nodiscard]] bool MakeOutputs();
  // VectorInCone(Vector, F, E) (cones/motzkin.h), the same result and stops,
  // on the rays where F is behind them.
  bool InCone(const TNum* Vector);

  const TOstowTrace& Trace() const { return Trace_; }
  // The invariants: outside a step no appended row is pending; the record and
  // the kernel hold theirs; after a run that ended with 1 or 2, A has the rank
  // N - rows of E with its R pivots first, E is orthogonal to A, every ray
  // satisfies every inequality, Q = F A^T item by item (where F and Q are not
  // behind) and the kernel's rays and masks are F's and Q's zero pattern.
  bool OK() const;

 private:
  enum class TStepEnd : std::int8_t { kDone, kRedundant, kCollapsed, kNoMemory };
  class TUnwindGuard;

  TAppendPath AppendPath() const;
  std::int8_t CheckedAppend();
  std::int8_t RunSteps(std::int16_t FirstColumn, std::uint8_t Modification, std::int8_t Result);
  bool ImportRays(std::int16_t Processed);
  void RecordKernelCombinations();
  bool KernelAppend(std::int8_t& Result);
  void TakeIntoKernel(std::int8_t Result);
  bool KernelFits(const TLongMatrix& F, const TLongMatrix& Q) const;
  bool RaysOK() const;
  std::int8_t Steps(std::int16_t FirstColumn, std::uint8_t Modification, std::int8_t Result);
  TStepEnd Step(std::uint8_t Modification);
  std::int32_t Fun(std::int16_t J) const;
  std::int16_t Modification1() const;
  void Classify();
  void BuildMasks();
  bool Adjacent(std::int16_t Plus, std::int16_t Minus);
  bool CombinePairs();
  bool MakeRay(std::int16_t Plus, std::int16_t Minus);
  void RemoveMinusRays();

  PLongMatrix A_ = nullptr;
  PLongMatrix F_ = nullptr;
  PLongMatrix Q_ = nullptr;
  PLongMatrix E_ = nullptr;
  TOstowTrace Trace_;
  TStepStore Store_;
  TRayKernel Kernel_;

  TUse Use_;
  const TNum* NewRow_ = nullptr;  // the appended row while its step is made
  std::int8_t LastResult_ = 0;    // of the last run or appended row; 0: none
  // The kernel: whether it holds the rays of the last result, whether F and Q
  // are behind them, and the versions of F and Q it knows (equal: the
  // matrices hold the kernel's rays, or are behind them and untouched).
  bool KernelOn_ = false;
  bool OutputsBehind_ = false;
  std::uint64_t KernelVersionF_ = 0;
  std::uint64_t KernelVersionQ_ = 0;
  bool Widened_ = false;     // an appended row's step would have widened Q
  std::int16_t QWidth_ = 0;  // Q's row width (NLimit) the checked steps would have left
  std::int16_t QCols_ = 0;   // Q's columns then
  // The counters of a run.
  bool Plain_ = true;                // F and Q are TLongMatrix objects themselves
  std::int16_t N_ = 0;               // columns of A
  std::int16_t R_ = 0;               // rank of A
  std::int16_t CurrentColumn_ = 0;   // position in A of the inequality being added
  std::int16_t CurrentOst_ = 0;      // rays when the current step began
  std::int16_t Words_ = 0;           // mask words per ray in the current step
  std::int16_t MinusCount_ = 0;      // rays with a negative value on it
  std::int16_t PlusCount_ = 0;       // rays with a positive value on it
};

PROBE_NUM_END
