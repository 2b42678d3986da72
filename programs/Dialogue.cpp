#include "programs/Dialogue.h"

#include <cstdio>
#include <string>

#include "platform/RunError.h"

namespace {
std::int32_t ReadSize(TTextIn& In, const char* Name) {
  std::int32_t v = 0;
  if (int err = In.ReadLong(v); err != 0) {
    RunError(err, err == rt::kInvalidNumber
                      ? std::string(Name) + ": not an integer (enter two numbers separated by blanks)"
                      : std::string("standard input"));
  }
  return v;
}
}  // namespace

bool AskGridSize(TText& Console, TTextIn& In, std::int32_t& K1, std::int32_t& K2) {
  Console.WriteLn("K1, K2 = ?  (0, 0 for exit)");
  Console.Flush();
  K1 = ReadSize(In, "K1");
  K2 = ReadSize(In, "K2");
  In.SkipLine();
  const bool accepted = K1 >= kMinGridSize && K2 >= kMinGridSize && K1 <= kMaxGridSize && K2 <= kMaxGridSize;
  if (!accepted && !(K1 == 0 && K2 == 0)) {
    // 0 0 is how a person says goodbye; any other size is more likely a slip.
    const std::string line = "Grid size " + std::to_string(K1) + " x " + std::to_string(K2) +
                             " is outside the accepted range: K1 and K2 must each lie in " +
                             std::to_string(kMinGridSize) + " .. " + std::to_string(kMaxGridSize) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
  }
  return accepted;
}
