// Building an archive (or a self-extracting program) from files of the current
// directory: the F2-F6 and CTRL+F2-CTRL+F6 keys of the directory list.
#pragma once

#include <string>
#include <vector>

#include "cfg/settings.h"

// `archiveName` as typed (the type's extension is added when it has none), an empty
// `commentFile` for no comment, the file names relative to the current directory, the
// key code (-60..-64 plain, -95..-99 self-extracting). Errors are shown here.
void CreateArchive(const cfg::Settings& s, const std::string& archiveName, const std::string& commentFile,
                   const std::vector<std::string>& files, int key);

namespace arch {

// SHIFT+F6: an archive of a modern kind (tar, plain or compressed, 7z, zip, cpio, by the
// name's extension) from the files, through the ROARC reader's writer. Errors shown here.
void CreateModernArchive(const cfg::Settings& s, const std::string& archiveName,
                         const std::vector<std::string>& files);

// The archive name with the default extension of the type when it has none ("." alone
// counts as none and is dropped).
std::string WithDefaultExtension(const std::string& name, const std::string& defaultExt);

}  // namespace arch
