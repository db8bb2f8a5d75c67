// CTRL+F1: the information window, the image file's format fields read again from its
// header, the display mode and the free memory.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "iv/viewer_state.h"

namespace iv {

using InfoRow = std::pair<std::string, std::string>;  // label of 28 characters, value

// The format rows of the current image's file. 0, the GIF header's error, or 1 for an
// image type outside 1..5.
int FormatRows(const Viewer& v, std::vector<InfoRow>* rows);
// The four rows of the closing block.
std::vector<InfoRow> ClosingRows(const Viewer& v);
// The window's top row for n + 1 format rows.
inline int InfoTopRow(int n) { return (14 - n) / 2 + 1; }

// The command: draws the window and waits for ESC or the right button. kKeepGoing.
int ShowImageInformation(Viewer& v);

}  // namespace iv
