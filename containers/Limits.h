// The storage limits of the containers and the checks that keep every index,
// count and size inside them. A violation stops the program with the
// range-check error (201), so nothing can read or write outside a buffer.
// Shared by the container sources only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "containers/Matrix.h"  // kMaxRows, kMaxBufferBytes
#include "platform/RunError.h"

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
