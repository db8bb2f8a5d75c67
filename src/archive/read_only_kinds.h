// The archive kinds beyond the classic five that the browser opens read-only (through
// the ROARC reader): tar, plain and compressed, 7z, rar, cab, iso, cpio, ar (.deb) and
// rpm. Their extensions are only a hint; the first bytes of the file decide.
#pragma once

#include <string>
#include <string_view>

namespace arch {

// True when `extension` (any case) is in the comma-separated list.
bool InExtensionList(std::string_view extension, std::string_view list);

// True when the first bytes of a file (64 KiB are enough) carry the signature of one of
// those kinds. Compressed streams (gzip, bzip2, xz, zstd) count when what they hold
// starts like a tar, cpio or ar archive; a compressed text file does not.
bool LooksLikeReadOnlyArchive(std::string_view head);

// Reads the head of a DOS file and applies LooksLikeReadOnlyArchive.
bool FileLooksLikeReadOnlyArchive(const std::string& dosPath);

}  // namespace arch
