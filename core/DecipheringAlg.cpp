#include "core/DecipheringAlg.h"

#include <string>

#include "cones/motzkin.h"
#include "platform/RunError.h"
#include "numbers/SpeedTricks.h"
#include "platform/TextFile.h"
#include "numbers/NumText.h"

PROBE_NUM_BEGIN

namespace report_text {
// Code page 866: Cyrillic capitals from 0x80, small letters a..p from 0xA0,
// r..ya from 0xE0. 0xF3 is the sign <= of code page 437; 0xC4 the box rule.
const char* const kFunction = "\x94\xE3\xAD\xAA\xE6\xA8\xEF: ";
const char* const kQuestions = "\x97\xA8\xE1\xAB\xAE \xA2\xAE\xAF\xE0\xAE\xE1\xAE\xA2: ";
const char* const kExact = "\x88\xA7 \xAD\xA8\xE5 `\xE2\xAE\xE7\xAD\xEB\xE5': ";
const char* const kRule = "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4";
const char* const kHeader = "      x      y     f(x,y)";
}  // namespace report_text

namespace {
// The matrices of a task are its memory of the answers: an insertion or a
// double description that runs out of memory stops the program with 203
// instead of going on without an answer or with a skeleton that is not one
// (the matrix itself stops with 201 when it cannot grow past its row limit).
void InsertLast(TLongMatrix& m, const TVector4& row) {
  if (m.AppendTheRow(row.data()) != 1) RunError(rt::kHeapExhausted);
}
}  // namespace

TDecipheringAlg::TDecipheringAlg(std::int32_t X, std::int32_t Y, POracle AnOracle,
                                 PThresholdFunction AF, PText F) {
  Init(X, Y, AnOracle, AF, F);
}

TDecipheringAlg::~TDecipheringAlg() = default;

void TDecipheringAlg::Init(std::int32_t X, std::int32_t Y, POracle AnOracle, PThresholdFunction AF,
                           PText F) {
  K1 = X;
  K2 = Y;
  Oracle = AnOracle;
  Func = AF;
  HistoryFile = F;
  TotalAppeals = 0;
  TargetAppeals = 0;
  AlgTerminated = false;
  CurCone = std::make_unique<TLongMatrix>(2, 2);
  CurOstow = std::make_unique<TLongMatrix>(2, 2);
  CurBasis = std::make_unique<TLongMatrix>(2, 2);
  CurIncidence = std::make_unique<TLongMatrix>(2, 2);
  CurZeros = NewLongMatrix(3);
  CurOnes = NewLongMatrix(3);
  QueriesList = NewLongMatrix(3);
  if (CurCone->Resize(0, 4) != 1) RunError(rt::kHeapExhausted);
  TVector4 margin;
  VectorAssign(margin, 0, 0, 0, 1);
  InsertLast(*CurCone, margin);
  // The status on the one row D >= 0 is 2 (the ray (0, 0, 0, 1), and A, B,
  // C free in the lineality space). -2 comes only when memory runs out (its
  // other cause, a division refused, cannot: a ray's gcd divides its row),
  // and that stops the program (203).
  Engine.Bind(CurCone.get(), CurOstow.get(), CurIncidence.get(), CurBasis.get());
  static_cast<void>(StopOnNoMemory(Engine.Run(0)));
}

void TDecipheringAlg::Done() {
  CurCone.reset();
  CurOstow.reset();
  CurBasis.reset();
  CurZeros.reset();
  CurOnes.reset();
  CurIncidence.reset();
  QueriesList.reset();
}

bool TDecipheringAlg::Run() { return !AlgTerminated; }

void TDecipheringAlg::OnAppeal(TPoint, bool, bool) {}

bool TDecipheringAlg::Query(TPoint Point) {
  if (Oracle == nullptr) RunError(rt::kNullObject);
  return Oracle->Answer(Point);
}

