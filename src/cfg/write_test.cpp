/*
 * Decides whether a place is writable by really opening or creating a file there, then deletes
 * that file if its length is 0.
 */
#include "cfg/write_test.h"

#include <cstdint>

#include "platform/dos/dos_files.h"

namespace cfg {

void AddTrailingBackslash(std::string* path) {
  if (!path->empty() && path->back() != '\\') path->push_back('\\');
}

bool TestWritable(std::string_view path, bool pathIsFile) {
  std::string name(path);
  if (!pathIsFile) {
    if (name.empty()) return false;
    AddTrailingBackslash(&name);
    name += "$(PE)$$$.$$$";
  }
  dos::Handle h;
  // Create runs only after a failed open, so a file that opens keeps its content.
  if (dos::Open(name, dos::kReadWrite, &h) != 0) {
    if (dos::Create(name, 0, &h) != 0) return false;
  }
  int64_t length = 0;
  dos::FileSize(h, &length);
  dos::Close(h);
  if (length == 0) dos::Delete(name);
  return true;
}

}  // namespace cfg
