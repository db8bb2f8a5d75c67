/*
 * Allocates, copies and frees image records under one shared memory budget. Each pixel buffer is
 * charged to an atomic total before it is allocated, and its deleter takes the same number of
 * bytes off again. The plane versions repeat the single-image work three times and free the whole
 * set if one plane fails.
 */
#include "imaging/image_record.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace imaging {
namespace {

size_t DefaultLimit() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return size_t{1} << 30;
  // Dividing before multiplying keeps the page count from overflowing.
  return static_cast<size_t>(pages) / 4 * 3 * static_cast<size_t>(pageSize);
}

std::atomic<size_t> gLimit{DefaultLimit()};
std::atomic<size_t> gInUse{0};

// Each buffer carries its size in front so that freeing can give the bytes back.
constexpr size_t kHeader = 16;

uint8_t* TakeBuffer(size_t bytes) {
  size_t used = gInUse.load();
  do {
    // The first test keeps the subtraction from wrapping, and subtracting avoids an overflow in
    // used + bytes. If another thread changes the total, the exchange reloads used and both tests
    // run again.
    if (bytes > gLimit.load() || used > gLimit.load() - bytes) return nullptr;
  } while (!gInUse.compare_exchange_weak(used, used + bytes));
  // calloc: the pages of a large black image come zeroed from the system for free.
  auto* raw = static_cast<uint8_t*>(std::calloc(1, bytes + kHeader));
  if (!raw) {
    // The bytes were charged before calloc, so a failure must give them back.
    gInUse -= bytes;
    return nullptr;
  }
  std::memcpy(raw, &bytes, sizeof bytes);
  // Callers get the address after the header; BufferFree steps back by the same 16 bytes.
  return raw + kHeader;
}

}  // namespace

void BufferFree::operator()(uint8_t* p) const {
  if (!p) return;
  uint8_t* raw = p - kHeader;
  size_t bytes;
  std::memcpy(&bytes, raw, sizeof bytes);
  gInUse -= bytes;
  std::free(raw);
}

int AllocateImage(ImageRecord& image, int width, int height) {
  // Freeing first returns the old buffer's bytes to the budget before the new request is tested.
  // It also means that a failure leaves the record empty.
  FreeImage(image);
  if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide)
    return kDimensionsOutOfRange;
  if (width < kMinImageSide) width = kMinImageSide;
  if (height < kMinImageSide) height = kMinImageSide;
  uint8_t* p = TakeBuffer(static_cast<size_t>(width) * static_cast<size_t>(height));
  if (!p) return kInsufficientMemory;
  image.buffer.reset(p);
  image.width = width;
  image.height = height;
  image.area = {0, 0, width - 1, height - 1};
  image.palette.fill(0);
  image.paletteLength = 0;
  return kImageOk;
}

int AllocateRgbImage(RgbImage& image, int width, int height) {
  for (int i = 0; i < 3; ++i) {
    int rc = AllocateImage(image.Plane(i), width, height);
    if (rc != kImageOk) {
      FreeRgbImage(image);
      return rc;
    }
  }
  return kImageOk;
}

void FreeImage(ImageRecord& image) {
  image.buffer.reset();
  // Size and area are reset with the buffer, but the palette's bytes stay; only its length becomes
  // 0.
  image.width = image.height = 0;
  image.area = {};
  image.paletteLength = 0;
}

void FreeRgbImage(RgbImage& image) {
  for (int i = 0; i < 3; ++i) FreeImage(image.Plane(i));
}

int CopyImage(const ImageRecord& from, ImageRecord& to) {
  // Without this test, AllocateImage would free the source before it is copied.
  if (&from == &to) return kImageOk;
  if (from.Empty()) {
    FreeImage(to);
    return kImageOk;
  }
  int rc = AllocateImage(to, from.width, from.height);
  if (rc != kImageOk) return rc;
  std::memcpy(to.buffer.get(), from.buffer.get(), from.Bytes());
  // AllocateImage set the area to the whole buffer, so the source's area is restored afterwards.
  to.area = from.area;
  to.palette = from.palette;
  to.paletteLength = from.paletteLength;
  return kImageOk;
}

int CopyRgbImage(const RgbImage& from, RgbImage& to) {
  for (int i = 0; i < 3; ++i) {
    int rc = CopyImage(from.Plane(i), to.Plane(i));
    if (rc != kImageOk) {
      FreeRgbImage(to);
      return rc;
    }
  }
  return kImageOk;
}

void FillGreyPalette(Palette& palette) {
  for (int i = 0; i < 256; ++i)
    palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = static_cast<uint8_t>(i);
}

void SetImageMemoryLimit(size_t bytes) { gLimit = bytes; }
size_t ImageMemoryLimit() { return gLimit; }
size_t ImageMemoryInUse() { return gInUse; }

}  // namespace imaging
