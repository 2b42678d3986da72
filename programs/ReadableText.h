// Turns a report (single-byte text, code page 866, CR LF line ends) into
// UTF-8 with LF line ends, for showreport: the console's conversion
// (Cp866ToUtf8, 0xF3 as the <= sign) plus Unix line ends.
#pragma once

#include <string>
#include <string_view>

std::string ReportToUtf8(std::string_view Bytes);

// The same conversion over a stream of any length, piece by piece, in
// memory that does not grow with it: a CR at the end of one piece waits for
// the next to tell whether it starts a CR LF.
class TReadableReport {
 public:
  // The text of <Bytes>, the next piece of the stream.
  std::string Feed(std::string_view Bytes);
  // What is left at the end of the stream (a last lone CR).
  std::string Finish();

 private:
  bool pendingCr_ = false;
};
