// Which editor edit.exe starts, and how its file arguments reach it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace editor {

// The editor command: $VISUAL, else $EDITOR (split into words), else the first of
// sensible-editor, nano and vi found in PATH. Empty when there is none.
std::vector<std::string> ChooseEditor(const std::function<const char*(const char*)>& getEnv,
                                      const std::function<std::string(const std::string&)>& findInPath);
// A file argument as a host path: DOS paths ("C:\\X\\A.TXT", "\\X\\A.TXT", "A.TXT"
// when such a DOS entry exists) through the drive map; a host path stays. A name
// starting with "-" gets "./" so the editor never takes it for an option.
std::string HostFileArgument(const std::string& arg);

}  // namespace editor
