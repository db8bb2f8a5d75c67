/*
 * Reads the size and kind of a WebP picture and decodes it into three colour planes through
 * libwebp. Decoding starts with the header, whose size is checked before pixels are allocated. An
 * animation goes through the animation decoder for its first frame, a still picture through the
 * plain decoder; both yield RGBA rows that PutPixelRow transfers to the planes.
 */
#include "imaging/webp.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "imaging/image_file.h"
#include "imaging/picture_rows.h"

namespace imaging {

int ReadWebpHeader(std::span<const uint8_t> b, WebpHeader& h) {
  h = {};
  WebPBitstreamFeatures f;
  if (WebPGetFeatures(b.data(), b.size(), &f) != VP8_STATUS_OK) return kUnreadableWebp;
  h.width = f.width, h.height = f.height;
  h.format = f.format, h.alpha = f.has_alpha != 0, h.animated = f.has_animation != 0;
  // Canvas size and frame count come from the container here; frames stays 0 for a still picture.
  if (h.animated) {
    WebPData data = {b.data(), b.size()};
    WebPDemuxer* demux = WebPDemux(&data);
    if (!demux) return kUnreadableWebp;
    h.width = static_cast<int>(WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH));
    h.height = static_cast<int>(WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT));
    h.frames = static_cast<int>(WebPDemuxGetI(demux, WEBP_FF_FRAME_COUNT));
    WebPDemuxDelete(demux);
  }
  return kImageOk;
}

int LoadWebpHeader(const std::string& path, WebpHeader& header) {
  header = {};
  ImageFileBytes file;
  const int rc = file.Open(path);
  return rc != kImageOk ? rc : ReadWebpHeader(file.Bytes(), header);
}

int ReadWebp(std::span<const uint8_t> b, RgbImage& rgb, WebpHeader* header) {
  FreeRgbImage(rgb);
  WebpHeader h;
  int rc = ReadWebpHeader(b, h);
  // Handed over before the checks, so the caller has the header even when decoding fails later.
  if (header) *header = h;
  if (rc != kImageOk) return rc;
  // RGBA pixels, planes and the working copy.
  rc = CheckPictureSize(h.width, h.height, 11, kUnreadableWebp);
  if (rc != kImageOk) return rc;
  if (h.animated) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return kUnreadableWebp;
    // Four bytes a pixel, matching the pixel size passed to PutPixelRow below.
    options.color_mode = MODE_RGBA;
    WebPData data = {b.data(), b.size()};
    WebPAnimDecoder* dec = WebPAnimDecoderNew(&data, &options);
    if (!dec) return kUnreadableWebp;
    uint8_t* frame = nullptr;
    int stamp = 0;
    WebPAnimInfo info;
    // The frame is the whole composed canvas in a buffer the decoder owns, so its rows are copied
    // before the decoder is deleted.
    if (!WebPAnimDecoderGetInfo(dec, &info) || !WebPAnimDecoderGetNext(dec, &frame, &stamp)) {
      WebPAnimDecoderDelete(dec);
      return kUnreadableWebp;
    }
    rc = AllocateRgbImage(rgb, static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height));
    if (rc == kImageOk)
      for (uint32_t y = 0; y < info.canvas_height; ++y)
        PutPixelRow(rgb, static_cast<int>(y), frame + size_t{4} * info.canvas_width * y, 4,
                    static_cast<int>(info.canvas_width));
    // Also reached after a failed allocation, so the decoder is released on that path too.
    WebPAnimDecoderDelete(dec);
    return rc;
  }
  // Not zeroed: only what the decoder writes is ever touched.
  const size_t bytes = static_cast<size_t>(h.width) * h.height * 4;
  // Gives null instead of throwing, which lets a shortage become an error code.
  std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[bytes]);
  if (!pixels) return kInsufficientMemory;
  const int stride = h.width * 4;
  if (!WebPDecodeRGBAInto(b.data(), b.size(), pixels.get(), bytes, stride)) return kUnreadableWebp;
  // Allocated after decoding, so a damaged file returns before any planes are made.
  rc = AllocateRgbImage(rgb, h.width, h.height);
  if (rc != kImageOk) return rc;
  for (int y = 0; y < h.height; ++y) PutPixelRow(rgb, y, pixels.get() + static_cast<size_t>(stride) * y, 4, h.width);
  return kImageOk;
}

int LoadWebp(const std::string& path, RgbImage& rgb, WebpHeader* header) {
  // Must outlive the read, which works on its bytes through a span.
  ImageFileBytes file;
  const int rc = file.Open(path);
  return rc != kImageOk ? rc : ReadWebp(file.Bytes(), rgb, header);
}

}  // namespace imaging
