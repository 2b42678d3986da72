// showreport [--columns] [FILE...]: prints deciphering reports (code page
// 866, CR LF) readably as UTF-8, and the results files of probebatch
// --results as aligned tables; with no file it reads standard input. The
// files stay as they are. --help and --version as every program has them.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "programs/Options.h"
#include "programs/ReadableText.h"
#include "programs/TableText.h"

int main(int argc, char** argv) {
  std::vector<std::string> files, flags;
  if (const int status = HandleCommandLine(kShowreportInfo, argc, argv, &files, &flags); status >= 0) return status;
  const bool columns = HasFlag(flags, "--columns");
  int status = 0;
  auto show = [columns](std::istream& in) {
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (LooksLikeResults(bytes)) {
      std::cout << ResultsAsTable(bytes);
      return;
    }
    const std::string text = ReportToUtf8(bytes);
    std::cout << (columns ? ReportWithColumns(text) : text);
  };
  if (files.empty()) {
    show(std::cin);
  } else {
    for (const std::string& file : files) {
      std::ifstream in(file, std::ios::binary);
      if (!in) {
        std::cerr << "showreport: cannot read " << file << '\n';
        status = 2;
        continue;
      }
      show(in);
    }
  }
  std::cout.flush();
  return std::cout ? status : 1;
}