bool TDecipheringAlg::Appeal(TPoint Point) {
  if (!CurCone || !CurOstow || !CurBasis) RunError(rt::kNullObject);
  TotalAppeals = CheckRangeU16(static_cast<std::int64_t>(TotalAppeals) + 1);
  const TNum x = Point.X;
  const TNum y = Point.Y;
  TVector4 Vector;
  VectorAssign(Vector, CheckedNeg(x), CheckedNeg(y), 1, 0);
  if (VectorInCone(Vector.data(), CurOstow.get(), CurBasis.get())) {
    OnAppeal(Point, false, true);
    return true;
  }
  VectorAssign(Vector, x, y, -1, -1);
  if (VectorInCone(Vector.data(), CurOstow.get(), CurBasis.get())) {
    OnAppeal(Point, false, false);
    return false;
  }
  TargetAppeals = CheckRangeU16(static_cast<std::int64_t>(TargetAppeals) + 1);
  const bool value = Query(Point);
  if (value) {
    VectorAssign(Vector, CheckedNeg(x), CheckedNeg(y), 1, 0);
  }  // else Vector already holds (x, y, -1, -1)
  InsertLast(*CurCone, Vector);
  // The status is not looked at beyond -2, which stops as in Init. 1 and 2
  // (the cone pointed or not) both leave a double description that
  // VectorInCone reads alike. -3 (the cone collapsed onto its lineality
  // space) cannot come: the cone holds a vector with D > 0 (a line that parts
  // the answers with a margin), which its lineality space cannot (D >= 0 is
  // one of the rows), and it keeps one after the answer at a point whose
  // value did not follow. Were the answer 0 at P impossible, a point of the
  // hull of the 1-points would lie on a segment from P to a point of the hull
  // of the 0-points, and A x + B y - C >= D at P on the whole cone: the value
  // 1 would have followed; the same for the answer 1.
  // An answer updates the double description by the appended row (the full
  // run's result, stops included, at a fraction of its cost) or, with the
  // trick off, by the full run, the reference the tests compare with.
  if (SpeedTricks().AppendAnswers) {
    static_cast<void>(StopOnNoMemory(Engine.Append()));
  } else {
    static_cast<void>(StopOnNoMemory(Ostow(CurCone.get(), CurOstow.get(), CurIncidence.get(), CurBasis.get(), 0)));
  }
  VectorAssign(Vector, x, y, value ? 0 : 1, 0);
  InsertLast(value ? *CurZeros : *CurOnes, Vector);
  InsertLast(*QueriesList, Vector);
  OnAppeal(Point, true, value);
  return value;
}

void TDecipheringAlg::OnEnd() {
  if (!CurCone || !CurOstow || !CurIncidence || !CurBasis || !CurZeros || !CurOnes || !QueriesList ||
      Func == nullptr) {
    RunError(rt::kNullObject);
  }
  // The skeleton of the final cone as the inequality list: what lands in
  // CurCone is the skeleton of the dual cone, the irredundant inequalities.
  // The status is not looked at beyond -2, which stops as in Init: that cone
  // holds (0, 0, 0, 1) (every ray has D >= 0) and not its negative (some ray
  // has D > 0, see Appeal), so it never collapses onto its lineality space
  // (-3), and 1 or 2 alike give its skeleton.
  static_cast<void>(StopOnNoMemory(Ostow(CurOstow.get(), CurCone.get(), CurIncidence.get(), CurBasis.get(), 0)));
  Func->InitByCone(K1, K2, {std::move(CurCone), std::move(CurOstow), std::move(CurIncidence),
                            std::move(CurOnes), std::move(CurZeros)});
  if (HistoryFile != nullptr) WriteReport();
  QueriesList.reset();
  CurBasis.reset();
}

void TDecipheringAlg::WriteReport() {
  TText& f = *HistoryFile;
  using namespace report_text;
  f.WriteLn(std::string(kFunction) + Long2Str(Func->A, 0) + "x +" + Long2Str(Func->B, 0) + "y \xF3 " +
            Long2Str(Func->C, 0));
  f.WriteLn(std::string(kQuestions) + Long2Str(TotalAppeals, 0));
  f.WriteLn(std::string(kExact) + Long2Str(TargetAppeals, 0));
  f.WriteLn(kRule);
  f.WriteLn(kHeader);
  f.WriteLn(kRule);
  QueriesList->Print(f, 7);
}

PROBE_NUM_END
