// Text files of the platform: output files whose lines end with CR LF and that
// register themselves while open (so a run-time error can flush and close
// them), and a reader of integer tokens over a file or any other byte source
// (such as the shared standard input of platform/StdinBuffer.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Which file a name leads to, through any symbolic or hard link: two names
// name one file when their device and inode agree.
struct TFileId {
  std::uint64_t Device = 0, Inode = 0;
  bool operator==(const TFileId&) const = default;
};

// Opening a file. Every open below returns 0, or a run-time error code with
// the reason in <why> (when given): the system's own text (strerror) for a
// failure of the system, else what refused it. A blocking open (a named pipe
// that waits for its other side) that a stop signal interrupts ends the
// program for the signal (CheckInterrupt, platform/Signals.h).

// An output text file. Not copyable; closes itself when destroyed.
class TText {
 public:
  TText();
  ~TText();
  TText(const TText&) = delete;
  TText& operator=(const TText&) = delete;

  // Creates or truncates <path> for writing: 0, or the run-time I/O error
  // code of the failure (2, 3, 5, ...); the file is then not open.
  [[nodiscard]] int Rewrite(const std::string& path, std::string* why = nullptr);

  // The first half of a guarded rewrite: opens <path> for writing (creating
  // it when missing) and changes nothing in it; EmptyFile then empties it.
  // Refused, with the file left exactly as it was:
  //   kNotForOutput  <path> is the file <input> (the same device and inode,
  //                  through any link), checked before it is opened and again after;
  //   kFileInUse     another process holds the lock on <path>; <why> names it
  //                  ("process 1234").
  // A regular file is locked for writing (a POSIX record lock on the whole
  // file, which Close and the end of the process release) before anything
  // in it changes, so two guarded writers never share one file. A device or
  // a pipe is not locked. Where the file system has no locks the file is
  // opened unlocked.
  // With <noFollow> a symbolic link as the last part of <path> is refused
  // with 5 (access denied) and never followed.
  [[nodiscard]] int OpenForRewrite(const std::string& path, const TFileId* input, std::string* why = nullptr,
                                   bool noFollow = false);
  // The second half: cuts a regular file opened by OpenForRewrite to length 0
  // (a device or a pipe has nothing to cut). 0, or the I/O error code.
  [[nodiscard]] int EmptyFile(std::string* why = nullptr);
  // Makes this object write to standard output (Close flushes, never closes
  // fd 1). The console is a display for a person: when standard output is a
  // terminal whose locale uses UTF-8, the code page 866 text is written
  // converted to UTF-8 (Cp866ToUtf8); to a pipe or a file, or in any other
  // locale, the bytes go out exactly as written. When standard output was closed
  // at start the file stays not open.
  void AssignStdout();
  bool IsOpen() const { return fd_ >= 0; }

  // Writes bytes as they are. An output error stops the program with the I/O
  // run-time error (101 for a full device); writing to a closed file with 103.
  void Write(std::string_view bytes);
  // Writes bytes followed by the line end CR LF.
  void WriteLn(std::string_view bytes = {});

  // The same without stopping: an error is kept as the pending I/O result.
  void TryWrite(std::string_view bytes);
  void TryWriteLn(std::string_view bytes = {});
  // Flushes without stopping and returns, then clears, the pending I/O error
  // code (0 when none).
  [[nodiscard]] int IOResult();

  // Writes out the buffer; an error stops the program (101 ...).
  void Flush();
  // Marks the end of a complete unit of output (a report): flushes, then
  // remembers the file's length as its commit point. When any later write of
  // the file fails (full device, file-size limit), the file is cut back to the
  // last commit point before the error is reported, so it ends with a complete
  // unit and never with part of one. Without a commit point (and on standard
  // output, which cannot be cut) a failed write leaves what reached the file.
  void Commit();
  // Flushes and closes; an error stops the program. Closing a closed file does nothing.
  void Close();

  // Used by RunError/Halt: flushes every open file, ignoring errors, and closes it.
  static void CloseAllForExit();

