// Run-time errors and checked 32-bit arithmetic.
//
// A violated check ends the program at once: RunError flushes and closes every
// open output text file, prints one line to standard error and exits with the
// code as the exit status. Nothing else in the code base calls exit or abort.
#pragma once

#include <cstdint>
#include <string>

namespace rt {
enum Code : int {
  kFileNotFound = 2,
  kPathNotFound = 3,
  kAccessDenied = 5,
  kFileInUse = 32,  // the output file is held by another run (the number of DOS's sharing violation)
  kReadError = 100,
  kWriteError = 101,
  kFileNotOpen = 103,
  kNotForOutput = 105,  // the output file is the input file itself: it is never opened for output
  kInvalidNumber = 106,
  kDivisionByZero = 200,
  kRangeCheck = 201,
  kHeapExhausted = 203,
  kNullObject = 210,
  kOverflow = 215,
  kUserAbort = 255,  // window closed, Ctrl-C, or a wait that can never end
};
}  // namespace rt

// The standard text of a code, e.g. "arithmetic overflow".
const char* RunErrorText(int code);

// Stops the program: flushes and closes the registered output files, writes
// "Runtime error <code>: <text>" (and ": <detail>" when given) to standard
// error, exits with <code>.
[[noreturn]] void RunError(int code);
[[noreturn]] void RunError(int code, const std::string& detail);

// Ends the program with a status that is not a run-time error (255 when the
// user closes the window, 1 when graphics cannot start): files are flushed and
// closed first; <message>, when not empty, is written as one line to stderr.
[[noreturn]] void Halt(int code, const std::string& message);

// The nearest run-time error code for a failed file operation's errno.
int IoErrorCode(int err);

// Hooks run by RunError/Halt before the files are closed (terminal restore,
// window teardown). Registered once; run in reverse order of registration.
void AtRunErrorExit(void (*hook)());
// In a hook: the exit status of the stop under way (0 before any stop).
int StopStatus();

// Exhausted memory stops with 203. HeapExhaustedError gives back the block
// held in reserve first, so that the stop itself (the message, the files
// flushed and closed, the window taken down) has memory to work with.
[[noreturn, gnu::cold]] void HeapExhaustedError();  // RunError(203)
// Makes exhausted memory a run-time error everywhere: from now on an ordinary
// allocation (new, the standard library's containers) that finds no memory
// calls HeapExhaustedError instead of throwing std::bad_alloc, and
// ExhaustedMemoryStops() is true, which the containers' own allocation obeys
// as well (containers/Alloc.h). StartProgram turns it on for the programs.
void StopOnExhaustedMemory();
bool ExhaustedMemoryStops();

// 128-bit signed integers: the arithmetic of probebatch --wide (every value of
// a deciphering in 128 bits, where 32 bits stop with 215).
__extension__ typedef __int128 TInt128;
__extension__ typedef unsigned __int128 TUInt128;
inline constexpr TInt128 kInt128Max = static_cast<TInt128>(~TUInt128{0} >> 1);
inline constexpr TInt128 kInt128Min = -kInt128Max - 1;

// Checked arithmetic on 32-bit and on 128-bit integers, one overload each with
// the same code: exact checks built on the overflow builtins. Overflow stops
// with 215, division by zero with 200. The checks are inline; the stop itself
// is out of line, off the hot path. Both operands have the type of the result:
// a call that mixes the two types does not compile, so a value never narrows
// on the way.
[[noreturn, gnu::cold]] void OverflowError();        // RunError(215)
[[noreturn, gnu::cold]] void DivisionByZeroError();  // RunError(200)

