// Putting a changed member copy back into its archive (the Edit and PackDBF commands
// call this after " Update Archive File [Y/n]?" was answered yes, and after checking
// that the archive is at level 1, not self-extracting and not read-only).
#pragma once

#include <string>

#include "arch/archive_context.h"
#include "cfg/settings.h"

namespace arch {

// `archive` is the archive's full path, `archiveExt` its own extension (it alone
// chooses the archiver), `member` the member's name; its copy is the first work
// directory + member. Shows its own messages (-120, -121, -138). A `password` reaches
// the archiver, which encrypts the member with it.
void UpdateArchiveMember(const cfg::Settings& s, const std::string& archive, const std::string& archiveExt,
                         const std::string& member, const std::string& password = {});

// The password the update of the member retrieved last is encrypted with: the one
// given for the level-1 archive when that member was encrypted, else empty.
std::string UpdatePassword(const ArchiveState& archive);

// The same with the archive of the current level: ChosenPath, ArchiveExt and FileName.
void UpdateArchiveMember(const arch::Context& st);

}  // namespace arch
