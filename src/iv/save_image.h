// F2 to F8: the saving dialogue and the save of the current region.
#pragma once

#include <string>

#include "iv/viewer_state.h"

namespace iv {

// The default base path after a name was typed: the name less its extension (the text
// before its last "." when that comes after the last backslash).
std::string BasePathOf(const std::string& name);

// Keys of today's formats, beyond F2 to F8: F9 PNG, F10 JPEG.
constexpr int kSavePngKey = 323, kSaveJpegKey = 324;

// Runs the dialogue for the key code (316 F2 ... 322 F8, F9, F10) and saves. kKeepGoing, or the
// code to end the viewer with (a restore after a BIF save that failed to reload).
int SaveImage(Viewer& v, int code);

}  // namespace iv
