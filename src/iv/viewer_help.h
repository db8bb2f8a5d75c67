// The F1 help window of the viewer: 150 lines of key descriptions, 16 at a time.
#pragma once

#include <string>
#include <vector>

#include "iv/viewer_state.h"

namespace iv {

constexpr int kHelpLineCount = 150;
constexpr int kHelpLineWidth = 69;

// The help text, 150 lines of 69 characters.
const std::vector<std::string>& ViewerHelpLines();
// One page after them for the commands beyond them (today's formats): PGDN on the last
// page turns to it, any key that goes up (or HOME, END) turns back.
constexpr int kExtraHelpFirst = kHelpLineCount + 1;
const std::vector<std::string>& ViewerExtraHelpLines();  // 16 lines of 69 characters
// The first shown line after a key (UP, DOWN, PGUP, PGDN, HOME, END codes).
int ScrollHelp(int first, int key);
void ShowViewerHelp(Viewer& v);

}  // namespace iv
