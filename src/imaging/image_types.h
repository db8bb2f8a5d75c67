// Type codes of the image transfer file for today's formats, after the five of the
// old ones (bif 1, gif 2, pcx 3, tga 4, tif 5): the main program writes them, the
// image viewer reads them.
#pragma once

namespace imaging {

constexpr int kTypePng = 6, kTypeJpeg = 7, kTypeWebp = 8, kTypeBmp = 9;

}  // namespace imaging
