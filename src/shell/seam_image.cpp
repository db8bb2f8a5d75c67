/*
 * Sets the image result to 0 without showing anything.
 */
#include "shell/seam_image.h"

void ViewImageFile(ProgramState& st) { st.ImageResult = 0; }
