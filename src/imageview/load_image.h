// Loading the image named by the request (or the current slide-show entry).
#pragma once

#include <string>

#include "imageview/viewer_state.h"

namespace iv {

// Splits a size answer at the first of "x", "X", "*" (searched in that order); false
// when none is there.
bool SplitSize(const std::string& text, int* width, int* height);

// Type codes of the transfer file for today's formats, after the five of the old ones.
constexpr int kTypePng = 6, kTypeJpeg = 7, kTypeWebp = 8, kTypeBmp = 9;

// The message while a 24-bit picture of the type is reduced to 256 colours.
const char* ConvertingMessage(int typeCode);

// Loads v.imageName of type v.typeCode: 0, an error code, or kEndQuietly when the
// user left the BIF size prompt with ESC (the viewer then ends with 0).
constexpr int kEndQuietly = 1000000;
int LoadImage(Viewer& v);

// The DOS path of the image: the directory prefix, then the name.
std::string ImagePath(const Viewer& v);

}  // namespace iv
