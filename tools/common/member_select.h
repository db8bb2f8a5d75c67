// Choosing archive members by the names a command line or response file gives:
// listing names (what the listing showed), full names, or wildcards over them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace common {

// Case-insensitive "*" / "?" match over the whole text.
bool WildMatch(std::string_view text, std::string_view mask);

// Marks in *picked every member a request names; requests that name none land in
// *missing. No requests pick every member.
void SelectMembers(const std::vector<std::string>& memberNames,
                   const std::vector<std::string>& requests, std::vector<bool>* picked,
                   std::vector<std::string>* missing);

// The member a newly added file replaces: the one of the same full name (any case),
// or, for a name without directories, the one whose listing name it is (a retrieved
// copy put back under the name it was retrieved as). -1 when none.
int FindReplacedMember(const std::vector<std::string>& memberNames, const std::string& stored);

// Expands "@file" / "!file" arguments (for the given sign) into their names.
// Returns 0, or the DOS error of an unreadable list (its name in *bad).
int ExpandNames(const std::vector<std::string>& args, char sign, std::vector<std::string>* names,
                std::string* bad);

// Files named for adding: each name resolved to its host path; a name whose last
// part holds "*" or "?" stands for the matching files of its directory ("*.*" all).
struct FileArg {
  std::string arg;   // as named (for a wildcard: the directory part and the host name)
  std::string host;  // host path
  int error = 0;     // DOS error of an unresolvable name
};
std::vector<FileArg> ResolveFileArgs(const std::vector<std::string>& names);

class MappedFile;
// A file to add, mapped: kSkip for the archive itself (never added into itself),
// kFailed after "<program>: cannot read ..." or "too large" on standard error.
enum class FileToAdd { kOk, kSkip, kFailed };
FileToAdd OpenFileToAdd(const FileArg& f, const std::string& archive, const char* program,
                        MappedFile* input);
// True when `name` is already among `names`, letter case aside.
bool NameTaken(const std::vector<std::string>& names, const std::string& name);

// Offset just past a self-extracting stub program (an ELF file) at the start of
// `bytes`; 0 when the bytes do not start with one.
size_t StubEnd(const std::vector<uint8_t>& bytes);

}  // namespace common
