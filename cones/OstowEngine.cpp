// The double description engine (see OstowEngine.h).
//
// A full run starts from the simplicial cone that LongMatrixGauss builds from
// R independent rows of A and adds the remaining inequalities one at a time.
// Every ray carries its row of Q, the values of all inequalities at it, so no
// inequality is evaluated twice and adjacency is decided from the zero pattern
// of Q alone: two rays are adjacent when no third ray vanishes on every
// processed inequality on which both vanish (and they share at least R - 2).
//
// Every container operation that can run out of memory is checked: one that
// fails ends the run with -2 (F and Q are then not defined), since the
// skeleton would otherwise be wrong without anyone noticing. All arithmetic
// is checked arithmetic on TNum (32-bit, or 128-bit in the wide build): a run
// that overflows stops with 215.
#include "cones/OstowEngine.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cones/CheckedDot.h"
#include "cones/Gauss.h"
#include "cones/Progress.h"
#include "cones/RowCombination.h"
#include "cones/motzkin.h"
#include "numbers/SpeedTricks.h"
#include "containers/Alloc.h"
#include "numbers/CheckedRows.h"
#include "platform/RunError.h"
#include "platform/Signals.h"

PROBE_NUM_BEGIN

namespace {

// Need less the set bits of Bits, counted only as far as Need: a loop of at
// most Need steps instead of a popcount, which without a popcount instruction
// of the target is a library call.
std::int32_t RemainingBits(std::uint64_t Bits, std::int32_t Need) {
  while (Need > 0 && Bits != 0) {
    Bits &= Bits - 1;
    --Need;
  }
  return Need;
}

// The zero pattern of Q's items Items[0..Count-1] (Count <= 64), bit k for
// item k.
template <class T>
std::uint64_t ZeroBits(const T* Items, int Count) {
  std::uint64_t bits = 0;
  int k = 0;
#if defined(__SSE2__)
  if constexpr (sizeof(T) == 4) {
    // Four 32-bit items at a time: compare with zero, one sign bit each.
    const __m128i zero = _mm_setzero_si128();
    for (; k + 4 <= Count; k += 4) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Items + k));
      const auto four = static_cast<std::uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, zero))));
      bits |= four << k;
    }
  }
#endif
  for (; k < Count; ++k) bits |= static_cast<std::uint64_t>(Items[k] == 0) << k;
  return bits;
}

// H . Row over N items; the caller knows from the record's bound that every
// product and partial sum stays inside the range of TNum (and of the 64 bits
// the sum of 32-bit items is formed in).
using TDotSum = std::conditional_t<sizeof(TNum) == 4, std::int64_t, TNum>;
TDotSum Dot(const TNum* Row, const TNum* H, std::int16_t N) {
  if (N == 4) {
    // The deciphering's rows, unrolled.
    return static_cast<TDotSum>(Row[0]) * H[0] + static_cast<TDotSum>(Row[1]) * H[1] +
           static_cast<TDotSum>(Row[2]) * H[2] + static_cast<TDotSum>(Row[3]) * H[3];
  }
  TDotSum s = 0;
  for (std::int16_t j = 0; j < N; ++j) s += static_cast<TDotSum>(Row[j]) * H[j];
  return s;
}

TNum* Items(PLongMatrix X, std::int16_t I) {
  TNum* row = X->Row(I).data();
  if (row == nullptr) RunError(rt::kNullObject, "item of a nil row");
  return row;
}

}  // namespace

// ---- The step's store.

TStepStore::~TStepStore() { TryFree(Block_); }

bool TStepStore::Reserve(std::int16_t Rays, std::int16_t Words) {
  if (Block_ != nullptr && Rays <= Stride && Words <= Words_) return true;
  const auto rays = static_cast<std::size_t>(std::max(Rays, Stride));
  const auto words = static_cast<std::size_t>(std::max(Words, Words_));
  TryFree(Block_);
  // Each array aligned for its items: the values first, in a part whose size
  // is a multiple of 16 bytes (TryAlloc's blocks are aligned for any item),
  // then the 8-byte items, then the narrower ones.
  const std::size_t valueBytes = (rays * sizeof(TNum) + 15) / 16 * 16;
  const std::size_t bytes = valueBytes + rays * words * 8 + words * 8 + 2 * rays * sizeof(TNum*) + 2 * rays * 2;
  Block_ = TryAlloc(bytes);
  if (Block_ == nullptr) {
    Stride = Words_ = 0;
    return false;
  }
  auto* at = static_cast<unsigned char*>(Block_);
  Value = reinterpret_cast<TNum*>(at);
  Mask = reinterpret_cast<std::uint64_t*>(at + valueBytes);
  Common = Mask + rays * words;
  FRow = reinterpret_cast<TNum**>(Common + words);
  QRow = FRow + rays;
  Minus = reinterpret_cast<std::int16_t*>(QRow + rays);
  Plus = Minus + rays;
  Stride = static_cast<std::int16_t>(rays);
  Words_ = static_cast<std::int16_t>(words);
  return true;
}

