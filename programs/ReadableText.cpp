#include "programs/ReadableText.h"

#include "platform/Cp866.h"

std::string ReportToUtf8(std::string_view Bytes) {
  std::string lf;
  lf.reserve(Bytes.size());
  for (std::size_t i = 0; i < Bytes.size(); ++i) {
    if (Bytes[i] == '\r' && i + 1 < Bytes.size() && Bytes[i + 1] == '\n') continue;  // CR LF -> LF
    lf += Bytes[i];
  }
  return Cp866ToUtf8(lf);
}
