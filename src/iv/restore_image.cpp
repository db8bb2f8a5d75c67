/*
 * Puts the loaded image back, trying the copy in memory first and falling back to LoadImage when
 * there is none or it cannot be copied. Either way the crop offsets are reset.
 */
#include "iv/restore_image.h"

#include "iv/colour_reduce.h"
#include "iv/load_image.h"
#include "iv/viewer_screen.h"

namespace iv {
namespace {

bool CopyBackup(Viewer& v) {
  if (!v.hasBackup) return false;
  if (v.is24 == 1) {
    imaging::FreeRgbImage(v.planes);
    if (imaging::CopyRgbImage(v.planesBackup, v.planes) != 0) return false;
    if (v.hiColor == 0) {
      const imaging::Palette keep = v.work.palette;
      if (imaging::AllocateImage(v.work, v.planes.red.width, v.planes.red.height) != 0) return false;
      v.work.palette = keep;
      v.work.area = v.planes.red.area;
      ReduceColours(v.planes, v.work);
    }
    return true;
  }
  // The working image is released before the copy, so both need not fit in memory together.
  imaging::FreeImage(v.work);
  return imaging::CopyImage(v.backup, v.work) == 0;  // palette and length come along
}

}  // namespace

int RestoreImage(Viewer& v) {
  StandardTextScreen(v);
  ShowStatusMessage(v, " Restoring Image....");
  if (!CopyBackup(v)) {
    const int rc = LoadImage(v);
    // A quiet end becomes exit code 0, not an error.
    if (rc == kEndQuietly) return 0;
    if (rc != 0) return rc;
  }
  v.cropLeft = v.cropTop = 0;
  return kKeepGoing;
}

}  // namespace iv
