// Turns a report (single-byte text, code page 866, CR LF line ends) into
// UTF-8 with LF line ends, for showreport: the console's conversion
// (Cp866ToUtf8, 0xF3 as the <= sign) plus Unix line ends.
#pragma once

#include <string>
#include <string_view>

std::string ReportToUtf8(std::string_view Bytes);
