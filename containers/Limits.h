// The storage limits of the containers and the checks that keep every index,
// count and size inside them. A violation stops the program with the
// range-check error (201), so nothing can read or write outside a buffer.
// The limits are seen wherever the matrices are (containers/Matrix.h); the
// checks are for the container sources.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/RunError.h"

constexpr std::int16_t kMaxRows = 16383;      // slot index range 1..16383
constexpr std::int32_t kMaxBufferBytes = 65535;

namespace strcts_limits {

[[noreturn]] inline void RangeError(const char* what) { RunError(rt::kRangeCheck, what); }

inline void CheckIndex(std::int32_t v, std::int32_t hi, const char* what) {
  if (v < 1 || v > hi) RangeError(what);
}

// The byte size of <count> items of <size> bytes, within the 65535-byte buffer limit.
inline std::size_t BufferBytes(std::int32_t count, std::uint8_t size) {
  if (count < 0) RangeError("negative count");
  const std::int32_t bytes = CheckedMul(count, size);
  if (bytes > kMaxBufferBytes) RangeError("buffer beyond 65535 bytes");
  return static_cast<std::size_t>(bytes);
}

inline std::int16_t Inc16(std::int16_t v) { return CheckRange16(std::int64_t{v} + 1); }
inline std::int16_t Dec16(std::int16_t v) { return CheckRange16(std::int64_t{v} - 1); }

}  // namespace strcts_limits
