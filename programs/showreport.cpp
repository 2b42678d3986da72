// showreport [FILE...]: prints deciphering reports (code page 866, CR LF)
// readably as UTF-8; with no file it reads standard input. The files stay
// as they are.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "programs/ReadableText.h"

int main(int argc, char** argv) {
  int status = 0;
  auto show = [](std::istream& in) {
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::cout << ReportToUtf8(bytes);
  };
  if (argc < 2) {
    show(std::cin);
  } else {
    for (int i = 1; i < argc; ++i) {
      std::ifstream in(argv[i], std::ios::binary);
      if (!in) {
        std::cerr << "showreport: cannot read " << argv[i] << '\n';
        status = 2;
        continue;
      }
      show(in);
    }
  }
  std::cout.flush();
  return std::cout ? status : 1;
}
