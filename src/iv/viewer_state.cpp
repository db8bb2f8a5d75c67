/*
 * Applies one region, or one release, to the viewer's image records together; SetArea skips empty
 * records and leaves the backups alone.
 */
#include "iv/viewer_state.h"

namespace iv {

void Viewer::SetArea(const imaging::ImageArea& a) {
  for (imaging::ImageRecord* r : {&work, &planes.red, &planes.green, &planes.blue})
    if (!r->Empty()) r->area = a;
}

void Viewer::FreeImages() {
  imaging::FreeImage(work);
  imaging::FreeImage(backup);
  imaging::FreeRgbImage(planes);
  imaging::FreeRgbImage(planesBackup);
}

}  // namespace iv
