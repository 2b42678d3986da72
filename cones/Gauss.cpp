// Module Gauss: fraction-free integer Gauss-Jordan elimination.
//
// The elimination works on Q = F * A^T with F starting as the identity: every
// row operation is applied to Q and then to F, so Q = F * A^T holds after each
// step. Columns of Q and rows of A are swapped together, so column j of Q
// always belongs to row j of A. Every combined row is divided by the gcd of
// its entries in F and Q together, which keeps the numbers small.
//
// A row operation that runs out of memory ends the elimination with -2 (the
// matrices are then not defined): going on would report a wrong decomposition
// as a success.
//
// All arithmetic goes through the checked operations; a run that overflows
// stops with 215 wherever the steps below overflow. For each row: the
// combination of Q's row, then of F's, then the gcd division.
#include "cones/Gauss.h"

#include <algorithm>
#include <utility>

#include "cones/OstowTrace.h"
#include "cones/RowCombination.h"
#include "containers/Alloc.h"
#include "numbers/CheckedRows.h"
#include "platform/RunError.h"
#include "numbers/SpeedTricks.h"
#include "platform/Signals.h"

PROBE_NUM_BEGIN

namespace {

constexpr TNum kMinusOne = -1;

// One elimination. Plain: F and Q are TLongMatrix objects themselves, whose
// rows are combined and divided in their own buffers; a descendant gets its
// own row operations (MultAddRow, MultRow, DivRow).
class TElimination {
 public:
  TElimination(PLongMatrix A, PLongMatrix F, PLongMatrix Q, PLongMatrix E, TOstowTrace* Trace)
      : A_(A), F_(F), Q_(Q), E_(E), Trace_(Trace), N_(A->GetN()), M_(A->GetM()),
        Plain_(F->PlainRows() && Q->PlainRows()) {}

  // Steps 1-3: the shapes, F the identity, Q = A^T.
  bool Start();
  // Row I of Q is zero from column I on: row I of F joins E.
  bool MoveToBasis(std::int16_t I);
  // The first column J >= I where row I of Q is not zero; M + 1 when none is.
  std::int16_t PivotColumn(std::int16_t I) const;
  // Column J of Q (and row J of A) into place I, the pivot made positive.
  bool BringPivot(std::int16_t I, std::int16_t J, TNum& Det);
  // Every other row cleared in column I against the pivot row I.
  bool ClearColumn(std::int16_t I);
  std::int16_t Rows() const { return Q_->GetM(); }

 private:
  // Rows II (not the pivot) and I (the pivot) of Q and of F.
  struct TRows {
    TNum* Q;
    TNum* F;
    const TNum* PivotQ;
    const TNum* PivotF;
  };
  bool Negate(std::int16_t I);
  bool Combine(std::int16_t II, std::int16_t I, const TRows& Rows);
  bool LeftAlone(std::int16_t I, const TRows& Rows) const;

