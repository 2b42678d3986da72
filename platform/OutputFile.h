// Creating an output file that is not a text file of the platform (a picture,
// a table): never through a symbolic link in the last part of the name, so a
// link planted in a folder others may write to (as /tmp) cannot turn the
// write onto another file.
#pragma once

#include <string>

// Creates or truncates <Path> for writing (mode 0666 before the umask) and
// sets <Fd> to its descriptor (close-on-exec). Returns 0, or the run-time I/O
// error code with the reason in <Why> (when given); a symbolic link as the
// last part of the name is refused with 5 (access denied) and never followed.
[[nodiscard]] int CreateOutputFile(const std::string& Path, int& Fd, std::string* Why = nullptr);

// Writes all of <Size> bytes at <Data> to <Fd>, going on after a signal
// interrupts. Returns 0, or the run-time I/O error code (101 for a full device).
[[nodiscard]] int WriteAllBytes(int Fd, const void* Data, std::size_t Size);