// ---- Runs.

// On every way out of a run or an appended row that does not reach its end
// (an exception: the overflow of a TOverflowTrap), the engine is put back to
// a fresh state: no appended row pending, no record that could be extended,
// no kernel; the matrices it leaves are not a skeleton, and whoever goes on
// with them starts a task anew.
class TOstowEngine::TUnwindGuard {
 public:
  explicit TUnwindGuard(TOstowEngine& Engine) : Engine_(Engine) {}
  TUnwindGuard(const TUnwindGuard&) = delete;
  TUnwindGuard& operator=(const TUnwindGuard&) = delete;
  ~TUnwindGuard() {
    if (!Dismissed_) Engine_.Reset();
  }
  void Dismiss() { Dismissed_ = true; }

 private:
  TOstowEngine& Engine_;
  bool Dismissed_ = false;
};

void TOstowEngine::Bind(PLongMatrix A, PLongMatrix F, PLongMatrix Q, PLongMatrix E) {
  A_ = A;
  F_ = F;
  Q_ = Q;
  E_ = E;
}

void TOstowEngine::Reset() {
  NewRow_ = nullptr;
  LastResult_ = 0;
  Trace_.StartFullRun(0);
  KernelOn_ = OutputsBehind_ = Widened_ = false;
  KernelVersionF_ = KernelVersionQ_ = 0;
  QWidth_ = QCols_ = 0;
  Plain_ = true;
  N_ = R_ = CurrentColumn_ = CurrentOst_ = Words_ = MinusCount_ = PlusCount_ = 0;
}

std::int8_t TOstowEngine::Run(std::uint8_t Modification) {
  TUnwindGuard guard(*this);
  // F and Q behind the kernel's rays get them first (the elimination keeps
  // their row slots, which the kernel's steps may have grown); matrices
  // changed since by someone else are theirs.
  const bool made = MakeOutputs();
  KernelOn_ = false;
  NewRow_ = nullptr;
  LastResult_ = 0;
  Trace_.StartFullRun(A_->GetN());
  TNum Det = 0;
  std::int8_t result = !made ? std::int8_t{-2} : LongMatrixGauss(A_, F_, Q_, E_, Det, Use_ != TUse::kOnce ? &Trace_ : nullptr);
  if (result != -2) {
    const std::int16_t R = CheckRange16(static_cast<std::int64_t>(A_->GetN()) - E_->GetM());
    result = RunSteps(static_cast<std::int16_t>(R + 1), Modification, result);
  }
  if (Use_ != TUse::kOnce) Trace_.RecordEnd(result, Modification, *A_, *F_, *Q_, *E_);
  LastResult_ = result;
  if (!KernelOn_) TakeIntoKernel(result);
  guard.Dismiss();
  return result;
}

TAppendPath TOstowEngine::AppendPath() const {
  if (!Trace_.Extends(*A_, *F_, *Q_, *E_) || !A_->Row(A_->GetM())) return TAppendPath::kNoRecord;
  if (ShowState != NoState) return TAppendPath::kProgressShown;
  const TNum* h = A_->Row(A_->GetM()).data();
  if (!Trace_.ValuesStayInRange(h)) return TAppendPath::kBoundExceeded;
  // A basis vector on which the new row is not zero: the full run's
  // elimination would make a pivot of it (each product and sum is below the
  // bound, as the basis vectors are rows of F the record has met).
  for (std::int16_t i = 1; i <= E_->GetM(); ++i) {
    if (Dot(Items(E_, i), h, A_->GetN()) != 0) return TAppendPath::kRankRaised;
  }
  return TAppendPath::kAppended;
}

std::int8_t TOstowEngine::Append() {
  const TAppendPath path = AppendPath();
  if (path != TAppendPath::kAppended) {
    const std::int8_t result = Run(0);
    Trace_.RecordAppendPath(path);
    return result;
  }
  TUnwindGuard guard(*this);
  std::int8_t result = 0;
  if (!KernelAppend(result)) {
    // The checked step, on F and Q brought up to the rays.
    result = MakeOutputs() ? CheckedAppend() : std::int8_t{-2};
    KernelOn_ = false;
    Trace_.RecordAppendEnd(result, *A_, *F_, *Q_, *E_);
    TakeIntoKernel(result);
  } else {
    Trace_.RecordAppendEnd(result, *A_, *F_, *Q_, *E_);
  }
  Trace_.RecordAppendPath(TAppendPath::kAppended);
  LastResult_ = result;
  guard.Dismiss();
  return result;
}

