// File helpers of the dBASE tools: whole writes, large buffered output, and files
// that are written beside their target and put in place in one step, so that a
// failed write leaves the old file as it was. Results are 0 or run-time error
// numbers (61 for a write that stopped short, as a full disk does).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbase/dbf_leftovers.h"
#include "platform/dos/dos_files.h"

namespace dbase {

int SeekTo(dos::Handle h, int64_t offset);
int WriteAll(dos::Handle h, const void* data, size_t count);
// Reads up to count bytes; *got tells how many arrived.
int ReadSome(dos::Handle h, void* data, size_t count, size_t* got);

// The directory part of a DOS path, up to and including its last "\" or ":"
// (empty when there is none).
std::string DirectoryOf(std::string_view path);
// A DOS device (PRN, LPT1 ...; with or without directory, extension or ":").
bool IsDevicePath(std::string_view path);
bool FileExists(std::string_view path);
// Reads a whole file; files larger than maxBytes give kFileTooLarge.
constexpr int kFileTooLarge = -220;
int ReadWholeFile(std::string_view path, size_t maxBytes, std::string* content);
// Lines of a text: a line ends at CR, at CR LF or at LF (editors on this system save
// LF alone); a last line without an end counts too. An empty text has no lines.
std::vector<std::string> SplitTextLines(std::string_view text);

// Puts `from` in place of `to` in one step (the old `to` stays whole until then).
// A read-only `to` is refused (75).
int ReplaceFile(std::string_view from, std::string_view to);

// A second name for an existing file (a hard link), where the host can make one:
// for a file that is never written again it is as good as a copy, and costs nothing.
int LinkFile(std::string_view existing, std::string_view newName);

// Freeing the blocks of a large file takes the host longer than writing it. A file
// that is about to lose its last name gets a hidden second name here first; its
// contents are then freed by ReleaseLater off the caller's path.
struct HeldFile {
  std::string hostPath;  // empty when no second name could be made
};
HeldFile HoldFile(std::string_view dosPath);
void ReleaseLater(HeldFile* held);

// Output through a large buffer. The first failure sticks: later writes do nothing
// and Flush/Error report it.
class BufferedOutput {
 public:
  explicit BufferedOutput(size_t capacity = 1 << 20) { buffer_.reserve(capacity); }
  void Attach(dos::Handle h) { handle_ = h; }
  dos::Handle Handle() const { return handle_; }
  void Put(std::string_view bytes) {
    if (error_ != 0) return;
    if (buffer_.size() + bytes.size() > buffer_.capacity()) {
      Flush();
      if (bytes.size() >= buffer_.capacity()) {
        if (error_ == 0) error_ = WriteAll(handle_, bytes.data(), bytes.size());
        return;
      }
    }
    buffer_.append(bytes);
  }
  int Flush();
  int Error() const { return error_; }

 private:
  dos::Handle handle_ = -1;
  std::string buffer_;
  int error_ = 0;
};

// A new version of a file, written under a temporary name in the target's directory
// and put in place by Commit. Abandon (or destruction without Commit) deletes it.
// Begin first removes what dead runs left in that directory (dbf_leftovers.h).
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile() { Abandon(); }

  int Begin(std::string_view targetPath);
  dos::Handle Handle() const { return handle_; }
  const std::string& TempPath() const { return tempPath_; }
  int Commit();
  void Abandon();

 private:
  dos::Handle handle_ = -1;
  std::string target_, tempPath_;
  LeftoverMark mark_;  // while the temporary exists
};

}  // namespace dbase
