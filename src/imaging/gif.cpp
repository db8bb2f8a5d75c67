/*
 * Turns GIF bytes into an 8-bit image record and back. Both readers walk the blocks up to the
 * first image descriptor; the full reader then joins the code sub-blocks, checks the picture size
 * against them, decodes, puts the rows in place and copies the palette. Writing sends the image's
 * area as one picture with a global table, cutting the LZW codes into sub-blocks again.
 */
#include "imaging/gif.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "imaging/byte_order.h"
#include "imaging/image_file.h"
#include "imaging/lzw.h"

namespace imaging {
namespace {

// Filled by FindFirstImage. The table pointer refers to the file's own bytes, so it is valid only
// as long as they are.
struct FirstImage {
  int left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  const uint8_t* table = nullptr;  // local or global colour table
  int tableEntries = 0;
  int minCodeSize = 0;
  size_t dataStart = 0;  // first sub-block
};

bool IsSignature(std::span<const uint8_t> b) {
  return b.size() >= 6 && std::memcmp(b.data(), "GIF8", 4) == 0 &&
         (b[4] == '7' || b[4] == '9') && b[5] == 'a';
}

// Skips a chain of sub-blocks; false when the file ends inside it.
bool SkipBlocks(std::span<const uint8_t> b, size_t& pos) {
  while (pos < b.size()) {
    uint8_t n = b[pos++];
    if (n == 0) return true;
    // A length that runs past the end leaves pos beyond the size, so the loop stops and the result
    // is false.
    pos += n;
  }
  return false;
}

int FindFirstImage(std::span<const uint8_t> b, GifHeader& h, FirstImage& img) {
  // The signature takes 6 bytes and the screen descriptor 7, so the fixed indexes below are in
  // range.
  if (b.size() < 13 || !IsSignature(b)) return kUnreadableGif;
  h.signature.assign(reinterpret_cast<const char*>(b.data()), 6);
  h.width = Le16(&b[6]);
  h.height = Le16(&b[8]);
  uint8_t packed = b[10];
  h.colorResolutionBits = ((packed >> 4) & 7) + 1;
  h.bitsPerPixel = (packed & 7) + 1;
  h.backgroundColor = b[11];
  size_t pos = 13;
  if (packed & 0x80) {
    // The low three bits n mean 2^(n+1) entries: 7 gives 256, so a table never exceeds the 768
    // bytes of a Palette.
    img.tableEntries = 1 << ((packed & 7) + 1);
    if (b.size() < pos + 3 * static_cast<size_t>(img.tableEntries)) return kUnreadableGif;
    img.table = &b[pos];
    pos += 3 * static_cast<size_t>(img.tableEntries);
  }
  for (;;) {
    if (pos >= b.size()) return kUnreadableGif;
    uint8_t tag = b[pos++];
    if (tag == 0x21) {  // extension: label, then sub-blocks
      // The increment steps over the label. When the tag was the last byte, pos becomes size + 1
      // and the file is refused.
      if (++pos > b.size() || !SkipBlocks(b, pos)) return kUnreadableGif;
    } else if (tag == 0x2C) {
      if (b.size() < pos + 9) return kUnreadableGif;
      img.left = Le16(&b[pos]);
      img.top = Le16(&b[pos + 2]);
      img.width = Le16(&b[pos + 4]);
      img.height = Le16(&b[pos + 6]);
      uint8_t ip = b[pos + 8];
      pos += 9;
      img.interlaced = (ip & 0x40) != 0;
      // A local table replaces the global one, pointer and count together; without one the global
      // values set above stay in force.
      if (ip & 0x80) {
        img.tableEntries = 1 << ((ip & 7) + 1);
        if (b.size() < pos + 3 * static_cast<size_t>(img.tableEntries)) return kUnreadableGif;
        img.table = &b[pos];
        pos += 3 * static_cast<size_t>(img.tableEntries);
      }
      if (pos >= b.size()) return kUnreadableGif;
      img.minCodeSize = b[pos++];
      h.interlaced = img.interlaced ? 1 : 0;
      h.lzwCodeSize = img.minCodeSize;
      img.dataStart = pos;
      return kImageOk;
    } else {
      return kUnreadableGif;  // the trailer or garbage before any image
    }
  }
}

}  // namespace

int ReadGifHeader(std::span<const uint8_t> bytes, GifHeader& header) {
  header = {};
  FirstImage img;
  return FindFirstImage(bytes, header, img);
}

int ReadGif(std::span<const uint8_t> bytes, ImageRecord& image, GifHeader* headerOut) {
  GifHeader h;
  FirstImage img;
  int rc = FindFirstImage(bytes, h, img);
  // The caller gets the header even on failure, with the fields read up to that point.
  if (headerOut) *headerOut = h;
  if (rc != kImageOk) return rc;
  // GIF codes are at most 12 bits wide and start one bit wider than the minimum size, so 11 is the
  // upper bound.
  if (img.width == 0 || img.height == 0 || img.minCodeSize < 2 || img.minCodeSize > 11)
    return kUnreadableGif;

  // Join the sub-blocks into one code stream.
  std::vector<uint8_t> codes;
  size_t pos = img.dataStart;
  while (pos < bytes.size()) {
    uint8_t n = bytes[pos++];
    if (n == 0) break;
    // A block cut off by the end of the file gives the bytes it has; the pixel count after
    // decoding decides whether they were enough.
    size_t take = std::min<size_t>(n, bytes.size() - pos);
    codes.insert(codes.end(), bytes.begin() + pos, bytes.begin() + pos + take);
    pos += take;
  }
  // One 12-bit code makes at most 4096 pixels: a short stream cannot fill a huge
  // picture, so refuse before allocating for it.
  // The same holds for the screen around it, which a header can make huge.
  const size_t pixels = static_cast<size_t>(img.width) * img.height;
  int width = std::max(h.width, img.left + img.width);
  int height = std::max(h.height, img.top + img.height);
  // With 90 code bytes and minimum size 8 there are at most 720 / 9 + 1 = 81 codes, so at most 81
  // * 4096 = 331776 pixels.
  const size_t most = (codes.size() * 8 / static_cast<size_t>(img.minCodeSize + 1) + 1) * 4096;
  // The screen may have up to 1048576 pixels however short the stream is, so a small picture on an
  // ordinary screen still loads.
  if (pixels > most || static_cast<size_t>(width) * height > std::max<size_t>(most, 1u << 20))
    return kUnreadableGif;

  rc = AllocateImage(image, width, height);
  if (rc != kImageOk) return rc;

  // A picture that fills whole rows of the record in order decodes in place.
  const bool inPlace = !img.interlaced && img.left == 0 && img.width == image.width;
  // A 4-pixel-wide picture goes through this buffer even without interlacing: AllocateImage has
  // raised the record's width to 10, so its rows are not adjacent there.
  std::vector<uint8_t> picture(inPlace ? 0 : pixels);
  uint8_t* target = inPlace ? image.Row(img.top) : picture.data();
  LzwDecodeResult r = LzwDecode(LzwFlavour::kGif, img.minCodeSize, codes.data(), codes.size(), target, pixels);
  if (r.broken || r.produced < pixels) {
    FreeImage(image);
    return kUnreadableGif;
  }
  if (!inPlace) {
    // Row order: interlaced pictures come in four passes.
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    // Counts rows in decoding order, while y is where the row belongs. For an interlaced height of
    // 10 the rows land at 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    int row = 0;
    auto place = [&](int y) {
      std::memcpy(image.Row(img.top + y) + img.left,
                  picture.data() + static_cast<size_t>(row) * img.width, img.width);
      ++row;
    };
    if (img.interlaced) {
      for (int p = 0; p < 4; ++p)
        for (int y = kStart[p]; y < img.height; y += kStep[p]) place(y);
    } else {
      for (int y = 0; y < img.height; ++y) place(y);
    }
  }

  int entries = img.tableEntries;
  // Entries beyond a shorter table stay black, since AllocateImage zeroed the palette.
  if (img.table) std::memcpy(image.palette.data(), img.table, 3 * static_cast<size_t>(entries));
  image.paletteLength = img.table ? 3 * entries : 0;
  return kImageOk;
}

int LoadGif(const std::string& path, ImageRecord& image, GifHeader* header) {
  ImageFileBytes file;
  int rc = file.Open(path);
  if (rc != kImageOk) return rc;
  return ReadGif(file.Bytes(), image, header);
}

int EncodeGif(const ImageRecord& image, bool gif89a, const GifDate& date,
              std::vector<uint8_t>& out) {
  const ImageArea& a = image.area;
  const int w = a.Width(), h = a.Height();
  const char* signature = gif89a ? "GIF89a" : "GIF87a";
  out.assign(signature, signature + 6);
  // AllocateImage limits sides to 65535, the most these 16-bit fields can hold.
  PutLe16(out, w);
  PutLe16(out, h);
  out.push_back(247);  // global table of 256 entries, 8 bits of colour resolution
  out.push_back(0);    // background
  out.push_back(0);    // aspect
  Palette table{};
  if (image.paletteLength > 0) {
    std::memcpy(table.data(), image.palette.data(),
                std::min(image.paletteLength, kPaletteBytes));
  } else {
    FillGreyPalette(table);  // a grey image keeps its grey levels
  }
  out.insert(out.end(), table.begin(), table.end());
  out.push_back(0x2C);
  PutLe16(out, 0);
  PutLe16(out, 0);
  PutLe16(out, w);
  PutLe16(out, h);
  out.push_back(0);  // no local table, not interlaced
  out.push_back(8);  // minimum code size

  std::vector<uint8_t> codes;
  codes.reserve(image.Bytes() / 2 + 64);
  LzwEncoder lzw(LzwFlavour::kGif, 8);
  lzw.Begin(&codes);
  // Rows are passed one at a time because the area can be narrower than the record's rows.
  for (int y = a.top; y <= a.bottom; ++y) lzw.Put(image.Row(y) + a.left, w);
  lzw.End();
  out.reserve(out.size() + codes.size() + codes.size() / 255 + 128);
  // A length byte reaches only 255: 600 code bytes go out as blocks of 255, 255 and 90, and the
  // zero length after the loop ends the chain.
  for (size_t i = 0; i < codes.size(); i += 255) {
    size_t n = std::min<size_t>(255, codes.size() - i);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), codes.begin() + i, codes.begin() + i + n);
  }
  out.push_back(0);

  if (gif89a) {
    char text[96];
    int n = std::snprintf(text, sizeof text, "File Created on %d.%d.%d using DeskROVER.",
                          date.year, date.month, date.day);
    // 0x21 0xFE opens a comment extension, which takes the same chain of sub-blocks as the pixels.
    out.push_back(0x21);
    out.push_back(0xFE);
    for (int i = 0; i < n; i += 255) {
      int len = std::min(255, n - i);
      out.push_back(static_cast<uint8_t>(len));
      out.insert(out.end(), text + i, text + i + len);
    }
    out.push_back(0);
  }
  out.push_back(';');
  return kImageOk;
}

int SaveGif(const std::string& path, const ImageRecord& image, bool gif89a,
            const GifDate& date) {
  std::vector<uint8_t> bytes;
  int rc = EncodeGif(image, gif89a, date, bytes);
  if (rc != kImageOk) return rc;
  return WriteImageFile(path, bytes);
}

int LoadGifHeader(const std::string& path, GifHeader& header) {
  header = {};
  ImageFileBytes file;
  int rc = file.Open(path);
  if (rc != kImageOk) return rc;
  return ReadGifHeader(file.Bytes(), header);
}

}  // namespace imaging