// The step for the new row with checked arithmetic on F and Q.
std::int8_t TOstowEngine::CheckedAppend() {
  // Q gains the column of the new row, as the elimination's Resize would
  // shape it: every row in a buffer of the new width, the row slots as they are.
  const std::int16_t M = A_->GetM();
  if (Q_->Widen(M) != 1) return -2;
  NewRow_ = A_->Row(M).data();
  const std::int8_t result = Steps(M, 0, static_cast<std::int8_t>(E_->GetM() > 0 ? 2 : 1));
  NewRow_ = nullptr;
  return result;
}

// ---- The rays-only kernel (cones/RayKernel.h): F and Q left behind.

bool TOstowEngine::KernelFits(const TLongMatrix& F, const TLongMatrix& Q) const {
  if constexpr (sizeof(TNum) != 4) {
    return false;  // its bound is a bound in 32 bits
  } else {
    return SpeedTricks().RayKernel && A_->GetN() <= TRayKernel::kMaxColumns &&
           A_->GetM() <= TRayKernel::kMaxRows && F.PlainRows() && Q.PlainRows() && Q.GetN() == A_->GetM() &&
           F.GetN() == A_->GetN() && Q.GetM() == F.GetM();
  }
}

// After a checked run or step that ended with Result: the kernel takes the
// rays and the zero pattern of Q, where it can keep them.
void TOstowEngine::TakeIntoKernel(std::int8_t Result) {
  KernelOn_ = false;
  // Kept between runs only for a caller that makes F and Q when it reads them.
  if (Use_ != TUse::kOutputsOnRead || (Result != 1 && Result != 2) || !KernelFits(*F_, *Q_)) return;
  static_cast<void>(ImportRays(Q_->GetN()));
}

// The rays of F, with Q's zero pattern on the first Processed inequalities,
// into the kernel, which then holds the skeleton; false when it cannot.
bool TOstowEngine::ImportRays(std::int16_t Processed) {
  KernelOn_ = false;
  const TLongMatrix& F = *F_;
  const TLongMatrix& Q = *Q_;
  Kernel_.Clear(A_->GetN());
  for (std::int16_t i = 1; i <= F.GetM(); ++i) {
    const TNum* f = F.Row(i).data();
    const TNum* q = Q.Row(i).data();
    if (f == nullptr || q == nullptr || !Kernel_.Add(f, q, Processed, Q.GetN())) return false;
  }
  KernelOn_ = true;
  OutputsBehind_ = Widened_ = false;
  KernelVersionF_ = F.Version();
  KernelVersionQ_ = Q.Version();
  QWidth_ = Q.GetNLimit();
  QCols_ = Q.GetN();
  return true;
}

// The steps of a full run from FirstColumn on, by the kernel wherever its
// bound allows and by the checked steps from the first one it leaves to
// them. F and Q are made at the end, except for an engine whose caller makes
// them when it reads them (kOutputsOnRead).
std::int8_t TOstowEngine::RunSteps(std::int16_t FirstColumn, std::uint8_t Modification, std::int8_t Result) {
  // A run of a few steps costs the kernel about as much to take the rays and
  // give them back as it saves (the deciphering's runs that raise the rank,
  // and the dual of its final cone): Ostow on random cones of four
  // coordinates took the same time with and without the kernel at 4 steps,
  // 1.26x less at 12, 1.38x less at 26 (the median of 15 rounds each way).
  constexpr std::int16_t kFewSteps = 8;
  if (Modification == 1 || ShowState != NoState || A_->GetM() - FirstColumn + 1 < kFewSteps ||
      !KernelFits(*F_, *Q_) ||
      !ImportRays(static_cast<std::int16_t>(FirstColumn - 1))) {
    KernelOn_ = false;
    return Steps(FirstColumn, Modification, Result);
  }
  const auto rank = CheckRange16(static_cast<std::int64_t>(A_->GetN()) - E_->GetM());
  std::int16_t cc = FirstColumn;
  while (cc <= A_->GetM()) {
    const TNum* h = std::as_const(*A_).Row(cc).data();
    const TRayKernel::TStepEnd end = Kernel_.Step(h, cc, rank);
    if (end == TRayKernel::TStepEnd::kLeft) {
      if (!MakeOutputs()) return -2;
      KernelOn_ = false;
      return Steps(cc, 0, Result);
    }
    OutputsBehind_ = true;
    if (end == TRayKernel::TStepEnd::kRedundant) {
      // The next inequality moves into this place; Q loses the column.
      A_->DelRow(cc);
      --QCols_;
      continue;
    }
    if (Use_ != TUse::kOnce) RecordKernelCombinations();
    ++cc;
  }
  if (Use_ != TUse::kOutputsOnRead) {
    if (!MakeOutputs()) return -2;
    KernelOn_ = false;
  }
  return Result;
}

