#include "platform/RunError.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>
#include <vector>

#include "platform/TextFile.h"

namespace {
std::vector<void (*)()>& Hooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}
bool g_exiting = false;
int g_stopStatus = 0;  // the status of the stop under way
int g_overflowTraps = 0;  // TOverflowTrap objects alive

[[noreturn]] void Finish(int code, std::string_view line) {
  if (!g_exiting) {
    g_exiting = true;
    g_stopStatus = code;
    auto& hooks = Hooks();
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
    TText::CloseAllForExit();
  }
  if (!line.empty()) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  std::fflush(stderr);
  std::_Exit(code);
}
}  // namespace

const char* RunErrorText(int code) {
  switch (code) {
    case rt::kFileNotFound: return "file not found";
    case rt::kPathNotFound: return "path not found";
    case rt::kAccessDenied: return "file access denied";
    case rt::kFileInUse: return "file in use";
    case rt::kReadError: return "disk read error";
    case rt::kWriteError: return "disk write error";
    case rt::kFileNotOpen: return "file not open";
    case rt::kNotForOutput: return "file not open for output";
    case rt::kInvalidNumber: return "invalid numeric format";
    case rt::kDivisionByZero: return "division by zero";
    case rt::kRangeCheck: return "range check error";
    case rt::kHeapExhausted: return "heap overflow error";
    case rt::kNullObject: return "object not initialized";
    case rt::kOverflow: return "arithmetic overflow";
    case rt::kUserAbort: return "stopped by the user";
    default: return "run-time error";
  }
}

void RunError(int code) { RunError(code, std::string()); }

void RunError(int code, const std::string& detail) {
  if (code == rt::kOverflow && g_overflowTraps > 0) throw TArithmeticOverflow();
  std::string line = "Runtime error " + std::to_string(code) + ": " + RunErrorText(code);
  if (!detail.empty()) line += ": " + detail;
  Finish(code, line);
}

void Halt(int code, const std::string& message) { Finish(code, message); }

void AtRunErrorExit(void (*hook)()) { Hooks().push_back(hook); }

int StopStatus() { return g_stopStatus; }

int IoErrorCode(int err) {
  switch (err) {
    case ENOENT: return rt::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return rt::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return rt::kAccessDenied;
    case EBADF: return rt::kFileNotOpen;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
    case EPIPE: return rt::kWriteError;
    default: return rt::kReadError;
  }
}

namespace {
// Held from StopOnExhaustedMemory on, given back when memory runs out.
constexpr std::size_t kReserveBytes = 64 * 1024;
void* g_reserve = nullptr;
bool g_exhaustedMemoryStops = false;
}  // namespace

void HeapExhaustedError() {
  // A further failure while stopping throws instead of coming back here.
  std::set_new_handler(nullptr);
  std::free(g_reserve);
  g_reserve = nullptr;
  // The line is put together without the heap, which may have nothing left
  // even now (at the start, before the reserve could be had).
  char line[64];
  const int length = std::snprintf(line, sizeof line, "Runtime error %d: %s", static_cast<int>(rt::kHeapExhausted),
                                   RunErrorText(rt::kHeapExhausted));
  Finish(rt::kHeapExhausted, std::string_view(line, length > 0 ? static_cast<std::size_t>(length) : 0));
}

void StopOnExhaustedMemory() {
  if (g_reserve == nullptr) g_reserve = std::malloc(kReserveBytes);
  std::set_new_handler(HeapExhaustedError);
  g_exhaustedMemoryStops = true;
}

bool ExhaustedMemoryStops() { return g_exhaustedMemoryStops; }

void OverflowError() { RunError(rt::kOverflow); }

TOverflowTrap::TOverflowTrap() { ++g_overflowTraps; }
TOverflowTrap::~TOverflowTrap() { --g_overflowTraps; }
bool TOverflowTrap::Active() { return g_overflowTraps > 0; }
void DivisionByZeroError() { RunError(rt::kDivisionByZero); }

std::int16_t CheckRange16(std::int64_t v) {
  if (v < INT16_MIN || v > INT16_MAX) RunError(rt::kRangeCheck);
  return static_cast<std::int16_t>(v);
}
std::uint16_t CheckRangeU16(std::int64_t v) {
  if (v < 0 || v > UINT16_MAX) RunError(rt::kRangeCheck);
  return static_cast<std::uint16_t>(v);
}
std::uint8_t CheckRangeU8(std::int64_t v) {
  if (v < 0 || v > UINT8_MAX) RunError(rt::kRangeCheck);
  return static_cast<std::uint8_t>(v);
}
std::int32_t CheckRange32(std::int64_t v) {
  if (v < INT32_MIN || v > INT32_MAX) RunError(rt::kOverflow);
  return static_cast<std::int32_t>(v);
}
