// Showing the current image: the graphics mode chosen by the region's size and the
// adapter, the placement, fitting to the screen; the adapter texts of the information
// window.
#pragma once

#include <string>

#include "iv/viewer_state.h"
#include "platform/vga/vga_display.h"

namespace iv {

struct ModeChoice {
  int mode = 0x13;
  int screenWidth = 320, screenHeight = 200;
  int x = 0, y = 0;        // where the region's top-left pixel goes
  bool hiColor = false;    // 15-bit path: the planes drawn directly
  bool sierraCall = false; // the Sierra HiColor call comes before the mode set
};

// The mode for a region of w x h pixels. hiColorKind is the kind in use (0 when the
// image is not 24-bit or Disable32K is set).
ModeChoice ChooseMode(int w, int h, const vga::Adapter& adapter, int vram1024, int hiColorKind);

// Shows the current image: 0 or an error code (-13 when the mode does not take, -14
// when fitting finds no memory).
int ShowImage(Viewer& v);
// ShowImage as the command loop uses it: lack of memory while fitting clears the fit
// flag and shows again; any other failure is shown on the text screen. kKeepGoing, or
// the code to end the viewer with.
int ShowImageOrEnd(Viewer& v);

std::string AdapterName(const Viewer& v);
std::string ProcessingModeName(const Viewer& v);

}  // namespace iv
