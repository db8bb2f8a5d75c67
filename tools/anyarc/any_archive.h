// Read-only access to the archive kinds beyond the classic five (tar and its compressed
// forms, 7z, rar, cab, iso, cpio, ar/.deb, rpm) through libarchive. Those formats are
// streams: every operation reads the archive from its start.
#pragma once

#include <archive.h>
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace anyarc {

struct ReaderDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<archive, ReaderDeleter>;

// libarchive's own words for its last error, else `fallback`.
std::string ErrorOf(archive* a, const char* fallback);

// A plain file opened for reading and closed with this object; `error` says why it is
// not open ("cannot open NAME (reason)", "not a plain file: NAME").
struct PlainFileIn {
  explicit PlainFileIn(const std::string& host);
  ~PlainFileIn();
  PlainFileIn(const PlainFileIn&) = delete;
  PlainFileIn& operator=(const PlainFileIn&) = delete;
  int fd = -1;
  struct stat st {};
  std::string error;
};

// A libarchive reader over the file, taking every kind read here (and the password
// given); free it with archive_read_free. nullptr with *error.
struct archive* OpenForReading(const std::string& hostPath, std::string* error);

struct Member {
  std::string name;     // as stored, "/" separated
  uint64_t size = 0;
  int64_t mtime = 0;    // seconds since 1970
  bool directory = false;
  bool regular = true;  // false for links, devices, fifos: listed, never extracted
  bool encrypted = false;
};

struct Contents {
  std::string format;   // "tar", "7z", ... as the listing's method column shows it
  std::vector<Member> members;
};

// The password libarchive is given for encrypted members (it decrypts ZIP members).
void SetPassphrase(const std::string& password);
// True when libarchive can decrypt members of this kind (the listing's format text).
bool CanDecrypt(const std::string& format);

// Lists the archive. "" or what is wrong ("not an archive of a known kind", ...).
std::string ReadContents(const std::string& hostPath, Contents* out);
// The same, each member handed to `each` as it is read instead of kept (`format` as
// Contents::format). What `each` was given stands also when an error follows.
std::string ForEachMember(const std::string& hostPath, const std::function<void(const Member&)>& each,
                          std::string* format);

// Receives one member's bytes in order; false stops the reading (a write error).
using Sink = std::function<bool(const uint8_t* data, size_t size)>;
// Called for each wanted member (its index in the listing) with a way to read its data:
// the reader returns "" or what went wrong with the data.
using Visit = std::function<void(size_t index, const std::function<std::string(const Sink&)>& read)>;

// Reads the archive once more and calls `visit` for every member whose index is in
// `wanted` (sorted, from ReadContents' order). "" or what is wrong with the archive.
std::string VisitMembers(const std::string& hostPath, const std::vector<size_t>& wanted,
                         const Visit& visit);

// What the single pass does with a member once its header is read: skips it, reads it
// now, reads it now and stops there, or stops at once having read nothing.
enum class Pick { kSkip, kTake, kTakeLast, kGiveUp };

// Lists the archive and reads the picked members in the same pass: `pick` is asked for
// each member as its header comes (out->members holds it and those before it, and
// out->format is set). *complete says whether the whole listing was read. "" or what is
// wrong with the archive.
std::string ListAndVisit(const std::string& hostPath, Contents* out, bool* complete,
                         const std::function<Pick(size_t index)>& pick, const Visit& visit);

// The method column's text for a libarchive format code (6 characters at most).
std::string FormatLabel(int archiveFormat);

}  // namespace anyarc
