#include "platform/dos/typed_path.h"

#include <cstdlib>

#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_names.h"
#include "platform/host/host_fs.h"

namespace dos {

namespace {

bool HasDrive(std::string_view s) { return s.size() >= 2 && s[1] == ':'; }

// "~" and "~/..." are the user's home; "~name" is another user's, which the program
// does not look up.
bool StartsAtHome(std::string_view s) { return s == "~" || s.rfind("~/", 0) == 0; }

}  // namespace

bool LooksLikeHostPath(std::string_view typed) {
  if (typed.empty() || HasDrive(typed)) return false;
  if (typed.front() == '/' || StartsAtHome(typed)) return true;
  return typed.find('/') != std::string_view::npos && typed.find('\\') == std::string_view::npos;
}

int TypedPathToDos(std::string_view typed, std::string* dosOut) {
  if (!LooksLikeHostPath(typed)) {
    *dosOut = std::string(typed);
    return kOk;
  }
  std::string host;
  if (StartsAtHome(typed)) {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return kPathNotFound;
    host = std::string(home) + std::string(typed.substr(1));
  } else if (typed.front() == '/') {
    host = std::string(typed);
  } else {
    // Relative to the current directory, which the host working directory follows.
    host = host::JoinPath(host::WorkingDir(), std::string(typed));
  }
  // A trailing "/" names the same folder; the DOS form has none.
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  std::string dos;
  const std::string normal = host::NormalizePath(host);
  if (!FromHostPath(normal, &dos)) {
    // A new last name that is no 8.3 name ("~/My Photos") in a folder that is there:
    // the DOS layer takes it as a long name.
    const size_t cut = normal.find_last_of('/');
    if (cut == std::string::npos || cut + 1 >= normal.size()) return kPathNotFound;
    if (!FromHostPath(cut == 0 ? std::string("/") : normal.substr(0, cut), &dos)) return kPathNotFound;
    if (dos.back() != '\\') dos += '\\';
    dos += normal.substr(cut + 1);
  }
  // In lower case, as typed names are: callers compare extensions that way.
  *dosOut = LowerAscii(dos);
  return kOk;
}

}  // namespace dos
