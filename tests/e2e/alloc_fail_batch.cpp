// probebatch with one failing allocation: the driver of probebatch, with the
// program's operator new replaced by one that fails at its n-th call, n given
// in PROBE_FAIL_NEW_AT (as memory running out at that point would; the
// program's new-handler then stops it with 203). Without the variable every
// allocation succeeds, and the number of calls goes to standard error as
// "allocations: N" when the run ends. Calls are counted from the start of
// the program's handling of exhausted memory. Arguments: --wide or none.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/Startup.h"
#include "programs/Drivers.h"

namespace {
long g_calls = 0;
long g_failAt = -1;  // -1: not read yet; 0: never

void* Allocate(std::size_t size) {
  if (g_failAt < 0) {
    const char* at = std::getenv("PROBE_FAIL_NEW_AT");
    g_failAt = at != nullptr ? std::strtol(at, nullptr, 10) : 0;
  }
  // Counted from the moment the program handles exhausted memory (the first
  // of its static constructors, programs/EarlyStart.cpp), as probebatch does.
  if (std::get_new_handler() != nullptr) ++g_calls;
  void* p = g_calls == g_failAt ? nullptr : std::malloc(size == 0 ? 1 : size);
  while (p == nullptr) {
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
    p = std::malloc(size == 0 ? 1 : size);
  }
  return p;
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

int main(int argc, char** argv) {
  StartProgram();
  const int status = RunProbebatch(argc > 1 && std::strcmp(argv[1], "--wide") == 0);
  std::fprintf(stderr, "allocations: %ld\n", g_calls);
  return status;
}
