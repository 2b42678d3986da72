// showreport's readable forms of tables: the results files of probebatch
// --results (CSV, JSON Lines) as aligned columns, and a report's table of
// questions with its columns kept apart however long the numbers are.
#pragma once

#include <string>
#include <string_view>

// Whether <Bytes> is a results file (or its questions file): CSV whose
// header begins with "record,", or JSON Lines (the first byte '{').
bool LooksLikeResults(std::string_view Bytes);

// The rows of a results file as a table: its header (the CSV header, or the
// keys of the first JSON object) and one line per row, every column
// right-aligned to its widest entry and two blanks between columns; a value
// not known (empty, null) shows as "-". A line that cannot be read (not a
// flat JSON object) is shown as it is.
std::string ResultsAsTable(std::string_view Bytes);

// A readable report (UTF-8, LF: ReportToUtf8) with every table line
// rewritten so that x, y and f(x,y) stand in columns with a blank between
// them. The report writes each number right-aligned in 7 characters, wider
// when it needs more, with nothing between: two numbers of 7 characters or
// more run together. Such a line is split where only one split keeps both
// numbers within the largest x and y that the report's other lines give (the
// grid's corners are asked first); one that still reads more than one way is
// left as it is and marked " (?)".
std::string ReportWithColumns(std::string_view Text);
