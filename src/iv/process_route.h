// The operations on the viewer's current image, by its kind: a grey image directly, a
// palette image directly or through the brightness route, a 24-bit image plane by
// plane (and its 256-colour display image made again). No screen work here.
#pragma once

#include "iv/process_colour.h"
#include "iv/viewer_state.h"

namespace iv {

enum class Route { kDirect, kBrightness };

// 0 or the first error (the remaining planes are then left alone).
int ApplyByRoute(Viewer& v, Route route, const GreyOperation& operation);

// Kodalith (trace when `outline`) with its thresholds: level 0 is automatic, per
// plane for a 24-bit image; *reported is the threshold the prompt keeps.
int KodalithByRoute(Viewer& v, int level, bool outline, int* reported);

int RotateCurrent(Viewer& v, bool clockwise);
int AdjustAspect(Viewer& v);                          // -110 for a 24-bit image
int GreyScaleCurrent(Viewer& v);
int ChangeColourPalette(Viewer& v, int red, int green, int blue);  // -110 for 24-bit

// The 24-bit display image made again from the planes when no HiColor kind is in use.
void RefreshDisplayImage(Viewer& v);

}  // namespace iv
