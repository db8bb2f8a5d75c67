#include "platform/typed_path.h"

#include <cstdlib>

#include "platform/dos_drives.h"
#include "platform/dos_error.h"
#include "platform/dos_names.h"
#include "platform/host_fs.h"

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
  if (!FromHostPath(host::NormalizePath(host), &dos)) return kPathNotFound;
  // In lower case, as typed names are: callers compare extensions that way.
  *dosOut = LowerAscii(dos);
  return kOk;
}

}  // namespace dos
