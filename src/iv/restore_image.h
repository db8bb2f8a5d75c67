// CTRL+BACKSPACE: the image as loaded again, from the backup or from its file.
#pragma once

#include "iv/viewer_state.h"

namespace iv {

// kKeepGoing, or the code to end the viewer with when the reload failed.
int RestoreImage(Viewer& v);

}  // namespace iv
