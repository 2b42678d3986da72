// A byte source over a string, for the readers under test.
#pragma once

#include <string>

#include "platform/TextFile.h"

class TStringSource : public TByteSource {
 public:
  explicit TStringSource(std::string s) : s_(std::move(s)) {}
  int Peek() override { return pos_ < s_.size() ? static_cast<unsigned char>(s_[pos_]) : -1; }
  int Get() override { return pos_ < s_.size() ? static_cast<unsigned char>(s_[pos_++]) : -1; }
  std::string Rest() const { return s_.substr(pos_); }

 private:
  std::string s_;
  std::size_t pos_ = 0;
};
