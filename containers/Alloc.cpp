#include "containers/Alloc.h"

#include <cstdlib>

namespace {
long g_live = 0;        // blocks handed out and not yet released
long g_countdown = 0;   // > 0: calls left until the one that fails
bool g_fail_from = false;  // the failing call and every later one fail
}  // namespace

void* TryAlloc(std::size_t size) {
  if (g_countdown > 0) {
    if (g_countdown == 1) {
      if (!g_fail_from) g_countdown = 0;
      return nullptr;
    }
    --g_countdown;
  }
  // A zero-byte request still gets a distinct block, so a null result always
  // means exhaustion.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p) ++g_live;
  return p;
}

void TryFree(void* p) {
  if (!p) return;
  --g_live;
  std::free(p);
}

void FailAllocAt(long n) {
  g_countdown = n > 0 ? n : 0;
  g_fail_from = false;
}

void FailAllocFrom(long n) {
  g_countdown = n > 0 ? n : 0;
  g_fail_from = n > 0;
}

long LiveAllocations() { return g_live; }