void TOstowEngine::RecordKernelCombinations() {
  const TRayKernel::TCombination* made = Kernel_.Combinations();
  for (std::int16_t k = 0; k < Kernel_.CombinationCount(); ++k) {
    const TRayKernel::TCombination& c = made[k];
    Trace_.RecordCombination(c.FactorPlus, Kernel_.Before(c.Plus).F, c.FactorMinus, Kernel_.Before(c.Minus).F);
  }
}

// The appended row's step by the kernel; false when it leaves the step to the
// checked one (nothing has changed then).
bool TOstowEngine::KernelAppend(std::int8_t& Result) {
  if (!KernelOn_ || F_->Version() != KernelVersionF_ || Q_->Version() != KernelVersionQ_) return false;
  const std::int16_t M = A_->GetM();
  const TNum* h = std::as_const(*A_).Row(M).data();
  const auto rank = CheckRange16(static_cast<std::int64_t>(A_->GetN()) - E_->GetM());
  const TRayKernel::TStepEnd end = Kernel_.Step(h, M, rank);
  if (end == TRayKernel::TStepEnd::kLeft) return false;
  if (end == TRayKernel::TStepEnd::kRedundant) {
    A_->DelRow(M);  // and Q's column of it goes
  } else {
    // The record of the combinations, as the checked step writes it.
    RecordKernelCombinations();
    QCols_ = M;
  }
  QWidth_ = M;
  Widened_ = true;
  OutputsBehind_ = true;
  Result = static_cast<std::int8_t>(E_->GetM() > 0 ? 2 : 1);
  return true;
}

namespace {

// X holds Count rows (items unspecified): rows go from its end or fresh ones
// are appended; false when memory runs out.
bool SetRowCount(TLongMatrix& X, std::int16_t Count) {
  while (X.GetM() > Count) X.DelRow(X.GetM());
  const TNum zeros[TRayKernel::kMaxRows + 1] = {};
  while (X.GetM() < Count) {
    if (X.AppendTheRow(zeros) != 1) return false;
  }
  return true;
}

}  // namespace

bool TOstowEngine::MakeOutputs() {
  if (!KernelOn_ || !OutputsBehind_) return true;
  if (F_->Version() != KernelVersionF_ || Q_->Version() != KernelVersionQ_) {
    KernelOn_ = false;  // the matrices are someone else's now
    return true;
  }
  // Memory that runs out leaves F and Q undefined, and the kernel off.
  KernelOn_ = false;
  const std::int16_t count = Kernel_.Count(), n = Kernel_.N();
  // Q as the checked steps shape it: the columns of redundant rows deleted,
  // widened to each appended row (NLimit the last width, whatever the
  // columns deleted before), the column of a redundant one deleted again.
  if (Widened_) {
    while (Q_->GetN() > QWidth_) Q_->DelCol(Q_->GetN());
    if (Q_->Widen(QWidth_) != 1) return false;
  }
  while (Q_->GetN() > QCols_) Q_->DelCol(Q_->GetN());
  if (!SetRowCount(*F_, count) || !SetRowCount(*Q_, count)) return false;
  // The slot arrays grow as the rows appended one by one grow them.
  if (!F_->GrowSlotsTo(Kernel_.Peak()) || !Q_->GrowSlotsTo(Kernel_.Peak())) return false;
  void* const* fSlots = F_->WritableRowSlots();
  void* const* qSlots = Q_->WritableRowSlots();
  void* const* aSlots = A_->PlainRowSlots();
  for (std::int16_t i = 0; i < count; ++i) {
    const TRayKernel::TRay& r = Kernel_.Ray(i);
    auto* f = static_cast<TNum*>(fSlots[i]);
    auto* q = static_cast<TNum*>(qSlots[i]);
    std::copy(r.F, r.F + n, f);
    // Q = F A^T: inside the range, since the checked steps made these values.
    for (std::int16_t k = 0; k < QCols_; ++k) {
      const TNum* a = aSlots != nullptr ? static_cast<const TNum*>(aSlots[k]) : std::as_const(*A_).Row(static_cast<std::int16_t>(k + 1)).data();
      q[k] = static_cast<TNum>(Dot(r.F, a, n));
    }
  }
  KernelVersionF_ = F_->Version();
  KernelVersionQ_ = Q_->Version();
  Trace_.RecordOutputsMade(*F_, *Q_);
  OutputsBehind_ = Widened_ = false;
  KernelOn_ = true;
  return true;
}

