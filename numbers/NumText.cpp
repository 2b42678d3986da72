#include "numbers/NumText.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace {
constexpr std::size_t kMaxText = 255;

std::string PadLeft(std::string s, std::uint8_t width) {
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  if (s.size() > kMaxText) s.resize(kMaxText);
  return s;
}
}  // namespace

std::string Long2Str(std::int32_t A, std::uint8_t Width) {
  return PadLeft(std::to_string(A), Width);
}

std::string Long2Str(TInt128 A, std::uint8_t Width) {
  // The magnitude in unsigned arithmetic, where even that of the most
  // negative value fits; digits from the last.
  TUInt128 m = A < 0 ? TUInt128{0} - static_cast<TUInt128>(A) : static_cast<TUInt128>(A);
  char digits[40];
  std::size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + static_cast<int>(m % 10));
    m /= 10;
  } while (m != 0);
  std::string s;
  if (A < 0) s += '-';
  while (n > 0) s += digits[--n];
  return PadLeft(std::move(s), Width);
}

std::string Real2Str(double A, std::uint8_t Width, std::uint8_t Decimals) {
  if (std::isnan(A)) return PadLeft("Nan", Width);
  if (std::isinf(A)) return PadLeft(A < 0 ? "-Inf" : "+Inf", Width);
  // %.*f of a double never needs more than about 330 digits before the point
  // plus Decimals after it.
  char buf[400 + 256];
  std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(Decimals), A);
  return PadLeft(buf, Width);
}

std::string Boolean2Str(bool A) { return A ? "True" : "False"; }
