/*
 * Converts report text piece by piece: Feed drops the CR of each CR LF pair, holds a CR that ends
 * a piece in pendingCr_ until the next piece shows whether an LF follows, and converts the rest
 * from code page 866 to UTF-8; Finish returns a CR still held at the end, and ReportToUtf8 applies
 * both steps to one whole buffer.
 */
#include "programs/ReadableText.h"

#include "platform/Cp866.h"

std::string TReadableReport::Feed(std::string_view Bytes) {
  // An empty piece returns before pendingCr_ is touched, so a held CR keeps waiting.
  if (Bytes.empty()) return {};
  std::string lf;
  lf.reserve(Bytes.size() + 1);
  // A held CR is written out unless this piece starts with LF, in which case it was the first half
  // of a CR LF pair and is dropped.
  if (pendingCr_ && Bytes[0] != '\n') lf += '\r';
  pendingCr_ = false;
  for (std::size_t i = 0; i < Bytes.size(); ++i) {
    if (Bytes[i] == '\r') {
      if (i + 1 == Bytes.size()) {
        pendingCr_ = true;  // CR LF split between two pieces, perhaps
        break;
      }
      // A CR not followed by an LF is kept: "a\rb" stays as it is.
      if (Bytes[i + 1] == '\n') continue;  // CR LF -> LF
    }
    lf += Bytes[i];
  }
  return Cp866ToUtf8(lf);
}

std::string TReadableReport::Finish() {
  const bool cr = pendingCr_;
  pendingCr_ = false;
  return cr ? std::string("\r") : std::string();
}

std::string ReportToUtf8(std::string_view Bytes) {
  TReadableReport r;
  std::string text = r.Feed(Bytes);
  return text + r.Finish();
}