bool TOstowEngine::InCone(const TNum* Vector) {
  if (!KernelOn_ || F_->Version() != KernelVersionF_) {
    KernelOn_ = false;
    return VectorInCone(Vector, F_, E_);
  }
  const std::int16_t n = Kernel_.N();
  for (std::int16_t i = 0; i < Kernel_.Count(); ++i) {
    if (CheckedDot(Vector, Kernel_.Ray(i).F, n) < 0) return false;
  }
  const TLongMatrix& E = *E_;
  for (std::int16_t i = 1; i <= E.GetM(); ++i) {
    const TNum* e = E.Row(i).data();
    if (e == nullptr) RunError(rt::kNullObject, "item of a nil row");
    if (CheckedDot(Vector, e, n) != 0) return false;
  }
  return true;
}

std::int8_t TOstowEngine::Steps(std::int16_t FirstColumn, std::uint8_t Modification, std::int8_t Result) {
  N_ = A_->GetN();
  R_ = CheckRange16(static_cast<std::int64_t>(N_) - E_->GetM());
  Plain_ = F_->PlainRows() && Q_->PlainRows();
  CurrentColumn_ = FirstColumn;
  while (CurrentColumn_ <= A_->GetM()) {
    switch (Step(Modification)) {
      case TStepEnd::kNoMemory: return -2;
      case TStepEnd::kCollapsed: return -3;
      case TStepEnd::kRedundant: break;  // the next inequality has moved into this place
      case TStepEnd::kDone: ++CurrentColumn_; break;
    }
  }
  return Result;
}

// ---- The step: the inequality at CurrentColumn_ added to the rays there are.

TOstowEngine::TStepEnd TOstowEngine::Step(std::uint8_t Modification) {
  const std::int16_t cc = CurrentColumn_;
  static const std::string kCurrentColumn = "currentColumn = ";  // made once, not per step
  ShowState(kCurrentColumn, cc);
  CurrentOst_ = Q_->GetM();
  if (Modification == 1) {
    const std::int16_t NewColumn = Modification1();
    if (NewColumn != cc && (Q_->SwapCols(cc, NewColumn) != 1 || A_->SwapRows(cc, NewColumn) != 1))
      return TStepEnd::kNoMemory;
  }
  Words_ = static_cast<std::int16_t>(std::max(1, (cc - 1 + 63) / 64));
  if (!Store_.Reserve(CurrentOst_, Words_)) return TStepEnd::kNoMemory;
  Classify();
  if (MinusCount_ == CurrentOst_) return TStepEnd::kCollapsed;
  if (MinusCount_ == 0) {
    // Every ray satisfies the inequality: it is redundant.
    A_->DelRow(cc);
    Q_->DelCol(cc);
    return TStepEnd::kRedundant;
  }
  BuildMasks();
  if (!CombinePairs()) return TStepEnd::kNoMemory;
  RemoveMinusRays();
  return TStepEnd::kDone;
}

// The number of rays i <= CurrentOst with Q[i, J] > 0 times the number with
// Q[i, J] < 0.
std::int32_t TOstowEngine::Fun(std::int16_t J) const {
  std::int32_t plus = 0;
  std::int32_t minus = 0;
  for (std::int16_t i = 1; i <= CurrentOst_; ++i) {
    const TNum v = Items(Q_, i)[J - 1];
    if (v > 0) plus = CheckedAdd(plus, 1);
    if (v < 0) minus = CheckedAdd(minus, 1);
  }
  return CheckedMul(plus, minus);
}

// Mode 1: the remaining inequality that leaves the fewest pairs to combine;
// ties keep the earliest column.
std::int16_t TOstowEngine::Modification1() const {
  std::int16_t best = CurrentColumn_;
  std::int32_t bestValue = Fun(CurrentColumn_);
  for (std::int16_t j = static_cast<std::int16_t>(CurrentColumn_ + 1); j <= A_->GetM(); ++j) {
    const std::int32_t value = Fun(j);
    if (value < bestValue) {
      best = j;
      bestValue = value;
    }
  }
  return best;
}

