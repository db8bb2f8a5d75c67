// Self-extracting programs: a stub program (built with DROVER_SFX_AREA, sfx_area.h)
// followed by the archive. The builder writes a recognition text into the stub's marker
// area at a chosen file offset, so the main program's check of the first 7000 bytes
// finds it; the stub, when run, reads its own file and extracts what follows it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// Loads a stub program file. Returns 0 or a DOS error code.
int LoadStub(const std::string& hostPath, std::vector<uint8_t>* stub);

// Offsets of the marker area's writable bytes in the stub: [*begin, *end).
// False when the stub has no marker area.
bool FindSfxArea(const std::vector<uint8_t>& stub, size_t* begin, size_t* end);

// Writes `marker` at file offset `offset` (0-based) into the stub's marker area.
// False when the area is missing or the text would not lie wholly inside it.
bool PlaceMarker(std::vector<uint8_t>* stub, std::string_view marker, size_t offset);

// Writes stub + archive bytes to a new host file and makes it executable (0755).
// Returns 0 or a DOS error code; on failure no partial file is left.
int WriteSfxProgram(const std::string& hostOut, const std::vector<uint8_t>& stub,
                    const std::vector<uint8_t>& archive);

// For the stub itself: the host path of the running program (/proc/self/exe).
std::string SelfExecutablePath();

}  // namespace common
