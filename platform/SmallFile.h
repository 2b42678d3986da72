// Small files a program keeps beside its work (a person's unfinished answers):
// written whole or not at all, never through a link planted in their place.
#pragma once

#include <cstddef>
#include <string>

// Replaces the file <Path> with <Bytes>: a new file is written beside it (in
// the same folder, created exclusively, so no link is followed), flushed to
// the disk and renamed over <Path> in one step. A link at <Path> is replaced,
// never followed; a reader sees the old file or the new one, never a part.
// Returns 0, or the errno of the step that failed (the new file is removed
// then, <Path> stays as it was) with <Why> saying which step.
int ReplaceSmallFile(const std::string& Path, const std::string& Bytes, std::string* Why = nullptr);

// Reads the regular file <Path> whole into <Bytes> when it is at most <Limit>
// bytes long. A link, a folder, a device or a pipe at <Path> is not read
// (ELOOP, EISDIR or EINVAL), nor a longer file (EFBIG). Returns 0 or the errno.
int ReadSmallFile(const std::string& Path, std::string& Bytes, std::size_t Limit);

// Removes <Path> (a link itself, not what it points to); a missing file is no
// error. Returns 0 or the errno.
int RemoveSmallFile(const std::string& Path);
