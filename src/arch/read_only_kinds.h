// The archive kinds beyond the classic five that the browser opens read-only (through
// the ROARC reader): tar, plain and compressed, 7z, rar, cab, iso, cpio, ar (.deb) and
// rpm. Their extensions are only a hint; the first bytes of the file decide.
#pragma once

#include <string>
#include <string_view>

#include "cfg/settings.h"

namespace arch {

// True when `extension` (any case) is in the comma-separated list.
bool InExtensionList(std::string_view extension, std::string_view list);

// True when the first bytes of a file (64 KiB are enough) carry the signature of one of
// those kinds. Compressed streams (gzip, bzip2, xz, zstd) count when what they hold
// starts like a tar, cpio or ar archive; a compressed text file does not.
bool LooksLikeReadOnlyArchive(std::string_view head);

// True when the ROARC reader also writes archives of this name's kind (tar, plain or
// compressed, 7z, zip, cpio): DELETE and the update after an edit then work on them.
bool WritableModernKind(const cfg::Settings& s, std::string_view archiveName);
// The extensions such a new archive may have ("TAR", "TGZ" ... in a prompt's list).
constexpr const char* kModernExtensions = "tar,tgz,gz,tbz,tb2,bz2,txz,xz,tzs,zst,7z,zip,cpi,cpio";

// Reads the head of a DOS file and applies LooksLikeReadOnlyArchive.
bool FileLooksLikeReadOnlyArchive(const std::string& dosPath);

}  // namespace arch
