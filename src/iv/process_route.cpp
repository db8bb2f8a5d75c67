/*
 * Applies an operation to the current image, which is either three colour planes or a single 8-bit
 * record in v.work. For a 24-bit image the planes are the source and v.work is only derived from
 * them, so an operation alters the planes first and RefreshDisplayImage then rebuilds the 8-bit
 * copy. Greying goes the other way: it works on the reduced copy and writes the result back to the
 * planes. Results are 0 or an imaging error code.
 */
#include "iv/process_route.h"

#include <cstring>

#include "iv/colour_reduce.h"
#include "iv/process_ops.h"

namespace iv {
namespace {

bool Is24(const Viewer& v) { return v.is24 == 1; }

}  // namespace

void RefreshDisplayImage(Viewer& v) {
  if (!Is24(v) || v.hiColor != 0) return;
  if (v.work.width != v.planes.red.width || v.work.height != v.planes.red.height) {
    // The palette is carried across the reallocation by hand, so ReduceColours starts with the
    // same entries after a change of size such as a quarter turn.
    const imaging::Palette keep = v.work.palette;
    if (imaging::AllocateImage(v.work, v.planes.red.width, v.planes.red.height) != 0) return;
    v.work.palette = keep;
  }
  v.work.area = v.planes.red.area;
  ReduceColours(v.planes, v.work);
}

int ApplyByRoute(Viewer& v, Route route, const GreyOperation& operation) {
  if (Is24(v)) {
    int rc = 0;
    // An error on plane 1 leaves plane 0 changed and plane 2 untouched; the refresh still runs, so
    // the display copy follows whatever the planes now hold.
    for (int i = 0; i < 3 && rc == 0; ++i) rc = operation(v.planes.Plane(i));
    RefreshDisplayImage(v);
    return rc;
  }
  // A paletteLength of 0 marks a grey image: its pixels are already levels, so the brightness
  // detour is skipped even for kBrightness.
  if (route == Route::kDirect || v.work.paletteLength == 0) return operation(v.work);
  return ThroughBrightness(v.work, operation);
}

int KodalithByRoute(Viewer& v, int level, bool outline, int* reported) {
  int sum = 0, planes = 0, last = 0;
  const int rc = ApplyByRoute(v, Route::kBrightness, [&](imaging::ImageRecord& image) {
    int used = 0;
    const int r = outline ? TraceOutlines(image, level, &used) : Kodalith(image, level, &used);
    sum += used, ++planes, last = used;
    return r;
  });
  // For three planes the average is reported, so thresholds 100, 120 and 131 give 351 / 3 = 117.
  // If the operation was not reached, *reported keeps its earlier value.
  if (planes > 0) *reported = Is24(v) ? sum / 3 : last;
  return rc;
}

static int RotateImages(Viewer& v, bool clockwise);

int RotateCurrent(Viewer& v, bool clockwise) {
  const int rc = RotateImages(v, clockwise);
  // The crop borders belonged to the old image's coordinates.
  if (rc == 0) v.cropLeft = v.cropTop = 0;
  return rc;
}

static int RotateImages(Viewer& v, bool clockwise) {
  if (Is24(v)) {
    imaging::RgbImage turned;
    // The planes turn into a separate image, so a failure part way leaves v.planes as it was.
    for (int i = 0; i < 3; ++i)
      if (int rc = RotateImage(v.planes.Plane(i), turned.Plane(i), clockwise)) {
        imaging::FreeRgbImage(turned);
        return rc;
      }
    if (v.hiColor == 0) {
      imaging::ImageRecord display;
      // Allocated before anything is moved into the viewer, because after the moves there is no
      // old image to fall back on. It has the turned size already, so the refresh below need not
      // reallocate.
      if (int rc = imaging::AllocateImage(display, turned.red.width, turned.red.height)) {
        imaging::FreeRgbImage(turned);
        return rc;
      }
      v.planes = std::move(turned);
      display.palette = v.work.palette;
      v.work = std::move(display);
      RefreshDisplayImage(v);
    } else {
      v.planes = std::move(turned);
    }
    return 0;
  }
  imaging::ImageRecord turned;
  if (int rc = RotateImage(v.work, turned, clockwise)) return rc;
  v.work = std::move(turned);
  return 0;
}

int AdjustAspect(Viewer& v) {
  if (Is24(v)) return imaging::kNo24BitSupport;
  imaging::ImageRecord& work = v.work;
  if (v.hasBackup && !v.backup.Empty()) {
    // Nothing would be written: the region stays as it is.
    if (std::min(v.backup.area.Height(), work.area.Height()) <= 3)
      return imaging::kDimensionsOutOfRange;
    // CompressRows may fill fewer rows than the region has; clearing first keeps old pixels out of
    // the rest.
    for (int y = work.area.top; y <= work.area.bottom; ++y)
      std::memset(work.Row(y) + work.area.left, 0, work.area.Width());
    const int written = CompressRows(v.backup, work);
    // The region shrinks to the rows written: top 10 with 100 rows gives bottom 109.
    work.area.bottom = work.area.top + written - 1;
    return 0;
  }
  if (work.area.Height() <= 3) return imaging::kDimensionsOutOfRange;
  imaging::ImageRecord fresh;
  if (int rc = imaging::AllocateImage(fresh, work.area.Width(), work.area.Height())) return rc;
  fresh.palette = work.palette;
  fresh.paletteLength = work.paletteLength;
  // Without a backup the region is compressed into a new image that starts at 0,0, which is why
  // the crop offsets are cleared below.
  const int written = CompressRows(work, fresh);
  fresh.area.bottom = written - 1;
  v.work = std::move(fresh);
  v.cropLeft = v.cropTop = 0;
  return 0;
}

int GreyScaleCurrent(Viewer& v) {
  bool allocated = false;
  if (Is24(v)) {
    // There is no usable 8-bit copy here, so one is made for the duration of the call and freed at
    // the end.
    if (v.hiColor != 0 || v.work.Empty()) {
      if (int rc = imaging::AllocateImage(v.work, v.planes.red.width, v.planes.red.height)) return rc;
      allocated = true;
    }
    v.work.area = v.planes.red.area;
    ReduceColours(v.planes, v.work);
  }
  imaging::ImageRecord& work = v.work;
  // The table has to be taken from the old palette before FillGreyPalette overwrites it.
  const LevelTable t = GreyTable(work);
  ApplyTable(work, t);
  imaging::FillGreyPalette(work.palette);
  work.paletteLength = 0;
  if (Is24(v)) {
    // The same grey row goes into the three planes, so red, green and blue become equal at every
    // pixel of the region.
    const imaging::ImageArea& a = work.area;
    for (int y = a.top; y <= a.bottom; ++y)
      for (int i = 0; i < 3; ++i)
        std::memcpy(v.planes.Plane(i).Row(y) + a.left, work.Row(y) + a.left, a.Width());
    if (allocated) imaging::FreeImage(work);
  }
  return 0;
}

int ChangeColourPalette(Viewer& v, int red, int green, int blue) {
  if (Is24(v)) return imaging::kNo24BitSupport;
  ChangePaletteEntries(v.work, red, green, blue);
  return 0;
}

}  // namespace iv
