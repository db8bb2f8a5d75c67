// Host work on whole trees for the DOS layer's file commands: copying (file data by
// copy_file_range where the host can), moving (one rename where it can), removing.
// Symbolic links are copied and removed as links, never followed. Results are errno
// values; no POSIX types cross this header.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace host {

enum class EntryKind { kMissing, kFile, kDir, kLink, kOther };
struct EntryInfo {
  EntryKind kind = EntryKind::kMissing;
  bool ownerWrite = false;
  int64_t size = 0;
  uint64_t device = 0, inode = 0;
};
// The entry itself, a link not followed. A missing entry is kMissing with 0.
int LinkStat(const std::string& path, EntryInfo* out);

struct TreeTotals {
  int64_t files = 0;    // regular files and links
  int64_t folders = 0;  // the top one included
  int64_t bytes = 0;    // of the regular files
  std::string firstReadOnly;  // path of the first file without owner write, if any
};
int CountTree(const std::string& path, TreeTotals* out);

enum class OnExisting { kReplace, kSkip, kStop };
struct TreeCallbacks {
  // A file or link stands where one is to go (`readOnly`: without owner write).
  std::function<OnExisting(const std::string& targetPath, bool readOnly)> existing;
  // After each piece of work: bytes copied since the last call, and whether a file
  // was finished; false stops the work.
  std::function<bool(int64_t bytes, bool fileDone, const std::string& sourcePath)> progress;
};
struct TreeOutcome {
  int error = 0;        // errno; ECANCELED when stopped
  std::string path;     // the entry the error is about
  bool reading = false; // the error came from reading the source
};

// Copies `from` (a file, link or folder) to `to`. A folder goes into an existing
// folder of that name entry by entry. Each file appears only complete: it is written
// unnamed (or under a hidden temporary name) and named when it is whole, so a stop,
// a failure or a kill leaves no partial file and replaces nothing. Modes, times and
// (where permitted) owners are kept. With `sync` each file is on disk before it is
// named. A folder is never copied into itself (EINVAL).
TreeOutcome CopyTree(const std::string& from, const std::string& to, const TreeCallbacks& cb, bool sync);
// Moves `from` to `to`: one rename within a file system (entry by entry into an
// existing folder); across file systems a synced copy, and the source is removed only
// after the copy is complete and closed.
TreeOutcome MoveTree(const std::string& from, const std::string& to, const TreeCallbacks& cb);
// Removes a file, link or folder with everything in it.
TreeOutcome RemoveTree(const std::string& path, const TreeCallbacks& cb);

}  // namespace host
