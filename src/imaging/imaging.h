// The imaging kit in one include: image records, the format readers and writers,
// resizing. Readers take bytes (Read*) or a host path (Load*); writers make bytes
// (Encode*) or a file (Save*). Every operation returns 0 or a negative error code.
#pragma once

#include "imaging/bif.h"
#include "imaging/bmp.h"
#include "imaging/eps.h"
#include "imaging/gif.h"
#include "imaging/image_file.h"
#include "imaging/image_record.h"
#include "imaging/jpeg.h"
#include "imaging/pcx.h"
#include "imaging/png.h"
#include "imaging/resize.h"
#include "imaging/targa.h"
#include "imaging/tiff.h"
#include "imaging/webp.h"
