// The whole content of a file, byte for byte, for tests that check what a
// program or a module wrote (empty when the file cannot be read).
#pragma once

#include <fstream>
#include <iterator>
#include <string>

inline std::string FileBytes(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}
