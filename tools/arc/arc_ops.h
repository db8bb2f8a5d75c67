// Operations on ARC-family archives shared by the programs of this folder and by the
// PAK program: choosing members by the names given on a command line, extracting,
// testing, and building members from host files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "arc/arc_archive.h"
#include "arc/arc_codec.h"

namespace arc {

// A name argument of an extract, delete or test command: an optional directory part
// (the target of an extraction: "C:\WORK\readme.txt") and a member name or DOS mask.
struct NameArg {
  std::string hostDir;  // empty: the current directory
  std::string mask;
  bool used = false;
};

// Splits a DOS (or host) name argument. Returns 0 or a DOS error code for a directory
// part that does not resolve.
int SplitNameArg(const std::string& arg, NameArg* out);

// The names the listings show for the members (unique 8.3 names, lower case).
// dashFree: a listing whose name column ends at the first "-" shows names with "-"
// under a name without it ("a-b.txt" as "a_b.txt", or an alias when that is taken).
std::vector<std::string> ListingNames(const Archive& archive, bool dashFree = false);

// After a listing, "<listing name> is <name>" (CR LF ended) for each member whose stored
// name is not ASCII: the name as UTF-8, through the code page the main program hands
// over when it is not UTF-8 (437 when none). The stored bytes stay as they are.
std::string FullNameLines(const Archive& archive, const std::vector<std::string>& listing);

// For each member, the index of the first argument that selects it, or -1. No
// arguments select every member. Arguments that select nothing keep used = false.
// Names are matched against ListingNames(archive, dashFree) and the stored names.
std::vector<int> SelectMembers(const Archive& archive, std::vector<NameArg>* args, bool dashFree = false);

// Decodes a member and checks its size and CRC. `sink` limits the output.
// Returns an empty text or what is wrong.
std::string DecodeChecked(const Archive& archive, const Member& member, ByteSink* sink);

// Writes the member as `name` (one safe file name) into host directory `hostDir` by the
// extraction policy of every archiver here (common/extract_policy.h); a failure leaves
// no file behind and an older file of the name as it was. Sets the file time from the
// member. Returns "" or what went wrong.
std::string ExtractToFile(const Archive& archive, const Member& member, const std::string& hostDir,
                          const std::string& name);

// Reads a host file and encodes it as member `memberName`; with `spill` its stored
// bytes go there (the forms tried on the way through its slots). Returns an empty
// text or what went wrong.
std::string MakeMember(const std::string& hostFile, const std::string& memberName,
                       EncodeChoice choice, NewMember* out, SpillFile* spill = nullptr);

// The 8.3 member name (upper case) for a file named by a command-line argument.
std::string MemberNameFor(const std::string& arg, const std::string& hostFile);

// Expands a file argument of an add command: a DOS mask in its last part lists the
// matching regular files of the directory. Returns host paths and the DOS names they
// were matched by; an empty list when nothing matches.
struct FileArg {
  std::string host;
  std::string memberName;
};
int ExpandFileArg(const std::string& arg, std::vector<FileArg>* out);

// Puts `m` into the members, kept sorted by name, replacing a member of the same
// name (case-insensitive).
void PutMember(std::vector<NewMember>* members, NewMember m);

// Free bytes on the file system of the host directory (or file) path.
uint64_t FreeBytes(const std::string& hostPath);

// DOS date and time as the ARC listing shows them: "20 Dec 26", "10:48p".
std::string ArcDateText(uint16_t date);
std::string ArcTimeText(uint16_t time);

}  // namespace arc
