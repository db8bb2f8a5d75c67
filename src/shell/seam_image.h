// The image hand-off as the file choice calls it.
#pragma once

#include "shell/image_handoff.h"
