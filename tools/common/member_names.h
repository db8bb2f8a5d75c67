// Archive member names are outside input: they never lead outside the target directory,
// and they are shown to the main program as unique 8.3 names it can hand back.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace common {

// A member name with "\" turned into "/" and "./" parts dropped.
std::string NormalizeMemberName(std::string_view name);

// False for names that would leave the target: empty, absolute ("/x", "\x"), with a
// drive letter ("C:x"), with a ".." component, or with control characters.
bool IsSafeMemberName(std::string_view name);

// target directory (host, with or without "/") + safe relative member name. Returns
// false (and leaves *out alone) for an unsafe name.
bool JoinUnderTarget(const std::string& hostTargetDir, std::string_view memberName,
                     std::string* out);

// A stored name made into a relative path inside the target (the rule of
// common/safe_path.h): `fixes` says what had to change, 0 when nothing did.
struct SafeMemberPath {
  std::string rel;
  unsigned fixes = 0;
};
// `directory`: the name of a directory entry, which may come out empty (the target).
SafeMemberPath SanitizeMemberName(std::string_view stored, bool directory = false);
// The warning for a changed name: "<name> extracted as <rel> (<what changed>)".
std::string SanitizeWarning(std::string_view stored, const SafeMemberPath& path);

// A name as a message or listing line may show it: control characters become "?".
std::string PrintableName(std::string_view name);

// Last component of a member name ("docs/readme.txt" -> "readme.txt").
std::string MemberBaseName(std::string_view name);

// The name a member takes when extracted flat under its own name: the last part of its
// stored name, made safe; but `listingName` when that part cannot be a file name (empty,
// "." or "..", longer than the 255 bytes a folder entry holds) or an earlier member of
// the run took it (`taken` collects the names given). *why then says which, else "".
std::string OwnExtractName(std::string_view stored, const std::string& listingName,
                           std::unordered_set<std::string>* taken, std::string* why);

// Set (to "1") by the main program while it retrieves a member that it then opens by
// the name its listing shows: flat extraction lands every member under that name.
constexpr const char* kListingNamesVariable = "DROVER_LISTING_NAMES";

// The name a member lands under when extracted flat (without its folders), for kinds
// whose listings show 8.3 names: a member whose own file name (the last part of its
// name as UTF-8, `utf8Name`) is not plain ASCII comes out under it, as OwnExtractName
// gives it; a plain ASCII one, one whose name is no valid UTF-8 (no code page could read
// it), and every member while the main program asks for listing names, under
// `listingName`.
std::string FlatExtractName(std::string_view utf8Name, const std::string& listingName,
                            std::unordered_set<std::string>* taken, std::string* why);

// The names a listing shows in its 12-column name field, one per member, in order:
// a member whose whole name is a valid 8.3 name without a directory keeps it in lower
// case (its first occurrence, case-insensitively); every other member (directories,
// long names, duplicates, case twins) gets a stable alias "base~xx.ext" that is unique
// within the archive. Extracting and updating by that name reach the same member.
std::vector<std::string> MakeListingNames(const std::vector<std::string>& memberNames);
// The same for names held elsewhere (the same result for the same names).
std::vector<std::string> MakeListingNames(const std::vector<std::string_view>& memberNames);
// The same names, made in the same way, but only until `done(index, name)` (asked for
// each name as it is made: the plain 8.3 ones first, then the aliases in member order)
// says true; the names not made yet stay empty. Looking a few names up needs no more,
// since an alias depends only on the plain names and the aliases before it.
std::vector<std::string> MakeListingNamesUntil(
    const std::vector<std::string_view>& memberNames,
    const std::function<bool(size_t, const std::string&)>& done);

// Index of the member whose listing name matches `requested` (case-insensitive), or
// of the member whose full name matches it exactly when no listing name does; -1 when
// none. `listingNames` is the result of MakeListingNames.
int FindMemberByListingName(const std::vector<std::string>& memberNames,
                            const std::vector<std::string>& listingNames,
                            std::string_view requested);
int FindMemberByListingName(const std::vector<std::string_view>& memberNames,
                            const std::vector<std::string>& listingNames,
                            std::string_view requested);

// Members found by the name a listing shows (or their full names) without making
// every listing name, from the member names offered one by one: an alias with two hash
// digits can only be taken by a member with the same stem and extension letters, so
// only those members and the plain 8.3 names are kept.
class ListingNameIndex {
 public:
  explicit ListingNameIndex(const std::vector<std::string>& wanted);
  ~ListingNameIndex();
  ListingNameIndex(const ListingNameIndex&) = delete;
  ListingNameIndex& operator=(const ListingNameIndex&) = delete;
  // Every member name, in member order (index 0, 1, ...).
  void Offer(std::string_view memberName);
  // After the last Offer: as FindMemberByListingName for wanted[w], with *listingName
  // set; -1 for no such member; -2 when every listing name must be made to tell (a
  // wanted alias of more hash digits).
  int Find(size_t w, std::string* listingName);

 private:
  struct Impl;
  Impl* impl_;
};

// The listing names made as MakeListingNames makes them, one at a time, for a listing
// that is never held whole: every name goes through Scan (in member order), then
// through Next (in the same order), which gives its listing name. About 8 bytes per
// member are held (`expected`: how many members there will be, when known).
class ListingNamer {
 public:
  explicit ListingNamer(size_t expected = 0);
  ~ListingNamer();
  ListingNamer(const ListingNamer&) = delete;
  ListingNamer& operator=(const ListingNamer&) = delete;
  void Scan(std::string_view memberName);
  std::string Next(std::string_view memberName);

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace common