// The rays' rows, their values on the current inequality and the two lists.
// For an appended row (NewRow_) the values are F_i . h, written into its
// column of Q here (the record has bounded them inside the 32-bit range).
void TOstowEngine::Classify() {
  MinusCount_ = PlusCount_ = 0;
  void* const* qSlots = Q_->PlainRowSlots();
  void* const* fSlots = F_->PlainRowSlots();
  // Q's rows are F's rays: F must have each of them.
  if (F_->GetM() < CurrentOst_) RunError(rt::kRangeCheck, "row index out of range");
  for (std::int16_t i = 1; i <= CurrentOst_; ++i) {
    auto* q = qSlots != nullptr ? static_cast<TNum*>(qSlots[i - 1]) : Items(Q_, i);
    auto* f = fSlots != nullptr ? static_cast<TNum*>(fSlots[i - 1]) : Items(F_, i);
    if (q == nullptr || f == nullptr) RunError(rt::kNullObject, "item of a nil row");
    Store_.FRow[i - 1] = f;
    Store_.QRow[i - 1] = q;
    if (NewRow_ != nullptr) q[CurrentColumn_ - 1] = static_cast<TNum>(Dot(f, NewRow_, N_));
    const TNum v = q[CurrentColumn_ - 1];
    Store_.Value[i - 1] = v;
    if (v < 0) Store_.Minus[MinusCount_++] = i;
    if (v > 0) Store_.Plus[PlusCount_++] = i;
  }
}

// The zero patterns of the rays on the processed inequalities 1..CurrentColumn - 1.
void TOstowEngine::BuildMasks() {
  const int processed = CurrentColumn_ - 1;
  for (std::int16_t w = 0; w < Words_; ++w) {
    std::uint64_t* word = Store_.Mask + static_cast<std::ptrdiff_t>(w) * Store_.Stride;
    const int first = 64 * w;
    const int count = std::clamp(processed - first, 0, 64);
    for (std::int16_t i = 0; i < CurrentOst_; ++i) word[i] = ZeroBits(Store_.QRow[i] + first, count);
  }
}

// Whether rays Plus and Minus (1-based) are adjacent in the cone of the
// processed inequalities: they share at least R - 2 zeros there, and no
// third ray of the step is zero on all the zeros they share.
bool TOstowEngine::Adjacent(std::int16_t Plus, std::int16_t Minus) {
  const std::uint64_t* mask = Store_.Mask;
  const std::ptrdiff_t p = Plus - 1, m = Minus - 1, stride = Store_.Stride;
  std::uint64_t* common = Store_.Common;
  std::int32_t need = R_ - 2;
  for (std::int16_t w = 0; w < Words_; ++w) {
    common[w] = mask[w * stride + p] & mask[w * stride + m];
    need = RemainingBits(common[w], need);
  }
  if (need > 0) return false;
  for (std::ptrdiff_t i = 0; i < CurrentOst_; ++i) {
    bool onAll = (mask[i] & common[0]) == common[0];
    for (std::int16_t w = 1; w < Words_ && onAll; ++w) onAll = (mask[w * stride + i] & common[w]) == common[w];
    if (onAll && i != p && i != m) return false;
  }
  return true;
}

// Every pair of a ray in Minus and one in Plus, in ascending order; new rays
// come after the rays of the step and take no part in it.
bool TOstowEngine::CombinePairs() {
  for (std::int16_t a = 0; a < MinusCount_; ++a) {
    CheckInterrupt();
    const std::int16_t m = Store_.Minus[a];
    for (std::int16_t b = 0; b < PlusCount_; ++b) {
      const std::int16_t p = Store_.Plus[b];
      if (Adjacent(p, m) && !MakeRay(p, m)) return false;
    }
  }
  return true;
}

