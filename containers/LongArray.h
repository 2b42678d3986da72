// A row of 32-bit items seen as an array indexed from 1, as the cone code
// states its loops; item J lives at data()[J - 1], so no pointer ever points
// outside the buffer.
#pragma once

#include <cstdint>

class TLongRow {
 public:
  TLongRow() = default;
  explicit TLongRow(std::int32_t* p) : p_(p) {}
  std::int32_t& operator[](int J) const { return p_[J - 1]; }
  std::int32_t* data() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  std::int32_t* p_ = nullptr;
};
