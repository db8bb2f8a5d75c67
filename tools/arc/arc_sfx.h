// Self-extracting ARC-family programs: the stub program followed by the archive. The
// builder writes the offset record (kSfxOffsetTag and the archive's file offset in
// decimal, 20 digits) at the start of the stub's marker area, and the recognition
// text further in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace arc {

constexpr char kSfxOffsetTag[] = "ARCDATA=";
constexpr char kStubFileName[] = "arcsfx.stub";  // in the program directory

// Builds the program: stub + archive bytes (from their first header on), with the
// offset record and `marker` at file offset `markerOffset` (an offset inside the
// offset record, such as 0, means just after it). Returns an empty text, or
// what went wrong for the user.
std::string MakeSelfExtractor(const uint8_t* archiveBytes, size_t archiveSize, size_t archiveStart,
                              std::string_view marker, size_t markerOffset,
                              const std::string& hostOut);

}  // namespace arc