namespace checked_detail {
template <class T>
inline constexpr T kMin = static_cast<T>(T{1} << (sizeof(T) * 8 - 1));  // the most negative value

template <class T>
inline T Add(T a, T b) {
  T r;
  if (__builtin_add_overflow(a, b, &r)) [[unlikely]] OverflowError();
  return r;
}
template <class T>
inline T Sub(T a, T b) {
  T r;
  if (__builtin_sub_overflow(a, b, &r)) [[unlikely]] OverflowError();
  return r;
}
template <class T>
inline T Mul(T a, T b) {
  T r;
  if (__builtin_mul_overflow(a, b, &r)) [[unlikely]] OverflowError();
  return r;
}
template <class T>
inline T Neg(T a) {
  if (a == kMin<T>) [[unlikely]] OverflowError();
  return -a;
}
template <class T>
inline T Abs(T a) {
  if (a == kMin<T>) [[unlikely]] OverflowError();
  return a < 0 ? -a : a;
}
template <class T>
inline T Div(T a, T b) {
  if (b == 0) [[unlikely]] DivisionByZeroError();
  if (a == kMin<T> && b == -1) [[unlikely]] OverflowError();
  return a / b;
}
template <class T>
inline T Mod(T a, T b) {
  if (b == 0) [[unlikely]] DivisionByZeroError();
  if (b == -1) return 0;
  return a % b;
}
}  // namespace checked_detail

inline std::int32_t CheckedAdd(std::int32_t a, std::int32_t b) { return checked_detail::Add(a, b); }
inline std::int32_t CheckedSub(std::int32_t a, std::int32_t b) { return checked_detail::Sub(a, b); }
inline std::int32_t CheckedMul(std::int32_t a, std::int32_t b) { return checked_detail::Mul(a, b); }
inline std::int32_t CheckedNeg(std::int32_t a) { return checked_detail::Neg(a); }
inline std::int32_t CheckedAbs(std::int32_t a) { return checked_detail::Abs(a); }
// Truncating division; INT32_MIN / -1 overflows (215).
inline std::int32_t CheckedDiv(std::int32_t a, std::int32_t b) { return checked_detail::Div(a, b); }
// Remainder of truncating division; x mod 0 stops with 200. INT32_MIN mod -1 is 0.
inline std::int32_t CheckedMod(std::int32_t a, std::int32_t b) { return checked_detail::Mod(a, b); }

inline TInt128 CheckedAdd(TInt128 a, TInt128 b) { return checked_detail::Add(a, b); }
inline TInt128 CheckedSub(TInt128 a, TInt128 b) { return checked_detail::Sub(a, b); }
inline TInt128 CheckedMul(TInt128 a, TInt128 b) { return checked_detail::Mul(a, b); }
inline TInt128 CheckedNeg(TInt128 a) { return checked_detail::Neg(a); }
inline TInt128 CheckedAbs(TInt128 a) { return checked_detail::Abs(a); }
inline TInt128 CheckedDiv(TInt128 a, TInt128 b) { return checked_detail::Div(a, b); }
inline TInt128 CheckedMod(TInt128 a, TInt128 b) { return checked_detail::Mod(a, b); }

// The overflow trap of probebatch --wide, which deciphers a record in 32 bits
// and, only when that overflows, again in 128 bits. While a TOverflowTrap
// lives, an arithmetic overflow (215, from the checks above or from RunError
// itself) throws TArithmeticOverflow instead of stopping the program; every
// other run-time error still stops it. The code between the trap and the
// overflow holds every resource in an owner, so the unwinding frees it.
struct TArithmeticOverflow {};
class TOverflowTrap {
 public:
  TOverflowTrap();
  ~TOverflowTrap();
  TOverflowTrap(const TOverflowTrap&) = delete;
  TOverflowTrap& operator=(const TOverflowTrap&) = delete;
  // True while some trap lives.
  static bool Active();
};

// Range checks: a value outside the target range stops with 201.
std::int16_t CheckRange16(std::int64_t v);
std::uint16_t CheckRangeU16(std::int64_t v);
std::uint8_t CheckRangeU8(std::int64_t v);
std::int32_t CheckRange32(std::int64_t v);  // 215 (arithmetic overflow) outside int32
