// Helpers for DOS path names (8.3 names, backslashes, optional "X:" drive).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace run {

// The path in its short form, as DOS knew it: every existing component by its 8.3
// name (a long host name by its alias), qualified; `path` itself when that is not
// shorter or the path cannot be resolved.
std::string ShortPath(std::string_view path);

// The text after the first "." ("a.b.c" gives "b.c"); empty without a dot.
std::string FileExtension(std::string_view name);
// Removes one trailing backslash.
void StripTrailingBackslash(std::string* path);
// Directory and name, with the asymmetric results callers rely on: "C:\\DOCS\\A.TXT"
// gives "C:\\DOCS"; "C:\\A.TXT" gives "C:"; "C:A.TXT" gives "C:\\"; "A.TXT" gives "".
void SplitPath(std::string_view path, std::string* directory, std::string* name);
// Makes the path's drive and directory current. "X:\\" and "\\" make the root current.
void ChangeToDir(std::string_view path);
// The names of the normal, read-only, hidden, system and archive files matching the
// pattern, found before any of them is changed.
std::vector<std::string> MatchingFileNames(std::string_view pattern);
// Every normal, read-only, hidden, system or archive file matching the pattern gets
// the attribute value.
void SetAttributesAll(std::string_view pattern, uint8_t attributes);
// True when the last recorded file operation failed; *code is its run-time error
// number (or the code a directory or copy operation recorded itself).
bool LastFileOpFailed(int* code);
// Records the outcome of a file operation: a DOS error code, 0 for success ...
void RecordFileOp(int dosError);
// ... or an error number of the caller's own (directory and copy operations).
void RecordFileOpCode(int code);

}  // namespace run
