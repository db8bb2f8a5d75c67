// Panning, cropping, fitting and the cursor step: the view commands of the command
// loop, on the region and the crop borders.
#pragma once

#include "iv/viewer_state.h"
#include "imaging/image_record.h"

namespace iv {

struct ViewWindow {
  imaging::ImageArea area;  // left, top: pan position and the region's left/top borders
  int cropLeft = 0, cropTop = 0;
  int imageWidth = 0, imageHeight = 0;
  int screenWidth = 320, screenHeight = 200;
  int step = 100;
};

// Applies a pan or crop key code to the window; false for other codes.
bool MoveView(ViewWindow& w, int code);

// The view commands on the viewer: pan and crop keys, BACKSPACE, TAB, INSERT. False
// for other codes.
bool RunViewCommand(Viewer& v, int code);

}  // namespace iv
