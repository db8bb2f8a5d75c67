// The archive browser: the levels, the list loop and its commands, and BrowseArchive.
// listing a level, the list window, and the commands of the list.
#pragma once

#include <string>
#include <vector>

#include "arch/archive_context.h"
#include "arch/archive_levels.h"
#include "ui/list_frame.h"

namespace arch {

// The listing file of a type in the second work directory ("...\\zipinfo").
std::string ListingFile(const cfg::Settings& s, const std::string& type);
// The response file of the archivers.
std::string ResponseFile(const cfg::Settings& s);

// Runs the list command and builds the level's entries (no tags, first entry current).
// False when the work directories' drive is full afterwards (shown; the browser closes).
bool ListArchive(const Context& st, LevelState& level);

// Shadow, frame `box`, " ARCHIVE ", the arrows, the main frame and the path line.
void DrawArchiveWindow(const Context& st, const ui::ListBox& box);
// The path line text, `width` columns: the DOS path (a root as its drive) and
// ArchivePathTail.
std::string ArchivePathLine(const std::string& currentDosPath, const std::string& pathTail, int width = 80);

// The members a command takes: the tagged ones in list order (their tags removed), or
// the current one (the first member when the header is current). Empty for an archive
// without members.
std::vector<std::string> TakeMembers(LevelState& level);

// Extracts members into `target` (a directory ending in a backslash) and checks that
// each arrived with at least one byte: 0 or -123. Given `renamed`, the members land
// under their own names where the kind's archiver can do that, and *renamed counts
// those that took their listing names instead (a name taken, or impossible); for the
// kinds of 8.3 listings that is the members whose own names are not ASCII, as UTF-8.
// Without `renamed` (a retrieve) every member lands under its listing name.
// With `withFolders` (and `renamed`) they land under their stored paths, folders made.
int ExtractMembers(const cfg::Settings& s, const LevelState& level, const std::string& target,
                   const std::vector<std::string>& members, int* renamed = nullptr, bool withFolders = false);

// The archive check and browser as the file choice calls it. ArchiveLevel 0: no
// archive. >= 1: FileName is an extracted member. -27: left.
void BrowseArchive(const Context& st);

}  // namespace arch
