/*
 * Moves the visible region of an image by key codes: panning, jumping to the edges and shifting
 * the crop borders. The region's left and top serve both as scroll position and as border, so the
 * real borders are kept apart in cropLeft and cropTop; right and bottom stay put while panning.
 * MoveView works on a copy of the viewer's numbers, which RunViewCommand writes back once the code
 * was handled.
 */
#include "iv/image_region.h"

#include <algorithm>

#include "iv/request.h"
#include "iv/viewer_keys.h"
#include "iv/viewer_screen.h"

namespace iv {
namespace {

void PanRight(ViewWindow& w, int by) {
  imaging::ImageArea& a = w.area;
  // Nothing to scroll when the region fits the screen.
  if (a.right - a.left + 1 <= w.screenWidth) return;
  a.left += by;
  // With right at 639 and a 320-pixel screen, left goes no further than 319.
  if (a.left + w.screenWidth > a.right) a.left = a.right - w.screenWidth;
}

void PanDown(ViewWindow& w, int by) {
  imaging::ImageArea& a = w.area;
  if (a.bottom - a.top + 1 <= w.screenHeight) return;
  a.top += by;
  if (a.top + w.screenHeight > a.bottom) a.top = a.bottom - w.screenHeight;
}

// The limit is the crop border, not 0, so panning does not uncover what was cropped away.
void PanLeft(ViewWindow& w, int by) { w.area.left = std::max(w.area.left - by, w.cropLeft); }
void PanUp(ViewWindow& w, int by) { w.area.top = std::max(w.area.top - by, w.cropTop); }

}  // namespace

bool MoveView(ViewWindow& w, int code) {
  imaging::ImageArea& a = w.area;
  const int s = w.step;
  const bool wide = a.Width() > w.screenWidth, tall = a.Height() > w.screenHeight;
  switch (code) {
    case kVkLeft: PanLeft(w, s); break;
    case kVkRight: PanRight(w, s); break;
    case kVkUp: PanUp(w, s); break;
    case kVkDown: PanDown(w, s); break;
    case kVkCtrlLeft: PanLeft(w, w.screenWidth); break;
    case kVkCtrlRight: PanRight(w, w.screenWidth); break;
    case kVkPgUp: PanUp(w, w.screenHeight); break;
    case kVkPgDn: PanDown(w, w.screenHeight); break;
    case kVkHome: a.left = w.cropLeft, a.top = w.cropTop; break;
    case kVkEnd:
      if (wide) a.left = a.right - w.screenWidth;
      if (tall) a.top = a.bottom - w.screenHeight;
      break;
    case kVkCtrlHome: a.left = w.cropLeft; break;
    case kVkCtrlEnd:
      if (wide) a.left = a.right - w.screenWidth;
      break;
    // Left Shift: the borders move outward.
    case kVkLeftShiftLeft: a.left = std::max(a.left - s, 0), w.cropLeft = a.left; break;
    // Borders are inclusive, so the outermost column is imageWidth - 1.
    case kVkLeftShiftRight: a.right = std::min(a.right + s, w.imageWidth - 1); break;
    case kVkLeftShiftUp: a.top = std::max(a.top - s, 0), w.cropTop = a.top; break;
    case kVkLeftShiftDown: a.bottom = std::min(a.bottom + s, w.imageHeight - 1); break;
    // Right Shift: inward.
    case kVkRightShiftLeft: a.left = std::min(a.left + s, a.right), w.cropLeft = a.left; break;
    // Inward moves stop at the opposite border, so at least one column or row remains.
    case kVkRightShiftRight: a.right = std::max(a.right - s, a.left); break;
    // The new border counts from the scrolled position: at top 100 with step 10, both top and
    // cropTop become 110.
    case kVkRightShiftUp: a.top = std::min(a.top + s, a.bottom), w.cropTop = a.top; break;
    case kVkRightShiftDown: a.bottom = std::max(a.bottom - s, a.top); break;
    default: return false;
  }
  // True means the code was known, even if the region was already at its limit.
  return true;
}

bool RunViewCommand(Viewer& v, int code) {
  switch (code) {
    case kVkBackspace: {  // undo cropping
      imaging::ImageArea whole{0, 0, v.ImageWidth() - 1, v.ImageHeight() - 1};
      v.SetArea(whole);
      // Reset together with the area, or panning left would still stop at the old border.
      v.cropLeft = v.cropTop = 0;
      v.fit = false;
      return true;
    }
    case kVkTab:
      v.fit = !v.fit;
      return true;
    case kVkIns: {
      StandardTextScreen(v);
      std::string text = std::to_string(v.cursorStep);
      // The step changes when the prompt returns true, and is then held within its range.
      if (AskPrompt(v, " Cursor Resolution (1 to 1000):", 5, &text))
        v.cursorStep = std::clamp(ReadNumber(text), 1, 1000);
      return true;
    }
    default: break;
  }
  ViewWindow w;
  w.area = v.Area();
  w.cropLeft = v.cropLeft, w.cropTop = v.cropTop;
  w.imageWidth = v.ImageWidth(), w.imageHeight = v.ImageHeight();
  w.screenWidth = v.screenWidth, w.screenHeight = v.screenHeight;
  w.step = v.cursorStep;
  // An unknown code leaves the viewer untouched and tells the caller that this was no view
  // command.
  if (!MoveView(w, code)) return false;
  v.SetArea(w.area);
  v.cropLeft = w.cropLeft, v.cropTop = w.cropTop;
  return true;
}

}  // namespace iv
