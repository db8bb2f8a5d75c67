// The DOS layer's file commands on whole entries: copying, moving and removing files,
// links and folders with everything in them, under the DOS rules (a read-only file is
// never replaced or removed: error 5). Paths are DOS paths.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

struct TreeCount {
  int64_t files = 0;    // files and links
  int64_t folders = 0;  // a folder counts itself
  int64_t bytes = 0;
  std::string readOnlyName;  // host name of the first read-only file, if any
};
int CountTree(std::string_view dosPath, TreeCount* out);

enum class ReplaceAnswer { kReplace, kSkip, kStop };
struct TreeWork {
  // A file stands where one is to go (its host name); not asked for a read-only one,
  // which is refused. Without it nothing is replaced.
  std::function<ReplaceAnswer(const std::string& hostName)> askReplace;
  // Files and bytes done so far, the host name of the entry at work; false stops.
  std::function<bool(int64_t filesDone, int64_t bytesDone, const std::string& hostName)> progress;
  // The target's last component as the user typed it: a new entry keeps its case.
  std::string typedTargetName;
};
struct TreeResult {
  int error = 0;           // DOS error code; 0 also after a stop
  std::string name;        // host name of the entry the error or the stop is about
  bool stopped = false;    // the user stopped the work
  bool intoItself = false; // a folder cannot go into itself
};

// Copies (or moves) each source, a name or path of a file, link or folder, to
// `target`: into it when it is a folder, else, for one source, under that new name.
TreeResult CopyEntries(const std::vector<std::string>& sources, std::string_view target, const TreeWork& work);
TreeResult MoveEntries(const std::vector<std::string>& sources, std::string_view target, const TreeWork& work);
// Removes a folder with its contents. A tree that holds a read-only file is refused
// as a whole (error 5, that file named) before anything is removed.
TreeResult RemoveTree(std::string_view dosPath, const TreeWork& work);

}  // namespace dos