  PLongMatrix A_, F_, Q_, E_;
  TOstowTrace* Trace_;
  std::int16_t N_, M_;
  bool Plain_;
};

bool TElimination::Start() {
  if (F_->Resize(N_, N_) != 1) return false;
  if (Q_->Resize(N_, M_) != 1) return false;
  if (E_->Resize(0, N_) != 1) return false;
  // The rows Resize made are never nil: they are filled directly.
  for (std::int16_t i = 1; i <= N_; ++i) {
    TNum* f = F_->Row(i).data();
    std::fill(f, f + N_, TNum{0});
    f[i - 1] = 1;
  }
  // Row j of A is column j of Q: each row of A read once, Q's rows through
  // their slots where it has plain rows.
  void* const* q = Q_->PlainRowSlots();
  for (std::int16_t j = 1; j <= M_; ++j) {
    const TNum* a = std::as_const(*A_).Row(j).data();
    if (a == nullptr) RunError(rt::kNullObject, "item of a nil row");
    for (std::int16_t i = 1; i <= N_; ++i) {
      TNum* row = q != nullptr ? static_cast<TNum*>(q[i - 1]) : Q_->Row(i).data();
      row[j - 1] = a[i - 1];
    }
  }
  return true;
}

bool TElimination::MoveToBasis(std::int16_t I) {
  Q_->DelRow(I);
  void* row = F_->TakeRow(I);
  if (E_->InsThisRow(static_cast<std::int16_t>(E_->GetM() + 1), row) != 1) {
    TryFree(row);  // not handed over: still ours
    return false;
  }
  return true;
}

std::int16_t TElimination::PivotColumn(std::int16_t I) const {
  const TConstLongRow q = std::as_const(*Q_).Row(I);  // Q's rows are never nil
  std::int16_t J = I;
  while (J <= M_ && q[J] == 0) ++J;
  return J;
}

bool TElimination::Negate(std::int16_t I) {
  if (!Plain_) return Q_->MultRow(I, kMinusOne) == 1 && F_->MultRow(I, kMinusOne) == 1;
  for (const auto& [X, n] : {std::pair{Q_, M_}, std::pair{F_, N_}}) {
    const TLongRow r = X->Row(I);
    for (std::int16_t j = 1; j <= n; ++j) r[j] = CheckedMul(kMinusOne, r[j]);
  }
  return true;
}

bool TElimination::BringPivot(std::int16_t I, std::int16_t J, TNum& Det) {
  if (J != I && (Q_->SwapCols(I, J) != 1 || A_->SwapRows(I, J) != 1)) return false;
  if (Q_->Row(I)[I] > 0) return true;
  Det = CheckedNeg(Det);
  return Negate(I);
}

// A row with 0 in the pivot column: the combination with the factors 1 and 0
// would leave it as it is, and so would the division by the gcd of its row of
// F, which is 1 (every row of F starts as a unit vector, is divided by its gcd
// after every combination and as a pivot at most changes sign). Without the
// most negative value in the rows no check on the way can stop.
bool TElimination::LeftAlone(std::int16_t I, const TRows& Rows) const {
  if (!SpeedTricks().GaussSkipsZeros) return false;
  return Rows.Q[I - 1] == 0 && !HoldsMinimum(Rows.Q, M_) && !HoldsMinimum(Rows.F, N_);
}

// Row II := (s * row II + t * row I) / d on Q and F, with s = b / g and
// t = -c / g (b the pivot, c = Q[II, I], g their gcd) and d the gcd of the
// combined row.
bool TElimination::Combine(std::int16_t II, std::int16_t I, const TRows& Rows) {
  TNum s = 0, t = 0;
  CombinationFactors(Rows.PivotQ[I - 1], Rows.Q[I - 1], s, t);
  if (Trace_ != nullptr) Trace_->RecordCombination(s, Rows.F, t, Rows.PivotF);
  // The divisor divides both rows and is not 0 (row II of F is never zero),
  // so only exhausted memory can make a division fail.
  bool qMinimum = false;
  bool done = false;
  if (Plain_) {
    const TCombinedRay made =
        CombineRay({Rows.F, Rows.Q}, s, {Rows.F, Rows.Q}, t, {Rows.PivotF, Rows.PivotQ}, {N_, M_});
    done = made.Made;
    qMinimum = made.QHeldMinimum;
  } else if (Q_->MultAddRow(II, s, I, t) == 1 && F_->MultAddRow(II, s, I, t) == 1) {
    const TNum* q = Q_->Row(II).data();
    qMinimum = HoldsMinimum(q, M_);
    const TNum d = RayGcd(F_->Row(II).data(), N_, q, M_);
    done = Q_->DivRow(II, d) == 1 && F_->DivRow(II, d) == 1;
  }
  if (Trace_ != nullptr && qMinimum) Trace_->RecordMinimumInQ();
  return done;
}

// Plain rows stay where they are while the other rows are combined: the
// pivot rows are read once for the column. A descendant's row operations may
// move its rows: they are read again for each row.
bool TElimination::ClearColumn(std::int16_t I) {
  const std::int16_t rows = Q_->GetM();
  TRows r{nullptr, nullptr, nullptr, nullptr};
  for (std::int16_t II = 1; II <= rows; ++II) {
    if (II == I) continue;
    if (r.PivotQ == nullptr || !Plain_) {
      r.PivotQ = std::as_const(*Q_).Row(I).data();
      r.PivotF = std::as_const(*F_).Row(I).data();
    }
    r.Q = Q_->Row(II).data();
    r.F = F_->Row(II).data();
    if (LeftAlone(I, r)) continue;
    if (!Combine(II, I, r)) return false;
  }
  return true;
}

}  // namespace

std::int8_t LongMatrixGauss(PLongMatrix A, PLongMatrix F, PLongMatrix Q, PLongMatrix E, TNum& Det,
                            TOstowTrace* Trace) {
  TElimination run(A, F, Q, E, Trace);
  if (!run.Start()) return -2;
  Det = 1;
  std::int8_t result = 1;
  std::int16_t I = 1;
  while (I <= run.Rows()) {
    CheckInterrupt();
    const std::int16_t J = run.PivotColumn(I);
    if (J > A->GetM()) {
      // Row I of F is zero on every row of A: a null-space vector.
      Det = 0;
      if (!run.MoveToBasis(I)) return -2;
      result = 2;
      continue;
    }
    if (!run.BringPivot(I, J, Det) || !run.ClearColumn(I)) return -2;
    ++I;
  }
  return result;
}

PROBE_NUM_END