// The ray alphaPlus * F_p + alphaMinus * F_m with alphaPlus = -b(m) / g and
// alphaMinus = b(p) / g (g = gcd): it is zero on the current inequality. Its
// rows are appended to F and Q and divided by their gcd. The new rows'
// buffers are held until the matrices take them, so an overflow that throws
// (TOverflowTrap) frees them.
bool TOstowEngine::MakeRay(std::int16_t Plus, std::int16_t Minus) {
  TNum alphaMinus = 0;
  TNum alphaPlus = 0;
  CombinationFactors(Store_.Value[Plus - 1], Store_.Value[Minus - 1], alphaMinus, alphaPlus);
  const TNum* fp = Store_.FRow[Plus - 1];
  const TNum* fm = Store_.FRow[Minus - 1];
  if (Use_ != TUse::kOnce) Trace_.RecordCombination(alphaPlus, fp, alphaMinus, fm);
  if (!Plain_) {
    // A descendant of TLongMatrix combines and divides its rows itself.
    if (F_->AddRows(Plus, alphaPlus, Minus, alphaMinus) != 1 || Q_->AddRows(Plus, alphaPlus, Minus, alphaMinus) != 1)
      return false;
    const TNum* q = Items(Q_, Q_->GetM());
    if (HoldsMinimum(q, Q_->GetN())) Trace_.RecordMinimumInQ();
    const TNum g = RayGcd(Items(F_, F_->GetM()), N_, q, Q_->GetN());
    return F_->DivRow(F_->GetM(), g) == 1 && Q_->DivRow(Q_->GetM(), g) == 1;
  }
  // The rows are made in buffers of their own and handed to the matrices.
  TAllocHolder heldF(F_->NewRowBuffer()), heldQ(Q_->NewRowBuffer());
  auto* f = static_cast<TNum*>(heldF.Get());
  auto* q = static_cast<TNum*>(heldQ.Get());
  if (f == nullptr || q == nullptr) return false;
  bool qMinimum = false;
  const bool made = CombineRay(f, q, alphaPlus, fp, Store_.QRow[Plus - 1], alphaMinus, fm, Store_.QRow[Minus - 1],
                               N_, Q_->GetN(), qMinimum);
  if (qMinimum) Trace_.RecordMinimumInQ();
  if (F_->AppendThisRow(f) != 1) return false;
  static_cast<void>(heldF.Release());  // the matrix's now
  if (Q_->AppendThisRow(q) != 1) return false;
  static_cast<void>(heldQ.Release());
  return made;
}

// The rays of Minus go; the others keep their order, the new rays after them.
void TOstowEngine::RemoveMinusRays() {
  if (Plain_) {
    F_->DelListedRows(Store_.Minus, MinusCount_);
    Q_->DelListedRows(Store_.Minus, MinusCount_);
    return;
  }
  for (std::int16_t a = 0; a < MinusCount_; ++a) {
    F_->DisposeRow(Store_.Minus[a]);
    Q_->DisposeRow(Store_.Minus[a]);
  }
  F_->DelNilRows();
  Q_->DelNilRows();
}

// ---- The invariants.

namespace {

// The rank of Rows (N items each) over the integers modulo the prime
// 2^61 - 1: at most the rank over the rationals, and equal to it unless the
// prime divides every minor of that size (not for the few small rows the
// tests meet).
int RankModPrime(std::vector<std::vector<std::int64_t>> Rows, int N) {
  constexpr std::uint64_t p = (std::uint64_t{1} << 61) - 1;
  const auto mod = [](TInt128 v) {
    const TInt128 r = v % static_cast<TInt128>(p);
    return static_cast<std::uint64_t>(r < 0 ? r + static_cast<TInt128>(p) : r);
  };
  const auto mul = [](std::uint64_t a, std::uint64_t b) {
    return static_cast<std::uint64_t>(static_cast<TUInt128>(a) * b % p);
  };
  const auto power = [&mul](std::uint64_t a, std::uint64_t e) {
    std::uint64_t r = 1;
    for (; e != 0; e >>= 1, a = mul(a, a)) {
      if (e & 1) r = mul(r, a);
    }
    return r;
  };
  std::vector<std::vector<std::uint64_t>> m;
  for (const auto& row : Rows) {
    std::vector<std::uint64_t> r;
    for (const std::int64_t v : row) r.push_back(mod(v));
    m.push_back(std::move(r));
  }
  int rank = 0;
  for (int col = 0; col < N && rank < static_cast<int>(m.size()); ++col) {
    auto pivot = static_cast<std::size_t>(rank);
    while (pivot < m.size() && m[pivot][static_cast<std::size_t>(col)] == 0) ++pivot;
    if (pivot == m.size()) continue;
    std::swap(m[pivot], m[static_cast<std::size_t>(rank)]);
    const auto& top = m[static_cast<std::size_t>(rank)];
    const std::uint64_t inverse = power(top[static_cast<std::size_t>(col)], p - 2);
    for (std::size_t i = static_cast<std::size_t>(rank) + 1; i < m.size(); ++i) {
      const std::uint64_t factor = mul(m[i][static_cast<std::size_t>(col)], inverse);
      for (std::size_t j = 0; j < static_cast<std::size_t>(N); ++j) {
        m[i][j] = (m[i][j] + p - mul(factor, top[j])) % p;
      }
    }
    ++rank;
  }
  return rank;
}

std::vector<std::int64_t> RowOf(const TLongMatrix& X, std::int16_t I) {
  std::vector<std::int64_t> r;
  const TNum* row = X.Row(I).data();
  for (std::int16_t j = 0; j < X.GetN(); ++j) r.push_back(row == nullptr ? 0 : static_cast<std::int64_t>(row[j]));
  return r;
}

TInt128 DotExact(const std::vector<std::int64_t>& U, const std::vector<std::int64_t>& V) {
  TInt128 s = 0;
  for (std::size_t j = 0; j < U.size() && j < V.size(); ++j) s += static_cast<TInt128>(U[j]) * V[j];
  return s;
}

}  // namespace

