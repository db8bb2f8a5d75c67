// PNG files read back by libpng, so that what the display writes is checked by a
// reader that knows the format (chunk checksums included).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vga/vga_display.h"

namespace ivtest {

// The pixels as 8-bit RGB; false (with nothing read) for a file libpng refuses.
bool ReadPng(const std::vector<uint8_t>& bytes, vga::Frame* out);

}  // namespace ivtest
