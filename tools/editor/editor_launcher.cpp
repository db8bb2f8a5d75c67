/*
 * Builds an editor's command line: the program comes from two lookups the caller passes in, and
 * file arguments are turned into host paths through the drive map.
 */
#include "editor/editor_launcher.h"

#include <filesystem>
#include <system_error>

#include "platform/proc/child_process.h"
#include "platform/dos/dos_drives.h"

namespace editor {

std::vector<std::string> ChooseEditor(const std::function<const char*(const char*)>& getEnv,
                                      const std::function<std::string(const std::string&)>& findInPath) {
  for (const char* var : {"VISUAL", "EDITOR"}) {
    const char* v = getEnv(var);
    if (v && *v) {
      std::vector<std::string> words = proc::SplitWords(v);
      if (!words.empty()) return words;
    }
  }
  for (const char* name : {"sensible-editor", "nano", "vi"}) {
    std::string path = findInPath(name);
    if (!path.empty()) return {path};
  }
  return {};
}

std::string HostFileArgument(const std::string& arg) {
  const bool dosForm = arg.find('\\') != std::string::npos || (arg.size() >= 2 && arg[1] == ':');
  std::error_code ec;
  std::string out = arg;
  std::string host;
  if (dosForm) {
    // If the mapping fails, the argument is passed on as typed.
    if (dos::ToHostPath(arg, &host) == 0) out = host;
  } else if (!std::filesystem::exists(std::filesystem::symlink_status(arg, ec)) &&
             dos::ToHostPath(arg, &host) == 0 &&
             std::filesystem::exists(std::filesystem::symlink_status(host, ec))) {
    // Reached only when the typed name is absent on the host, with dangling links counted as
    // present, and the mapped one exists. A new file's name therefore stays as typed.
    out = host;  // an 8.3 alias of a long host name
  }
  if (!out.empty() && out[0] == '-') out = "./" + out;
  return out;
}

}  // namespace editor
