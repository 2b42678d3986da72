// A byte source over a string, for feeding text readers in tests.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "platform/TextFile.h"

class StringSource : public TByteSource {
 public:
  explicit StringSource(std::string s) : s_(std::move(s)) {}
  int Peek() override { return pos_ < s_.size() ? static_cast<unsigned char>(s_[pos_]) : -1; }
  int Get() override { return pos_ < s_.size() ? static_cast<unsigned char>(s_[pos_++]) : -1; }
  // What has not been read yet.
  std::string Rest() const { return s_.substr(pos_); }

 private:
  std::string s_;
  std::size_t pos_ = 0;
};
