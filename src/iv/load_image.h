// Loading the image named by the request (or the current slide-show entry).
#pragma once

#include <string>

#include "iv/viewer_state.h"
#include "imaging/image_types.h"

namespace iv {

// Splits a size answer at the first of "x", "X", "*" (searched in that order); false
// when none is there.
bool SplitSize(const std::string& text, int* width, int* height);

using imaging::kTypeBmp;
using imaging::kTypeJpeg;
using imaging::kTypePng;
using imaging::kTypeWebp;

// The message while a 24-bit picture of the type is reduced to 256 colours.
const char* ConvertingMessage(int typeCode);

// Loads v.imageName of type v.typeCode: 0, an error code, or kEndQuietly when the
// user left the BIF size prompt with ESC (the viewer then ends with 0).
constexpr int kEndQuietly = 1000000;
int LoadImage(Viewer& v);

// The DOS path of the image: the directory prefix, then the name.
std::string ImagePath(const Viewer& v);

}  // namespace iv
