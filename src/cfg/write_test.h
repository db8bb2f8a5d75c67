// Small path services of the configuration: the write test and the trailing backslash.
#pragma once

#include <string>
#include <string_view>

namespace cfg {

// True when a file can be created at the place: a directory (the test file
// "$(PE)$$$.$$$" is made in it and removed again; an empty path is not writable) or,
// with pathIsFile, the file itself (removed again only when it is empty).
bool TestWritable(std::string_view path, bool pathIsFile);
// Appends "\\" to a non-empty path that does not end with one.
void AddTrailingBackslash(std::string* path);

}  // namespace cfg
