// How every archiver writes an extracted member: a read-only file is never written,
// deleted or renamed over; the directories on the way are made inside the target and
// never through a link or a file; the data goes to a file without any name (where the
// system has them) and, once whole and correct, is linked in where the name is free, or
// given a hidden temporary name beside the final one and renamed into place, so a
// failure leaves an older file of that name as it was. Temporaries carry the writer's
// process id, so a later run can remove those left by a killed one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace common {

enum class Refusal {
  kNone,
  kExists,        // a file stands at the name and replacing was not asked for
  kReadOnly,      // the file at the name is read-only
  kDirectory,     // a directory stands at the name
  kPathBlocked,   // a file or link stands where a directory of the path belongs
  kCannotCreate,  // the system refused (see MemberFile::SystemError)
};

// The message text of a refusal ("access denied (read-only file)", ...).
std::string ReasonText(Refusal r, int systemError = 0);

// Makes the directories of `relDir` ("a/b", parts separated by "/") under `base` one
// by one; false when a part exists as anything but a real directory (errno ENOTDIR),
// or cannot be made (errno says why).
bool MakeDirsUnder(const std::string& base, const std::string& relDir);

// The file of one member at `base` + `rel` (rel from common::SanitizeMemberName or a
// listing name).
class MemberFile {
 public:
  MemberFile() = default;
  ~MemberFile();  // an uncommitted file is removed
  MemberFile(const MemberFile&) = delete;
  MemberFile& operator=(const MemberFile&) = delete;

  // Checks the name, makes the directories of `rel` and creates the temporary file.
  // `replace`: an existing writable file may be replaced (else kExists); what stands
  // at the name is then looked at when the file is committed.
  Refusal Open(const std::string& base, const std::string& rel, bool replace);
  bool Write(const uint8_t* data, size_t size);
  // Closes the file, dates it (seconds since 1970, 0 keeps the current time), makes it
  // read-only when asked, and renames it over the name. "" or the reason it failed.
  std::string Commit(int64_t mtime, bool readOnly = false);
  // Removes the temporary file now.
  void Abandon();
  // Why the last Commit refused the name (kNone when it did not).
  Refusal CommitRefusal() const { return refusal_; }

  const std::string& path() const { return path_; }
  int SystemError() const { return error_; }

 private:
  std::string CommitAnonymous(int64_t mtime, bool readOnly);
  std::string path_, temp_;  // temp_ empty while the open file has no name
  int fd_ = -1;
  int error_ = 0;
  bool replace_ = false;
  Refusal refusal_ = Refusal::kNone;
};

// Receives a member's bytes in order; false stops the decoder (a write error).
using Sink = std::function<bool(const uint8_t* data, size_t size)>;
// Feeds a member's bytes to the sink; "" or what is wrong with the member.
using Decoder = std::function<std::string(const Sink& sink)>;

// The whole way of one member into `dir` + `rel`: Open, decode, Commit. "" when the
// file is in place; else the reason (nothing is left behind), with the refusal in
// *refusal when the name was refused (before decoding, or when replacing, after it).
std::string WriteMember(const std::string& dir, const std::string& rel, bool replace,
                        int64_t mtime, bool readOnly, const Decoder& decode,
                        Refusal* refusal = nullptr);

// Removes a file that was moved into an archive; a read-only file stays (""
// or the reason it stays).
std::string RemoveMovedFile(const std::string& path);

// A temporary name beside `path` for a writer of kind `tag`: "<dir>/.<tag>-<pid>-<name>".
std::string TempNameBeside(const std::string& path, const char* tag);

// Removes the regular files of `dir` named `head` + <pid> + `tail` whose process has
// ended (temporaries of a killed run). With `anyTail`, `tail` is only the start of
// what follows the pid.
void RemoveStaleTemporaries(const std::string& dir, const std::string& head,
                            const std::string& tail, bool anyTail = false);

// The same for the temporaries TempNameBeside(dir + "/" + name, tag) makes: all
// names when `name` is empty.
void RemoveStaleTemporariesOf(const std::string& dir, const char* tag,
                              const std::string& name = "");

}  // namespace common
