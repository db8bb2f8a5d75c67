// Image records of the viewer: one byte per pixel in ordinary memory, a working
// area (inclusive rectangle), a 256-entry RGB palette and its length in bytes.
// A 24-bit image is three records, one per colour plane (red, green, blue).
// Every operation returns 0 or one of the negative error codes below.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace imaging {

// The viewer's error codes; each has one message in the viewer's table.
enum ImageError : int {
  kImageOk = 0,
  kDimensionsOutOfRange = -1,
  kDiskFull = -3,
  kFileNotFound = -4,
  kUnreadableTif = -6,
  kPathNotFound = -10,
  kUnreadableFile = -11,
  kInsufficientVideoMemory = -13,
  kInsufficientMemory = -14,
  kUnreadablePcx = -16,
  kUnreadableGif = -17,
  kPrinterNotReady = -18,
  kEmsNotFound = -21,
  kEmsError = -22,
  kXmsNotFound = -23,
  kXmsError = -24,
  kUnreadableTga = -25,
  kMemoryLockError = -40,
  // Formats of today, beyond the table of the five old ones.
  kUnreadablePng = -26,
  kUnreadableJpeg = -27,
  kUnreadableWebp = -28,
  kUnreadableBmp = -29,
  kNo24BitSupport = -110,
  kResizeFailedSavedOriginal = -111,
};

constexpr int kMinImageSide = 10;      // smaller requests are raised to this
constexpr int kMaxImageSide = 65535;   // the largest side any supported format stores
constexpr int kPaletteBytes = 768;

using Palette = std::array<uint8_t, kPaletteBytes>;  // r, g, b per entry, 0..255

struct ImageArea {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

struct BufferFree {
  void operator()(uint8_t* p) const;
};

struct ImageRecord {
  std::unique_ptr<uint8_t[], BufferFree> buffer;  // width * height bytes, row after row
  ImageArea area;            // what operations, display and saving work on
  int width = 0, height = 0; // allocated size in pixels (the row length in bytes is width)
  Palette palette{};
  int paletteLength = 0;     // bytes in use, 3 per entry; 0 = grey levels 0..255

  bool Empty() const { return !buffer; }
  uint8_t* Row(int y) { return buffer.get() + static_cast<size_t>(y) * width; }
  const uint8_t* Row(int y) const { return buffer.get() + static_cast<size_t>(y) * width; }
  uint8_t& At(int x, int y) { return Row(y)[x]; }
  uint8_t At(int x, int y) const { return Row(y)[x]; }
  size_t Bytes() const { return static_cast<size_t>(width) * height; }
};

// The three planes of a 24-bit image; they share one size.
struct RgbImage {
  ImageRecord red, green, blue;
  bool Empty() const { return red.Empty(); }
  ImageRecord& Plane(int i) { return i == 0 ? red : i == 1 ? green : blue; }
  const ImageRecord& Plane(int i) const { return i == 0 ? red : i == 1 ? green : blue; }
};

// Allocates a black image of at least 10x10 (smaller sides are raised), area the whole
// buffer, palette zero, palette length 0. Replaces what the record held.
// -1 for a side below 1 or above kMaxImageSide, -14 when memory is short.
int AllocateImage(ImageRecord& image, int width, int height);
int AllocateRgbImage(RgbImage& image, int width, int height);  // all three or none
void FreeImage(ImageRecord& image);
void FreeRgbImage(RgbImage& image);

// A new record of the same size, pixels, area and palette. -14 when memory is short.
int CopyImage(const ImageRecord& from, ImageRecord& to);
int CopyRgbImage(const RgbImage& from, RgbImage& to);  // all three or none

// Sets the palette to the grey ramp (entry i = i, i, i) without changing its length.
void FillGreyPalette(Palette& palette);

// Memory the kit may hand out in total (all live records). The default is three
// quarters of the machine's physical memory; tests and fuzzers lower it.
void SetImageMemoryLimit(size_t bytes);
size_t ImageMemoryLimit();
size_t ImageMemoryInUse();

}  // namespace imaging
