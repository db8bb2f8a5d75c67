// The image processing, printing, information and histogram commands of the command
// loop: one handler per command code. The command loop asks here for every code it
// does not handle itself.
#pragma once

#include "iv/viewer_state.h"

namespace iv {

// The handler of a command code, or null when there is none (the code is then no
// command). A handler returns kKeepGoing, or the code to end the viewer with.
using CommandHandler = int (*)(Viewer&);
CommandHandler ProcessingCommand(int code);

}  // namespace iv
