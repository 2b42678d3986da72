// The record of the double description runs since the last full one: what
// adding one more inequality needs to know of them (cones/OstowEngine.h).
// The elimination and the steps write it as they compute; it knows nothing
// of them.
//
// Why a bound is enough. The full run on A with a new row h appended repeats
// the arithmetic of the recorded runs and carries one more column of Q
// along: the value of h at every row of F it makes (cones/OstowAppend.h).
// Every number of that column is u . h for a vector u the recorded runs met:
// a row of F as it stood, a factor times one, or the sum of two such before
// its division by the gcd. So when sum_j max|u_j| * |h_j| stays inside the
// range of TNum (32 bits, or 128 in the wide build), no check of the new
// column can fail, and no item of it is the most negative value. The record keeps, for each column j, the largest |u_j| of all
// of them (each factor's product with a row and the sum of both), and the
// largest sum of |u_j| over j for a second bound (the largest |h_j| times
// it); the smaller bound counts. When it does not show the column inside the
// range, the record's list of the products themselves does: every u . h is
// computed exactly (128 bits), which costs one pass over the list instead of
// the full run's steps (32-bit items only: with 128-bit items the products
// are not kept, and the full run is made).
#pragma once

#include <cstdint>

#include "containers/Number.h"
#include "containers/strcts.h"

PROBE_NUM_BEGIN

// How the last appended row was added.
enum class TAppendPath : std::int8_t {
  kNone,           // no row appended since the last full run
  kAppended,       // the step for the new row alone (the last step of the full run)
  kNoRecord,       // no record fits the matrices: the full run
  kProgressShown,  // a progress procedure is set: the full run, for its lines
  kBoundExceeded,  // some value of the new column would leave the range of TNum: the full run
  kRankRaised,     // the new row is not zero on the lineality space: the full run
};

class TOstowTrace {
 public:
  // Rows of at most this many columns are recorded (the deciphering's have 4).
  static constexpr std::int16_t kMaxColumns = 16;

  TOstowTrace() { StartFullRun(0); }
  ~TOstowTrace();
  TOstowTrace(const TOstowTrace&) = delete;
  TOstowTrace& operator=(const TOstowTrace&) = delete;

  // ---- Recorders, called by the algorithms as they compute.
  // A full run on rows of N columns begins: what was recorded goes.
  void StartFullRun(std::int16_t N);
  // The combination Factor1 * Row1 + Factor2 * Row2 of two rows of F (N
  // items each) that the elimination or a step is about to make.
  void RecordCombination(TNum Factor1, const TNum* Row1, TNum Factor2, const TNum* Row2);
  // A combined row of Q held the most negative value when its gcd was taken: the gcd of
  // such a row reads items from its last one on, so the column of a new row
  // would change what it reads, and the record cannot be extended.
  void RecordMinimumInQ() { SawMinimum_ = true; }
  // A full run in Mode ended with Result and left A, F, Q and E as they are.
  void RecordEnd(std::int8_t Result, std::uint8_t Mode, const TLongMatrix& A, const TLongMatrix& F,
                 const TLongMatrix& Q, const TLongMatrix& E);
  // The appended row's step, made on matrices that Extends had accepted,
  // ended with Result and left A (with or without the new row), F, Q and E.
  void RecordAppendEnd(std::int8_t Result, const TLongMatrix& A, const TLongMatrix& F, const TLongMatrix& Q,
                       const TLongMatrix& E);
  // F and Q were made anew from the rays the last run or step left (the
  // engine's kernel had left them behind): the record fits them.
  void RecordOutputsMade(const TLongMatrix& F, const TLongMatrix& Q);
  // How the row just appended was added.
  void RecordAppendPath(TAppendPath Path) { Path_ = Path; }

  // ---- What the record tells.
  // True when A is the A that the last recorded run left with one row
  // inserted at its end and nothing else changed (one operation since, an
  // insertion, and the last row of then still in its place), F, Q and E are
  // the matrices that run left, unchanged since (their versions), and the
  // run ended with 1 or 2 in mode 0 without meeting the most negative value in
  // a combined row of Q.
  bool Extends(const TLongMatrix& A, const TLongMatrix& F, const TLongMatrix& Q, const TLongMatrix& E) const;
  // An upper bound of |u . H| (H: N items) over every vector u the recorded
  // arithmetic met; within a relative 10^-12 of the exact sum, in any
  // rounding mode.
  double ValueBound(const TNum* H) const;
  // Whether every u . H stays strictly inside the range of TNum (neither its
  // most negative nor its largest value is reached): by the bound, or else
  // exactly from the list of products (false when the list was not kept).
  bool ValuesStayInRange(const TNum* H) const;
  TAppendPath LastAppendPath() const { return Path_; }
  // Whether A, F, Q and E are unchanged since the last recorded run or step.
  bool Unchanged(const TLongMatrix& A, const TLongMatrix& F, const TLongMatrix& Q, const TLongMatrix& E) const;
  // The invariants of the record.
  bool OK() const;

 private:
  std::int16_t N_ = 0;                 // columns of A; above kMaxColumns nothing is recorded
  double ColumnMax_[kMaxColumns] = {};  // per column j, the largest |u_j|
  double SumMax_ = 1;                  // the largest sum of |u_j| over j
  bool SawMinimum_ = false;            // RecordMinimumInQ since the full run
  bool Extendable_ = false;            // the last run can be extended by a row
  std::int16_t Rows_ = 0;              // rows of A after the last run
  std::uint64_t VersionF_ = 0;         // the versions of F, Q and E after it
  std::uint64_t VersionQ_ = 0;
  std::uint64_t VersionE_ = 0;
  std::uint64_t VersionA_ = 0;         // A's version after the last run
  const void* LastRowA_ = nullptr;     // the buffer of A's last row then
  // The products Factor * Row of every combination recorded since the full
  // run, N items each, two per combination; Products_ has room for
  // Capacity_ items (rows of whatever width the runs had).
  // Exact in 64 bits for 32-bit items; with 128-bit items none are kept.
  std::int64_t* Products_ = nullptr;
  std::int32_t ProductRows_ = 0;
  std::int32_t Capacity_ = 0;
  bool ProductsLost_ = false;  // memory ran out: the list is not complete
  // Room for the next two rows of the list, grown as needed; null when the
  // list is lost.
  std::int64_t* ProductRoom();
  void RecordVersions(const TLongMatrix& A, const TLongMatrix& F, const TLongMatrix& Q, const TLongMatrix& E);
  TAppendPath Path_ = TAppendPath::kNone;
};

PROBE_NUM_END
