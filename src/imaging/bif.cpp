/*
 * Moves headerless grey pixels between bytes and an image record. Loading maps the file and copies
 * it row by row; saving gathers the rows of the area, then writes them in one go.
 */
#include "imaging/bif.h"

#include <algorithm>
#include <cstring>

#include "imaging/image_file.h"

namespace imaging {

int ReadBif(std::span<const uint8_t> bytes, int width, int height, ImageRecord& image) {
  int rc = AllocateImage(image, width, height);
  if (rc != kImageOk) return rc;
  for (int y = 0; y < height; ++y) {
    // Offsets use the caller's width, not image.width, which AllocateImage raises to at least 10:
    // with width 4, row 2 starts at byte 8.
    size_t at = static_cast<size_t>(y) * width;
    if (at >= bytes.size()) break;
    std::memcpy(image.Row(y), bytes.data() + at, std::min<size_t>(width, bytes.size() - at));
  }
  return kImageOk;
}

int LoadBif(const std::string& path, int width, int height, ImageRecord& image) {
  ImageFileBytes file;
  int rc = file.Open(path);
  if (rc != kImageOk) return rc;
  return ReadBif(file.Bytes(), width, height, image);
}

int EncodeBif(const ImageRecord& image, std::vector<uint8_t>& out) {
  const ImageArea& a = image.area;
  out.clear();
  out.reserve(static_cast<size_t>(a.Width()) * a.Height());
  // The right edge is inclusive, hence the + 1.
  for (int y = a.top; y <= a.bottom; ++y)
    out.insert(out.end(), image.Row(y) + a.left, image.Row(y) + a.right + 1);
  return kImageOk;
}

int SaveBif(const std::string& path, const ImageRecord& image) {
  std::vector<uint8_t> bytes;
  int rc = EncodeBif(image, bytes);
  if (rc != kImageOk) return rc;
  return WriteImageFile(path, bytes);
}

}  // namespace imaging
