// The archive check: which archive type a file is, whether it is a self-extracting
// program, and which archiver program serves it.
#pragma once

#include <string>
#include <string_view>

#include "cfg/settings.h"

namespace arch {

// kAny: the read-only reader (ROARC) of the kinds beyond the classic five, type "any".
enum class ArchiverKind { kNone, kArc, kArce, kArj, kLha, kPak, kPkzip, kAny };

// "ARC", "ARCE", "ARJ", "LHA", "PAK", "PKZIP", "ANY" (empty for kNone), and back.
std::string KindName(ArchiverKind kind);
ArchiverKind KindFromName(std::string_view name);

// True for "arc", "arj", "lzh", "pak", "zip" and "any".
bool IsArchiveType(std::string_view type);

// The type of an extension other than "exe": an OtherArcExt entry "type:ext" that names
// it, else the extension itself.
std::string TypeForExtension(std::string_view extension, std::string_view otherArcExt);

// The type whose self-extracting signature the first bytes of a program carry, or "".
std::string SelfExtractingType(std::string_view head);

// The archiver for an archive type by its setting's ending: 0, -120 (empty setting) or
// -135 (no known archiver for the type).
int ChooseArchiverKind(const cfg::Settings& s, std::string_view type, bool selfExtracting,
                       ArchiverKind* kind);

struct ArchiveCheck {
  std::string type;       // empty: no archive
  std::string extension;  // as in the name
  bool selfExtracting = false;
  ArchiverKind kind = ArchiverKind::kNone;
  int error = 0;          // -120 or -135 when the type has no usable archiver
};

// Checks a file name (relative to the current directory). An "exe" is read (its first
// 7000 bytes) after the progress text is shown. A file whose extension is in
// ReadOnlyArcExt and whose first bytes carry one of those kinds' signatures is of type
// "any" (never self-extracting).
ArchiveCheck CheckArchive(const cfg::Settings& s, const std::string& fileName);

}  // namespace arch
