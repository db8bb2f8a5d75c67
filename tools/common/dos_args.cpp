/*
 * Path arguments are tried as host names first where their form allows it, and go through the
 * drive map otherwise. The map is set up on first need, so callers of ArgToHostPath need not do
 * it.
 */
#include "dos_args.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include "platform/dos/dos_drives.h"

namespace common {

void InitDosArgs() {
  static bool done = false;
  if (!done) {
    dos::InitDrives();
    done = true;
  }
}

bool IsDriveText(std::string_view text) {
  return text.size() == 2 && std::isalpha(static_cast<unsigned char>(text[0])) &&
         text[1] == ':';
}

int ArgToHostPath(std::string_view arg, std::string* hostOut) {
  if (arg.empty()) return 2;
  if (arg[0] == '/') {
    *hostOut = std::string(arg);
    return 0;
  }
  bool dosShaped = arg.find('\\') != std::string_view::npos ||
                   (arg.size() >= 2 && arg[1] == ':');
  if (!dosShaped) {
    struct stat st;
    std::string literal(arg);
    // lstat does not follow links, so even a link whose target is gone counts as an existing name.
    if (::lstat(literal.c_str(), &st) == 0) {
      *hostOut = literal;
      return 0;
    }
  }
  InitDosArgs();
  int rc = dos::ToHostPath(arg, hostOut);
  // Such a name need not exist: success here does not mean there is a file.
  if (rc != 0 && !dosShaped) {  // a host name DOS cannot spell, in the current directory
    *hostOut = std::string(arg);
    return 0;
  }
  return rc;
}

std::string ProgramHostDir() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  std::string p(buf, static_cast<size_t>(n));
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? "./" : p.substr(0, slash + 1);
}

}  // namespace common
