// The allocation that reports exhaustion as a null result instead of stopping
// the program. Every container buffer goes through it, so a test can make the
// n-th call fail and check that each operation returns its status, leaves the
// container as documented, and leaks nothing.
//
// A program that stops on exhausted memory (StopOnExhaustedMemory,
// platform/RunError.h; every program does) stops here too, with 203, rather
// than get the null: the deciphering core does not look at the containers'
// statuses, and would go on with a matrix short of a row. A failure made by
// the test hook below then stops the same way.
#pragma once

#include <cstddef>

#include "numbers/SpeedTricks.h"

// A block of <size> bytes, or null when memory is exhausted (or a test made
// this call fail). Release with TryFree.
inline void* TryAlloc(std::size_t size);
inline void TryFree(void* p);
// The bytes a block of TryAlloc (not null) can hold: at least the size asked
// for where the block's size class is known, 0 where it is not (a block too
// large for the pool, or no pool compiled in).
inline std::size_t BlockRoom(const void* p);

// Owns a block of TryAlloc until Release hands it on: a block that its
// owner still holds when it goes out of scope is freed, so that an exception
// unwinding through the code that fills it (the overflow of a TOverflowTrap,
// platform/RunError.h) leaks nothing.
class TAllocHolder {
 public:
  explicit TAllocHolder(void* p) : p_(p) {}
  ~TAllocHolder() { TryFree(p_); }
  TAllocHolder(const TAllocHolder&) = delete;
  TAllocHolder& operator=(const TAllocHolder&) = delete;
  void* Get() const { return p_; }
  void* Release() {
    void* p = p_;
    p_ = nullptr;
    return p;
  }

 private:
  void* p_;
};

// Test hook: the <n>-th TryAlloc from now (1 = the next) returns null; 0 switches
// the failure off. FailAllocFrom makes that call and every later one fail.
void FailAllocAt(long n);
void FailAllocFrom(long n);
// Number of TryAlloc blocks not yet released (for leak checks in tests).
long LiveAllocations();

// Whether the pool of freed blocks described below is compiled in (not under
// AddressSanitizer). It is used while SpeedTricks().AllocPool is on (the
// default); off, every block goes back to malloc, and blocks the pool holds
// stay there until it is on again.
bool AllocPoolCompiledIn();

// ---------------------------------------------------------------------------
// Implementation. Container rows are small and short-lived: a combined row
// replaces the old one, a discarded ray frees its rows, and the next step asks
// for the same sizes again. Freed blocks of up to kPoolMax bytes are therefore
// kept on a free list per 16-byte size class and handed out again; every block
// carries its class in a 16-byte header. The common cases (no failure pending,
// a pooled block at hand, a block going back to its list) are inline here; the
// rest is in Alloc.cpp. The failure hook and the count of live blocks see every
// call exactly as without the pool.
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

namespace alloc_detail {
extern long g_live;       // blocks handed out and not yet released
extern long g_countdown;  // > 0: calls left until the one that fails

void* AllocSlow(std::size_t size);
void FreeSlow(void* p);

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
  ~Pool();
};
extern Pool g_pool;
#endif
}  // namespace alloc_detail

inline void* TryAlloc(std::size_t size) {
#if PROBE_ALLOC_POOL
  using namespace alloc_detail;
  if (g_countdown <= 0 && size <= kPoolMax && SpeedTricks().AllocPool) {
    // A zero-byte request still gets a distinct block (class 1), so a null
    // result always means exhaustion.
    const std::size_t c = size == 0 ? 1 : (size + kGrain - 1) / kGrain;
    if (FreeBlock* b = g_pool.head[c]) {
      g_pool.head[c] = b->next;
      --g_pool.count[c];
      ++g_live;
      return b;
    }
  }
#endif
  return alloc_detail::AllocSlow(size);
}

inline void TryFree(void* p) {
#if PROBE_ALLOC_POOL
  using namespace alloc_detail;
  if (p) {
    const std::size_t c = *reinterpret_cast<const std::size_t*>(static_cast<unsigned char*>(p) - kHeader);
    if (c != 0 && g_pool.count[c] < kKeepPerClass && SpeedTricks().AllocPool) {
      --g_live;
      auto* b = static_cast<FreeBlock*>(p);
      b->next = g_pool.head[c];
      g_pool.head[c] = b;
      ++g_pool.count[c];
      return;
    }
  }
#endif
  alloc_detail::FreeSlow(p);
}

inline std::size_t BlockRoom(const void* p) {
#if PROBE_ALLOC_POOL
  using namespace alloc_detail;
  return *reinterpret_cast<const std::size_t*>(static_cast<const unsigned char*>(p) - kHeader) * kGrain;
#else
  static_cast<void>(p);
  return 0;
#endif
}
