#include "core/GraphAlg.h"

#include "platform/RunError.h"
#include "platform/TextFile.h"
#include "plot/gl.h"

namespace graphview {

void OpenGridWindow(std::int32_t K1, std::int32_t K2) {
  const double XHi = static_cast<double>(K1) - 1, YHi = static_cast<double>(K2) - 1;
  GraphInit(0, 0, XHi, YHi, true);
  Grid(0, 0, 5, 5);
  Move(XHi, 0);
  Draw(XHi, YHi);
  Draw(0, YHi);
}

void BeforeReport() {
  MouseOff();
  Title("That's all");
  TitleBottom("Press 'q'");
  Wait(CharSet("qQ"));
}

std::string InequalityTitle(std::int32_t A, std::int32_t B, std::int32_t C) {
  return Long2Str(A, 0) + "x + " + Long2Str(B, 0) + "y \xF3 " + Long2Str(C, 0);
}

void ShowResult(const TThresholdFunction& Func, PText History, const std::string& Bottom) {
  if (History) History->Flush();
  if (Func.ABCAreKnown) {
    ThickLines();
    Color(11);
    if (Func.A != 0 && Func.B != 0) DrawLine(Func.A, Func.B, Func.C);
    Color(15);
    ThinLines();
    Title(InequalityTitle(Func.A, Func.B, Func.C));
  }
  TLongMatrix* Cone = Func.Cone.get();
  if (Cone == nullptr) RunError(rt::kNullObject, "the found function holds no cone");
  for (int i = 1; i <= Cone->GetM(); ++i) {
    std::int32_t R[4];
    Cone->GetTheRow(static_cast<std::int16_t>(i), R);
    if (R[2] == 1 && R[3] == 0) {
      Color(9);
      Move(-static_cast<double>(R[0]), -static_cast<double>(R[1]));
      Point(5, true);
      Color(15);
    } else if (R[2] == -1 && R[3] == -1) {
      Color(10);
      Move(R[0], R[1]);
      Point(5, true);
      Color(15);
    }
  }
  TitleBottom(Bottom);
  Wait(CharSet("qQ"));
  GraphDone();
}

}  // namespace graphview

void TGraphAlg::Init(std::int32_t X, std::int32_t Y, POracle AnOracle, PThresholdFunction AF, PText F) {
  TAlg3::Init(X, Y, AnOracle, AF, F);
  FirstParallehedron = true;
  graphview::OpenGridWindow(X, Y);
}

void TGraphAlg::OnAppeal(TPoint P, bool TargetAppeal, bool Value) {
  Move(P.X, P.Y);
  if (TargetAppeal) Point(4, Value);
}

void TGraphAlg::Parallehedron(TPoint& R0, TPoint& R1, TPoint& R2, TPoint& R3, bool& AlgDone) {
  if (FirstParallehedron) {
    Move(R0.X, R0.Y);
    Draw(R1.X, R1.Y);
    Draw(R2.X, R2.Y);
    Draw(R3.X, R3.Y);
    Draw(R0.X, R0.Y);
    FirstParallehedron = false;
  }
  TAlg3::Parallehedron(R0, R1, R2, R3, AlgDone);
}

void TGraphAlg::OnEnd() {
  graphview::BeforeReport();
  TAlg3::OnEnd();
  graphview::ShowResult(*Func, HistoryFile,
                        "Total number of queries: " + Long2Str(TotalAppeals, 0) + "   Amount `exact' queris: " +
                            Long2Str(TargetAppeals, 0) + "     Press 'q'");
}
