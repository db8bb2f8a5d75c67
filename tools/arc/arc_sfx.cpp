/*
 * Builds a self-extracting program by loading the stub, writing the archive's offset and the
 * recognition text into its marker area, and appending the archive from its first header on.
 */
#include "arc/arc_sfx.h"

#include <cstdio>
#include <cstring>

#include "common/dos_args.h"
#include "common/sfx_stub.h"

namespace arc {

std::string MakeSelfExtractor(const uint8_t* archiveBytes, size_t archiveSize, size_t archiveStart,
                              std::string_view marker, size_t markerOffset,
                              const std::string& hostOut) {
  std::vector<uint8_t> stub;
  if (common::LoadStub(common::ProgramHostDir() + kStubFileName, &stub) != 0)
    return "self-extracting program stub not found";
  size_t b, e;
  if (!common::FindSfxArea(stub, &b, &e)) return "self-extracting program stub is damaged";
  char record[64];
  // The stub's size is the offset, as the archive follows it directly: 51200 gives
  // ARCDATA=00000000000000051200. That is 28 characters, so the 32 bytes reserved from b hold it.
  std::snprintf(record, sizeof record, "%s%020zu", kSfxOffsetTag, stub.size());
  if (!common::PlaceMarker(&stub, std::string_view(record, std::strlen(record)), b) ||
      !common::PlaceMarker(&stub, marker, markerOffset < b + 32 ? b + 32 : markerOffset))
    return "self-extracting program stub is damaged";
  std::vector<uint8_t> archive(archiveBytes + archiveStart, archiveBytes + archiveSize);
  if (common::WriteSfxProgram(hostOut, stub, archive) != 0)
    return "cannot write " + hostOut;
  return "";
}

}  // namespace arc
