#include "containers/SystemP.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <vector>

#include "platform/RunError.h"

namespace SystemP {

namespace {
constexpr std::size_t kMaxString = 255;
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The syntax of a real number: an optional sign, digits, optionally a point
// and digits, optionally an exponent (e or E, an optional sign, digits).
class TRealSyntax {
 public:
  TRealSyntax(std::string_view s, std::size_t from) : s_(s), i_(from) {}

  // The position of the first character that does not fit (the length when
  // the text stops too early), or npos when the whole text is a number.
  std::size_t FirstMisfit() {
    Sign();
    if (!Digits()) return i_;
    if (Take('.') && !Digits()) return i_;
    if (Take('e') || Take('E')) {
      Sign();
      if (!Digits()) return i_;
    }
    return i_ < s_.size() ? i_ : std::string_view::npos;
  }

 private:
  bool Take(char c) {
    if (i_ >= s_.size() || s_[i_] != c) return false;
    ++i_;
    return true;
  }
  void Sign() {
    if (!Take('+')) Take('-');
  }
  bool Digits() {
    const std::size_t from = i_;
    while (i_ < s_.size() && IsDigit(s_[i_])) ++i_;
    return i_ > from;
  }

  std::string_view s_;
  std::size_t i_;
};
}  // namespace

void MovePointer(void*& P, std::uint16_t Count) {
  if (Count > 65534) RunError(rt::kRangeCheck, "MovePointer step beyond 65534 bytes");
  P = static_cast<std::uint8_t*>(P) + Count;
}

void* GetMem(std::uint16_t Size) {
  void* p = std::malloc(Size == 0 ? 1 : Size);
  if (!p) HeapExhaustedError();
  return p;
}

void FreeMem(void* P, std::uint16_t /*Size*/) { std::free(P); }

std::string LeftPadCh(std::string_view S, char Ch, std::uint8_t Len) {
  if (S.size() >= Len) return std::string(S);
  return std::string(Len - S.size(), Ch) + std::string(S);
}

std::string LeftPad(std::string_view S, std::uint8_t Len) { return LeftPadCh(S, ' ', Len); }

std::string Long2String(std::int32_t L, std::uint8_t Len) {
  std::string s = std::to_string(L);
  if (s.size() > Len) return std::string(Len, L < 0 ? '-' : '+');
  return LeftPad(s, Len);
}

std::string FillString(char Ch, std::uint8_t Len) { return std::string(Len, Ch); }

std::string GetEmptyString(std::uint8_t Len) { return FillString(' ', Len); }

std::int16_t Sign(std::int32_t A) { return A > 0 ? 1 : A < 0 ? -1 : 0; }

bool Str2Real(std::string_view S, double& R) {
  std::size_t len = S.size();
  while (len > 0 && S[len - 1] == ' ') --len;
  S = S.substr(0, len);
  const double past_end = static_cast<double>(len + 1);
  std::size_t i = 0;
  while (i < len && S[i] == ' ') ++i;
  const std::size_t start = i;
  // A misfit reports its position (one past the end when the text stops too early).
  const std::size_t misfit = TRealSyntax(S, start).FirstMisfit();
  if (misfit != std::string_view::npos) {
    R = static_cast<double>(misfit + 1);
    return false;
  }
  const std::string text(S.substr(start));
  errno = 0;
  const double v = std::strtod(text.c_str(), nullptr);
  if (errno == ERANGE && std::isinf(v)) {
    R = past_end;
    return false;
  }
  R = v;
  return true;
}

std::string Real2Str(double R, std::uint8_t Width, std::uint8_t Places) {
  std::ostringstream os;
  os << std::fixed << std::setprecision(Places) << std::setw(Width) << R;
  std::string s = os.str();
  if (s.size() > kMaxString) s.resize(kMaxString);
  return s;
}

}  // namespace SystemP
