// The archiver command lines: list, extract, delete, update and create, built from the
// settings. Pure text work. Names reach a command line only as single words: a name
// with a blank or a redirection character is quoted, and a builder refuses (returns an
// empty line) a name that no quoting can carry, so a name never adds a command, a
// redirection or an argument.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "arch/archive_check.h"
#include "cfg/settings.h"
#include "run/command_line.h"

namespace arch {

// The directory part of an archiver setting: the text before its last backslash; with
// no backslash "X:" for a setting that begins with a drive, else empty.
std::string SettingDirectory(std::string_view setting);

// The drive text of the templates: the first two characters of the second work directory.
std::string DriveText(const cfg::Settings& s);

// The program a kind runs for listing an archive of `type`.
std::string ListProgram(const cfg::Settings& s, ArchiverKind kind, std::string_view type);
// The program that extracts and deletes: PAK always runs the PAK setting (the setting
// that names pak.exe for the type when PAK itself is empty).
std::string WorkProgram(const cfg::Settings& s, ArchiverKind kind, std::string_view type);

std::string ListCommand(const cfg::Settings& s, ArchiverKind kind, std::string_view type,
                        const std::string& archive, const std::string& listingFile);

struct Separators {
  std::string start, end;
};
Separators ListingSeparators(ArchiverKind kind);

// The member name a listing line carries in the kind's columns (as printed).
std::string MemberNameFromLine(ArchiverKind kind, std::string_view line);

// Extract or retrieve: the command lines to run in order (ARCE: one per member) and
// the prefix of the response-file lines (`usesResponse` false for ARCE). An empty
// list means a name could not be passed.
struct ExtractPlan {
  std::vector<std::string> commands;
  bool usesResponse = true;
  std::string responsePrefix;
};
// Where extracted members land: under their listing names, their own names, or their
// stored paths below the target (folders made), the last two where the archiver can
// (OwnNamesKind).
enum class ExtractNames { kListing, kOwn, kWithFolders };
ExtractPlan ExtractCommands(const cfg::Settings& s, ArchiverKind kind, std::string_view type,
                            const std::string& archive, const std::string& target,
                            const std::string& responseFile, const std::vector<std::string>& members,
                            ExtractNames names = ExtractNames::kListing);
// True for the kinds whose archivers extract under the members' own names on request.
bool OwnNamesKind(ArchiverKind kind);
// True for the kinds whose archivers, extracting flat under listing names of 8.3, put a
// member whose own name is not ASCII under that name as UTF-8 instead (ARC, ARCE, ARJ,
// LHA, and PAK but on ZIP archives); a retrieve asks them for listing names throughout.
bool FlatOwnNamesKind(ArchiverKind kind, std::string_view type);

// Delete: the command (response file of bare names), or "" with *error -121 for ARCE
// (0 and "" when a name could not be passed).
std::string DeleteCommand(const cfg::Settings& s, ArchiverKind kind, std::string_view type,
                          const std::string& archive, const std::string& responseFile, int* error);

// Update by the archive's own extension: the command, or "" with *error -121 (ARCE)
// or -120 (no archiver for the extension).
std::string UpdateCommand(const cfg::Settings& s, std::string_view archiveExt,
                          const std::string& archive, const std::string& copy, int* error);

}  // namespace arch
