// Whole-file reading and writing for the codecs, by host path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace imaging {

// -4 when the file cannot be opened or read, -14 when it does not fit in memory.
int ReadImageFile(const std::string& path, std::vector<uint8_t>& bytes);

// Creates (or replaces) the file and writes the bytes. -10 when it cannot be created;
// -3 when a write fails, and the partly written file is removed.
int WriteImageFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace imaging
