// The viewer's key coding: a character key gives its code, an extended key 256 plus
// its scan code; a code outside 32..126 is multiplied by 20 with the right Shift key
// held, else by 10 with the left one; Ctrl or Alt negates it. Mouse buttons alone
// give 1000 (left), 1001 (right), 1002 (middle).
#pragma once

#include "iv/viewer_state.h"

namespace iv {

// Terminals rarely tell the two Shift keys apart, so Ctrl+Shift and Alt+Shift with a
// cursor key stand for the right Shift key with it.
int CommandCodeOf(con::Key key);
// One command code; 0 when nothing came and wait is false.
int ReadCommandKey(Viewer& v, bool wait);

}  // namespace iv
