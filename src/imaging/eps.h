// Encapsulated PostScript output: grey levels (format 2) or an indexed colour table
// (format 3; a grey image gives the format 2 file).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/image_record.h"

namespace imaging {

// format: 2 or 3. Format 2 writes the pixel values themselves as grey levels (for a
// palette image its indices).
int EncodeEps(const ImageRecord& image, int format, std::vector<uint8_t>& out);
int SaveEps(const std::string& path, const ImageRecord& image, int format);

}  // namespace imaging
