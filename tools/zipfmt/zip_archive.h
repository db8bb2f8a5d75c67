// Reading the structure of a ZIP file: the central directory, checked against the file
// (a directory that lies, overlapping members and truncation are refused with a message),
// and any program in front of the archive (self-extracting files).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zipfmt {

enum Method : uint16_t {
  kStored = 0, kShrunk = 1, kReduced1 = 2, kReduced4 = 5, kImploded = 6,
  kDeflated = 8, kDeflate64 = 9, kBzip2 = 12, kLzma = 14, kZstd = 93, kXz = 95, kPpmd = 98,
  kAes = 99,
};

struct Entry {
  std::string name;            // as stored, or from the Unicode path field (UTF-8)
  std::string storedName;      // the record's own name bytes when `name` is the Unicode one
  uint16_t versionMadeBy = 0, versionNeeded = 20, flags = 0, method = 0;
  uint16_t dosTime = 0, dosDate = 0, internalAttr = 0;
  uint32_t crc = 0, externalAttr = 0;
  uint64_t compressedSize = 0, size = 0;
  uint64_t localOffset = 0;    // absolute offset of the local header in the file
  uint64_t dataOffset = 0;     // absolute offset of the member's data (LocateData)
  uint64_t recordEnd = 0;      // where the next record or the directory begins
  std::string centralExtra, comment;

  bool IsDirectory() const { return !name.empty() && (name.back() == '/' || name.back() == '\\'); }
  bool IsEncrypted() const { return (flags & 1) != 0; }
  // The DOS attribute byte of the external attributes (read-only 0x01, hidden 0x02 ...).
  uint8_t DosAttributes() const { return static_cast<uint8_t>(externalAttr & 0xFF); }
};

struct Archive {
  std::string hostPath;
  uint64_t fileSize = 0;
  uint64_t prefixSize = 0;     // bytes in front of the first member (a program)
  uint64_t centralOffset = 0;  // absolute
  std::vector<Entry> entries;  // central directory order
  std::string comment;
};

// Reads and checks the archive. Returns 0, or a nonzero code with *error set to a
// message for the user (not a ZIP file, truncated, directory lies, overlapping ...).
int ReadArchive(const std::string& hostPath, Archive* out, std::string* error);

// For extracting a few members of a big archive: the same reading and checks, but
// member records are built only for the file members that `wanted` names (listing
// names or full names, as the listing and FindMember take them). (*found)[i] holds the
// index into out->entries of wanted[i] (-1 when there is none) and its listing name.
struct Lookup {
  int entry = -1;
  std::string listingName;
};
int ReadArchiveFor(const std::string& hostPath, const std::vector<std::string>& wanted,
                   Archive* out, std::vector<Lookup>* found, std::string* error);

// For a listing of a large archive: the same reading and checks, but no member record
// is kept: each is handed to `visit` in directory order, `passes` times over (a record
// built for that call only). out->entries stays empty.
int VisitArchive(const std::string& hostPath, int passes,
                 const std::function<void(int pass, const Entry& e)>& visit, Archive* out,
                 std::string* error);

// The UTF-8 name of Info-ZIP's Unicode path field (0x7075) in `extra`, when it belongs
// to `storedName` (its CRC-32 matches); false when there is none or it is stale.
bool UnicodePathName(std::string_view extra, std::string_view storedName, std::string* utf8);

// Reads the member's own header (archive open as `fd`) and sets e->dataOffset.
// Returns 0, or 1 with *error when the header is missing or the data would overrun.
int LocateData(int fd, Entry* e, std::string* error);

// Name of a method for listings ("Stored", "Deflat", "Shrunk" ...), 6 characters at most.
std::string MethodName(const Entry& e);

// True when this program can decode the member's method.
bool CanExtract(const Entry& e);

}  // namespace zipfmt
