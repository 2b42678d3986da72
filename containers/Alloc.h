// The allocation that reports exhaustion as a null result instead of stopping
// the program. Every container buffer goes through it, so a test can make the
// n-th call fail and check that each operation returns its status, leaves the
// container as documented, and leaks nothing.
#pragma once

#include <cstddef>

// A block of <size> bytes, or null when memory is exhausted (or a test made
// this call fail). Release with TryFree.
void* TryAlloc(std::size_t size);
void TryFree(void* p);

// Test hook: the <n>-th TryAlloc from now (1 = the next) returns null; 0 switches
// the failure off. FailAllocFrom makes that call and every later one fail.
void FailAllocAt(long n);
void FailAllocFrom(long n);
// Number of TryAlloc blocks not yet released (for leak checks in tests).
long LiveAllocations();
