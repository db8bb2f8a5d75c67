// The image hand-off as the file choice calls it. Until it lands no file counts as an
// image (ImageResult 0).
#pragma once

#include "shell/program_state.h"

// ImageResult: 0 not an image, 1 the image viewer showed it, 27 viewer missing.
void ViewImageFile(ProgramState& st);
