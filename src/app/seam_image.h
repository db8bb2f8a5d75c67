// The image hand-off as the file choice calls it.
#pragma once

#include "image_handoff/image_handoff.h"
