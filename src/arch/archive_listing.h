// The archive list: member names cut from the archiver's printed listing, and the
// 13-character entries (header first) the list window shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "arch/archive_check.h"
#include "arch/archive_state.h"

namespace arch {

constexpr int kEntryWidth = 13;
constexpr char kTagMark = 17;

// The member names (lower case, blank-trimmed) of listing lines, by the kind's
// separators and columns. `selfExtracting` skips the extra line of an ARC program.
// `fullNames`, when given, receives the full names the listing holds.
std::vector<std::string> ParseListing(ArchiverKind kind, bool selfExtracting,
                                      const std::vector<std::string>& lines, FullNames* fullNames = nullptr);
// The same, read from the listing file through the program's line reader.
std::vector<std::string> ReadListing(ArchiverKind kind, bool selfExtracting, const std::string& listingFile,
                                     FullNames* fullNames = nullptr);
// The full name of the member an entry stands for, when the listing gave one that is
// more than its listing name in another case; else empty.
std::string EntryFullName(const FullNames& fullNames, const std::string& entry);

// "ZIPINFO" and six blanks.
std::string HeaderEntry(std::string_view type);
// A member name cut or padded to 12 characters, shaped into name and extension columns
// when its "." stands within the first 9, else kept whole; column 13 blank.
std::string MemberEntry(std::string_view name);
// The member name an entry stands for.
std::string EntryMemberName(const std::string& entry);
bool EntryTagged(const std::string& entry);
void SetEntryTag(std::string& entry, bool tagged);

// The header and the members, ordered by FileSort from the second entry on.
std::vector<std::string> BuildEntries(std::string_view type, const std::vector<std::string>& names,
                                      int fileSort);

// False for a listed name that could reach outside the target directory: a drive, a
// leading slash or backslash, a ".." part, control characters, a double quote.
bool IsSafeMemberName(std::string_view name);

}  // namespace arch
