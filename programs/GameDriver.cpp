#include "programs/GameDriver.h"

#include <cstdint>

#include "core/GraphGame.h"
#include "core/Oracle.h"
#include "core/ThresholdFunction.h"
#include "platform/StdinBuffer.h"
#include "platform/Startup.h"
#include "platform/TextFile.h"
#include "platform/graph.h"
#include "programs/Dialogue.h"

namespace {
// One game on a K1 x K2 grid against a function drawn at random; the report
// goes to <Console>.
void PlayOneGame(std::int32_t K1, std::int32_t K2, TText& Console) {
  std::int32_t A = 0, B = 0, C = 0;
  RandomCoefficients(K1, K2, A, B, C);
  TABCOracle Oracle(A, B, C);
  TThresholdFunction Result;
  TGraphGame Game;
  Game.Init(K1, K2, &Oracle, &Result, &Console);
  (void)Game.Run();
  Game.Done();
}
}  // namespace

int RunProbegame() {
  StartProgram();  // main has done it already; a test that runs the driver in-process has not
  SetWindowTitle("probegame");
  TText Console;
  Console.AssignStdout();
  TTextIn Keyboard(StdinBuffer::Source());
  std::int32_t K1 = 0, K2 = 0;
  while (AskGridSize(Console, Keyboard, K1, K2)) PlayOneGame(K1, K2, Console);
  Console.Close();
  return 0;
}