 private:
  void Attach(int fd, const std::string& path);
  bool FlushBuffer(int& err);
  void CutBackToCommit();
  void Fail(int err);
  int fd_ = -1;
  std::string name_;  // for messages: the path, or "standard output"
  bool owns_fd_ = false;
  bool to_utf8_ = false;  // a UTF-8 terminal: code page 866 converted when written
  int pending_ = 0;
  long long written_ = 0;     // bytes written to the file since Rewrite
  long long committed_ = -1;  // the length at the last commit point; -1 for none
  std::string buf_;
  TText* prev_ = nullptr;
  TText* next_ = nullptr;
  void Register();
  void Unregister();
};
using PText = TText*;

// Where a TTextIn reads its bytes from.
class TByteSource {
 public:
  virtual ~TByteSource() = default;
  // The next byte without consuming it, or -1 at the end of the data.
  virtual int Peek() = 0;
  // The next byte, consumed, or -1 at the end of the data.
  virtual int Get() = 0;
  // The errno of a failed read, or 0.
  virtual int Error() const { return 0; }
};

// The end-of-file marker of text files.
inline constexpr int kEofMarker = 0x1A;

// A reader of integers as text tokens. White space is every byte from 0x00 to
// 0x20 except the end-of-file marker 0x1A: it is skipped before a number and
// ends one. A number is an optional sign and decimal digits and ends at white
// space, at the marker or at the end of the data; any other byte in it (DEL
// 0x7F, a letter, a byte above 0x7F) makes it invalid. At the end of the data
// a missing number reads as 0; the marker itself is left for the caller.
class TTextIn {
 public:
  explicit TTextIn(TByteSource& src) : src_(&src) {}
  TTextIn(const TTextIn&) = delete;
  TTextIn& operator=(const TTextIn&) = delete;
  ~TTextIn() = default;

  // Opens a file for reading: out owns the reader, which owns the file.
  // Returns 0, or the run-time I/O error code (out is then empty). The open
  // itself never blocks: a named pipe without a writer yet is waited for by
  // the first read, like a silent one.
  //
  // Every read of the file, and every loop below that skips or gathers
  // bytes, looks at the stop flag (CheckInterrupt, platform/Signals.h): a
  // read interrupted by a signal, a wait for a pipe's data (which a signal
  // wakes), and every byte, so that one Ctrl-C, SIGTERM or SIGHUP ends the
  // program promptly however long a run of blanks or a token is, and
  // whether the data comes or not.
  [[nodiscard]] static int OpenFile(const std::string& path, std::unique_ptr<TTextIn>& out,
                                    std::string* why = nullptr);
  // The file opened by OpenFile (false for a borrowed source).
  bool FileId(TFileId& id) const;
  // Waits until the first byte of the data, or its end, has arrived (a
  // pipe's writer has begun); consumes nothing.
  void AwaitData();

  // Reads one integer. Returns 0 (v set; v = 0 at the end of the data),
  // 106 for a token that is not a 32-bit integer (v = 0), or 100 for a read error.
  [[nodiscard]] int ReadLong(std::int32_t& v);
  // After a ReadLong that returned 106: true when the token was a well-formed
  // integer outside the 32-bit range, false when it was no integer at all.
  bool LastNumberOutOfRange() const { return outOfRange_; }
  // Reads the rest of the current line into <Line>, without its line end
  // (LF, consumed). Returns 0, -1 at the end of the data with nothing read,
  // or 100 for a read error.
  [[nodiscard]] int ReadLine(std::string& Line);
  // Skips white space and returns the next byte without consuming it, -1 at
  // the end (the marker 0x1A is returned, not skipped).
  int PeekNonSpace();
  // Discards the rest of the current line, its line end included.
  void SkipLine();

 private:
  TByteSource* src_;
  bool outOfRange_ = false;
  std::unique_ptr<TByteSource> owned_;  // the file source of OpenFile; null for a borrowed source
  TFileId fileId_;                      // the file of OpenFile
};
