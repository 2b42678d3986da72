#include "platform/ProgramEnd.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
std::vector<void (*)()>& Hooks(TEndStage stage) {
  static std::vector<void (*)()> takeDown, files;
  return stage == TEndStage::kTakeDown ? takeDown : files;
}
bool g_ending = false;

void RunHooks(TEndStage stage) {
  const auto& hooks = Hooks(stage);
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
}
}  // namespace

void AtProgramEnd(void (*hook)(), TEndStage stage) { Hooks(stage).push_back(hook); }

void EndProgram(int code, std::string_view line) {
  if (!g_ending) {
    g_ending = true;
    RunHooks(TEndStage::kTakeDown);
    RunHooks(TEndStage::kFiles);
  }
  if (!line.empty()) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  std::fflush(stderr);
  std::_Exit(code);
}
