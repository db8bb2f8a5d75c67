// The dBASE tools mark their temporaries as every temporary beside a user's file is
// marked (platform/dos/leftover_marks.h).
#pragma once

#include "platform/dos/leftover_marks.h"

namespace dbase {

using dos::HeldNamePrefix;
using dos::LeftoverMark;
using dos::RemoveDeadRunLeftovers;

}  // namespace dbase
