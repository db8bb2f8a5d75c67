// The viewer's program state: one record, passed to every operation.
#pragma once

#include <climits>
#include <map>
#include <string>

#include "iv/request.h"
#include "imaging/image_record.h"
#include "platform/con/console.h"
#include "platform/vga/vga_display.h"

namespace iv {

// A command's answer to the command loop: keep going, or end the viewer with a code.
constexpr int kKeepGoing = INT_MIN;

struct Viewer {
  con::Console* console = nullptr;
  vga::Display* display = nullptr;

  std::string transferPath;   // the program's argument
  bool requestRead = false;
  Request req;

  // The eight records: the working 8-bit image and its backup, the working colour
  // planes and their backups. work.palette is the working palette, backup.palette the
  // backup palette.
  imaging::ImageRecord work, backup;
  imaging::RgbImage planes, planesBackup;

  int typeCode = 0;           // of the image being shown
  std::string imageName;      // its file name (the slide-show entry in a slide show)
  int is24 = -1;              // -1 before the first load
  bool hasBackup = false;
  int hiColor = 0;            // HiColor kind in use (0 with Disable32K)
  bool fit = false;
  int cropLeft = 0, cropTop = 0;
  int screenWidth = 320, screenHeight = 200;
  int cursorStep = 100;
  bool inSlideShow = false;
  int mouseButtons = 0;
  con::MouseState lastMouse;  // as the last key read saw it
  bool pointerShown = false;  // the viewer's own show, balanced on every mode change
  int exitCode = 0;
  // Prompt defaults, one per prompt text, kept while the viewer runs.
  std::map<std::string, std::string> promptDefaults;

  // The region every command works on: the 8-bit image's area when that image is in
  // use, else the planes'.
  bool EightBitInUse() const { return is24 != 1 || hiColor == 0; }
  imaging::ImageArea& Area() { return is24 == 1 ? planes.red.area : work.area; }
  int ImageWidth() const { return is24 == 1 ? planes.red.width : work.width; }
  int ImageHeight() const { return is24 == 1 ? planes.red.height : work.height; }
  // Gives every working record the same area.
  void SetArea(const imaging::ImageArea& a);
  void FreeImages();
};

}  // namespace iv
