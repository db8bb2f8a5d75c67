// Follow (ALT+F, drover +F): the view keeps the file's end in sight while the file
// grows, as `tail -f` does, until a key stops it (that key does nothing else). A file cut short, or replaced under its name (a rotated log), is opened
// again from its start and followed on.
#pragma once

#include "view/view_context.h"

namespace view {

void FollowCommand(const Context& st);
// One look at the file: true when the view changed (grew, cut short, replaced).
bool FollowStep(const Context& st);

}  // namespace view
