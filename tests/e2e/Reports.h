// Reads deciphering reports back (for checks that do not trust the program)
// and tells a threshold function's values on a grid.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TParsedReport {
  std::int64_t A = 0, B = 0, C = 0;
  int Total = -1, Target = -1;
  std::vector<std::array<std::int64_t, 3>> Rows;  // x, y, value
};

// Parses the reports of a b2d_out.dat (or of probeview's standard output;
// lines that belong to no report are skipped). A malformed report fails the
// calling test.
std::vector<TParsedReport> ParseReports(const std::string& Bytes);

// The offsets at which the reports of a b2d_out.dat end: where the next
// report's first line begins, and the end of the bytes.
std::vector<std::size_t> ReportEnds(const std::string& Bytes);

// The value of A x + B y <= C ? 0 : 1 (exact).
int ThresholdValue(std::int64_t A, std::int64_t B, std::int64_t C, std::int64_t x, std::int64_t y);

// True when the two functions have the same value at every point of the
// K1 x K2 grid; checked column by column in O(K1), so huge grids are fine.
bool SameOnGrid(std::int64_t K1, std::int64_t K2, std::int64_t A1, std::int64_t B1, std::int64_t C1,
                std::int64_t A2, std::int64_t B2, std::int64_t C2);
