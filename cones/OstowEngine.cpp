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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cones/Gauss.h"
#include "cones/Progress.h"
#include "cones/RowCombination.h"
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

void TOstowEngine::Bind(PLongMatrix A, PLongMatrix F, PLongMatrix Q, PLongMatrix E) {
  A_ = A;
  F_ = F;
  Q_ = Q;
  E_ = E;
}

std::int8_t TOstowEngine::Run(std::uint8_t Modification) {
  Trace_.StartFullRun(A_->GetN());
  TNum Det = 0;
  std::int8_t result = LongMatrixGauss(A_, F_, Q_, E_, Det, Recording_ ? &Trace_ : nullptr);
  if (result != -2) {
    const std::int16_t R = CheckRange16(static_cast<std::int64_t>(A_->GetN()) - E_->GetM());
    result = Steps(static_cast<std::int16_t>(R + 1), Modification, result);
  }
  if (Recording_) Trace_.RecordEnd(result, Modification, *A_, *F_, *Q_, *E_);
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
  // Q gains the column of the new row, as the elimination's Resize would
  // shape it: every row in a buffer of the new width, the row slots as they are.
  const std::int16_t M = A_->GetM();
  std::int8_t result = -2;
  if (Q_->Widen(M) == 1) {
    NewRow_ = A_->Row(M).data();
    result = Steps(M, 0, static_cast<std::int8_t>(E_->GetM() > 0 ? 2 : 1));
    NewRow_ = nullptr;
  }
  Trace_.RecordAppendEnd(result, *A_, *F_, *Q_, *E_);
  Trace_.RecordAppendPath(TAppendPath::kAppended);
  return result;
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
  if (Recording_) Trace_.RecordCombination(alphaPlus, fp, alphaMinus, fm);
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
  const TCombinedRay made = CombineRay({f, q}, alphaPlus, {fp, Store_.QRow[Plus - 1]}, alphaMinus,
                                      {fm, Store_.QRow[Minus - 1]}, {N_, Q_->GetN()});
  if (made.QHeldMinimum) Trace_.RecordMinimumInQ();
  if (F_->AppendThisRow(f) != 1) return false;
  static_cast<void>(heldF.Release());  // the matrix's now
  if (Q_->AppendThisRow(q) != 1) return false;
  static_cast<void>(heldQ.Release());
  return made.Made;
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

PROBE_NUM_END