// The rays (the kernel's where F is behind) against A, E and Q.
bool TOstowEngine::RaysOK() const {
  // Exact in 128 bits for 32-bit items (the wide build's are not checked).
  if constexpr (sizeof(TNum) != 4) return true;
  const TLongMatrix& A = *A_;
  const TLongMatrix& F = *F_;
  const TLongMatrix& Q = *Q_;
  const TLongMatrix& E = *E_;
  const std::int16_t n = A.GetN();
  std::vector<std::vector<std::int64_t>> a, e, rays;
  for (std::int16_t k = 1; k <= A.GetM(); ++k) a.push_back(RowOf(A, k));
  for (std::int16_t k = 1; k <= E.GetM(); ++k) e.push_back(RowOf(E, k));
  if (OutputsPending()) {
    for (std::int16_t i = 0; i < Kernel_.Count(); ++i) {
      const TNum* f = Kernel_.Ray(i).F;
      rays.emplace_back(f, f + n);
    }
  } else {
    for (std::int16_t i = 1; i <= F.GetM(); ++i) rays.push_back(RowOf(F, i));
  }
  // Ranks and the order of A: rank(A) = N - rows of E, its first R rows the
  // pivots, E independent and orthogonal to A.
  const int rank = n - E.GetM();
  if (RankModPrime(a, n) != rank || RankModPrime(e, n) != E.GetM()) return false;
  if (rank > static_cast<int>(a.size()) ||
      RankModPrime(std::vector<std::vector<std::int64_t>>(a.begin(), a.begin() + rank), n) != rank)
    return false;
  for (const auto& b : e) {
    for (const auto& h : a) {
      if (DotExact(b, h) != 0) return false;
    }
  }
  // Every ray satisfies every inequality; Q = F A^T where Q is not behind.
  const bool qFits = !OutputsPending();
  if (qFits && (Q.GetM() != F.GetM() || Q.GetN() != A.GetM())) return false;
  for (std::size_t i = 0; i < rays.size(); ++i) {
    const std::vector<std::int64_t> q = qFits ? RowOf(Q, static_cast<std::int16_t>(i + 1)) : std::vector<std::int64_t>{};
    for (std::size_t k = 0; k < a.size(); ++k) {
      const TInt128 v = DotExact(rays[i], a[k]);
      if (v < 0 || (qFits && v != q[k])) return false;
    }
  }
  if (!KernelOn_) return true;
  // The kernel's rays are F's, their masks Q's zero pattern.
  if (Kernel_.Count() != static_cast<std::int16_t>(rays.size())) return false;
  for (std::size_t i = 0; i < rays.size(); ++i) {
    const TRayKernel::TRay& r = Kernel_.Ray(static_cast<std::int16_t>(i));
    std::uint64_t zero = 0;
    for (std::size_t k = 0; k < a.size(); ++k) zero |= static_cast<std::uint64_t>(DotExact(rays[i], a[k]) == 0) << k;
    if (zero != r.Zero || !std::equal(rays[i].begin(), rays[i].end(), r.F)) return false;
  }
  return true;
}

bool TOstowEngine::OK() const {
  if (NewRow_ != nullptr || !Trace_.OK()) return false;
  if (A_ == nullptr || F_ == nullptr || Q_ == nullptr || E_ == nullptr) return !KernelOn_ && LastResult_ == 0;
  if (KernelOn_ && (Kernel_.N() != A_->GetN() || !Kernel_.OK(A_->GetM()))) return false;
  // Matrices changed since the last run or step are not the engine's to check.
  if (Use_ != TUse::kOnce && !Trace_.Unchanged(*A_, *F_, *Q_, *E_)) return true;
  if (KernelOn_ && (F_->Version() != KernelVersionF_ || Q_->Version() != KernelVersionQ_)) return false;
  if (LastResult_ != 1 && LastResult_ != 2) return !OutputsPending();
  return RaysOK();
}

PROBE_NUM_END
