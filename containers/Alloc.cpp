#include "containers/Alloc.h"

#include <cstdint>
#include <cstdlib>

// Container rows are small and short-lived: a combined row replaces the old
// one, a discarded ray frees its rows, and the next step asks for the same
// sizes again. Freed blocks of up to kPoolMax bytes are therefore kept on a
// free list per 16-byte size class and handed out again; every block carries
// its class in a 16-byte header. The failure hook and the count of live
// blocks see every call exactly as without the pool.
//
// Under AddressSanitizer the pool is off, so every freed block goes back to
// the sanitizer and a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define PROBE_ALLOC_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PROBE_ALLOC_POOL 0
#endif
#endif
#ifndef PROBE_ALLOC_POOL
#define PROBE_ALLOC_POOL 1
#endif

namespace {
long g_live = 0;        // blocks handed out and not yet released
long g_countdown = 0;   // > 0: calls left until the one that fails
bool g_fail_from = false;  // the failing call and every later one fail

#if PROBE_ALLOC_POOL
constexpr std::size_t kGrain = 16;
constexpr std::size_t kHeader = 16;  // keeps the block aligned like malloc's
constexpr std::size_t kPoolMax = 1024;
constexpr std::size_t kClasses = kPoolMax / kGrain + 1;  // class 0: not pooled
constexpr std::size_t kKeepPerClass = 4096;              // blocks kept per class at most

struct FreeBlock {
  FreeBlock* next;
};
struct Pool {
  FreeBlock* head[kClasses] = {};
  std::size_t count[kClasses] = {};
  ~Pool() {
    for (std::size_t c = 0; c < kClasses; ++c) {
      while (head[c]) {
        FreeBlock* b = head[c];
        head[c] = b->next;
        std::free(reinterpret_cast<unsigned char*>(b) - kHeader);
      }
    }
  }
};
Pool g_pool;

std::size_t ClassOf(std::size_t size) { return size > kPoolMax ? 0 : (size + kGrain - 1) / kGrain; }
#endif
}  // namespace

void* TryAlloc(std::size_t size) {
  if (g_countdown > 0) {
    if (g_countdown == 1) {
      if (!g_fail_from) g_countdown = 0;
      return nullptr;
    }
    --g_countdown;
  }
#if PROBE_ALLOC_POOL
  // A zero-byte request still gets a distinct block (class 1), so a null
  // result always means exhaustion.
  const std::size_t c = size == 0 ? 1 : ClassOf(size);
  if (c != 0 && g_pool.head[c]) {
    FreeBlock* b = g_pool.head[c];
    g_pool.head[c] = b->next;
    --g_pool.count[c];
    ++g_live;
    return b;
  }
  const std::size_t bytes = c != 0 ? c * kGrain : size;
  if (bytes > SIZE_MAX - kHeader) return nullptr;
  auto* raw = static_cast<unsigned char*>(std::malloc(kHeader + bytes));
  if (!raw) return nullptr;
  *reinterpret_cast<std::size_t*>(raw) = c;
  ++g_live;
  return raw + kHeader;
#else
  // A zero-byte request still gets a distinct block, so a null result always
  // means exhaustion.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p) ++g_live;
  return p;
#endif
}

void TryFree(void* p) {
  if (!p) return;
  --g_live;
#if PROBE_ALLOC_POOL
  unsigned char* raw = static_cast<unsigned char*>(p) - kHeader;
  const std::size_t c = *reinterpret_cast<std::size_t*>(raw);
  if (c != 0 && g_pool.count[c] < kKeepPerClass) {
    auto* b = static_cast<FreeBlock*>(p);
    b->next = g_pool.head[c];
    g_pool.head[c] = b;
    ++g_pool.count[c];
    return;
  }
  std::free(raw);
#else
  std::free(p);
#endif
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
