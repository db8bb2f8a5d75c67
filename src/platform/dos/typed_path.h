// What a user types at a prompt that takes a path, as the DOS path the program works
// with: DOS paths pass unchanged; host paths ("/mnt/usb", "~/backup", "out/sub",
// "../x") are mapped through the drive map, long host names to their aliases.
#pragma once

#include <string>
#include <string_view>

namespace dos {

// Whether the text reads as a host path: it starts with "/" or "~", or holds a "/"
// and no "\\" or drive letter.
bool LooksLikeHostPath(std::string_view typed);
// 0 and the DOS path in *dosOut (a DOS path as typed, a host path qualified and in
// lower case), or
// error 3 (path not found) for a host path that lies outside every drive.
int TypedPathToDos(std::string_view typed, std::string* dosOut);

}  // namespace dos
