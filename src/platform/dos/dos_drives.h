// The drive map: DOS drive letters over host directories, each drive with its own
// current directory, as in DOS. Process-wide, like DOS itself.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dos {

// Reads DROVER_DRIVES ("C=/,D=/home/ann/data,A=/media/floppy"); without it C: is the
// host root "/". The current drive and its directory come from the host working
// directory (the drive whose host directory holds it, the deepest one).
void InitDrives();
// Replaces the map (tests): same syntax as DROVER_DRIVES. Resets current directories.
void SetDriveMap(std::string_view mapping, std::string_view hostWorkingDir);

bool DriveExists(char letter);          // mapped at all
bool IsFloppyDrive(char letter);        // A: and B:
int HardDriveCount();                   // mapped letters from C: upward
int FloppyDriveCount();                 // mapped A: and B:
std::string MappedDriveLetters();       // e.g. "ACD"

char CurrentDrive();                    // 'C'
int SetCurrentDrive(char letter);       // DOS error code; the host cwd follows
// The current directory of a drive without drive and with leading backslash, upper
// case: "\\" or "\\DIR\\SUB". Letter 0 means the current drive.
std::string CurrentDir(char letter = 0);
int ChangeDir(std::string_view dosPath);  // DOS error code; may name another drive
// The current directory as DOS reads it: error 15 unmapped, 71 when the drive does
// not answer (its host directory is missing or unreadable).
int GetCurrentDir(char letter, std::string* out);
// 0 when the drive answers, else 15 or 71 as above.
int TestDrive(char letter);

// Fully qualified upper-case DOS path ("C:\\DIR\\NAME.EXT") or an error code.
int Qualify(std::string_view dosPath, std::string* out);

// DOS path -> host path (through the aliases of every component; a last component
// that does not exist yet maps to its lower-case name). Error 3 when a directory on
// the way is missing, 15 for an unmapped drive, 71 when the drive's host directory is
// missing or unreadable.
int ToHostPath(std::string_view dosPath, std::string* hostOut);
// Host path -> qualified DOS path, or false when it lies outside every drive.
bool FromHostPath(std::string_view hostPath, std::string* dosOut);

// A DOS path resolved onto the host, for the file services.
struct ResolvedPath {
  std::string dos;         // qualified, each existing component in its DOS form
  std::string host;        // host path of the whole
  std::string hostParent;  // host directory holding the last component (root: itself)
  char drive = 0;
  bool isRoot = false;
  bool exists = false;     // the last component names an existing host entry
};
// Errors as ToHostPath.
int Resolve(std::string_view dosPath, ResolvedPath* out);

// While one lives, each directory a path walk has passed through (and each drive that
// answered) counts as found for the walks after it: a run of look-ups along the same
// paths, as at start-up, checks every directory once. Only directories that were found
// are kept, and what the DOS services change (ForgetDirListing) is forgotten at once.
class WalkMemo {
 public:
  WalkMemo();
  ~WalkMemo();
  WalkMemo(const WalkMemo&) = delete;
  WalkMemo& operator=(const WalkMemo&) = delete;
};
// A last component that does not exist yet gets `typed` as its host name (the name in
// the case the user typed it) when that is the component in other letters' case and
// plain ASCII; otherwise it keeps the lower-case name.
void KeepTypedName(ResolvedPath* r, std::string_view typed);

// The DOS names of a host directory's entries in the host's order, aliases included
// ("." and ".." left out). The listing is cached while the directory is unchanged.
// Plain 8.3 names are known at once; aliases are worked out on first use, for all
// entries together (each depends on the others).
struct DosDirEntry {
  std::string hostName;
  std::string dosName;
};
class DosDirListing {
 public:
  explicit DosDirListing(std::vector<std::string> hostNames);
  const std::vector<DosDirEntry>& Entries() const;  // every entry with its DOS name
  size_t size() const { return entries_.size(); }
  // The index of the entry with this upper-case DOS name, or npos. A name without
  // "~" is never an alias, so it is found without working any out.
  size_t FindDosName(const std::string& upperDosName) const;
  size_t FindHostName(const std::string& hostName) const;      // exact host name
  size_t FindUpperHost(const std::string& upperHostName) const; // upper-cased host name
  const std::string& HostName(size_t i) const { return entries_[i].hostName; }
  // The DOS name of entry i.
  const std::string& DosName(size_t i) const;
  static constexpr size_t npos = size_t(-1);

 private:
  void MakeAliases() const;
  mutable std::vector<DosDirEntry> entries_;  // dosName empty until its alias is made
  std::unordered_map<std::string, size_t> plain_;  // plain 8.3 names that keep their name
  mutable bool aliased_ = false;
  mutable bool indexed_ = false, aliasIndexed_ = false;
  mutable std::unordered_map<std::string, size_t> byAlias_, byHostName_, byUpperHost_;
  void BuildIndexes() const;
};
// A DOS error code (71 when the directory cannot be read).
int ListDosNames(const std::string& hostDir, std::shared_ptr<const DosDirListing>* out);
// Drops the cached listing of a host directory this process has just changed.
void ForgetDirListing(const std::string& hostDir);

}  // namespace dos
