// Turns a report (single-byte text, code page 866, CR LF line ends) into
// UTF-8 with LF line ends for a terminal. The byte 0xF3 is the <= sign the
// report uses (code page 437), not the letter code page 866 has there.
#pragma once

#include <string>
#include <string_view>

std::string ReportToUtf8(std::string_view Bytes);
