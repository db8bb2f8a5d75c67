/*
 * Builds label and value rows that describe the current image and shows them in a text window
 * until the user closes it. ShowImageInformation gets the rows from FormatRows, which reads the
 * file's header again where the format has one and passes type codes it has no case for to
 * ModernFormatRows. The name and file size text come from the viewer instead. A nonzero code goes
 * to ShowError and no window is drawn. Otherwise the number of rows sets the window's place and
 * height, and ClosingRows fills a fixed block of four below them.
 */
#include "iv/info_window.h"

#include <cstdio>

#include "iv/command_key.h"
#include "iv/load_image.h"
#include "iv/show_image.h"
#include "iv/viewer_keys.h"
#include "iv/viewer_screen.h"
#include "imaging/imaging.h"
#include "platform/dos/dos_drives.h"

namespace iv {
namespace {

std::string Num(int n) { return std::to_string(n); }

// Two int values need at most 23 characters with the "x" between them, so the 32 bytes cannot cut
// the text short.
std::string Size(int w, int h) {
  char text[32];
  std::snprintf(text, sizeof text, "%dx%d", w, h);
  return text;
}

// The file name less its extension.
std::string NameOf(const std::string& file) {
  // Only the last dot counts, so "PIC.OLD.GIF" gives "PIC.OLD". A dot before the last separator
  // belongs to a directory: "C:\A.B\FILE" has its dot at 4 and its last slash at 6, and comes back
  // whole.
  const size_t dot = file.rfind('.');
  const size_t slash = file.find_last_of("\\/:");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file;
  return file.substr(0, dot);
}

// An empty result means the DOS path could not be translated. Callers test for that before they
// open a header.
std::string HostPathOf(const Viewer& v) {
  std::string host;
  if (dos::ToHostPath(ImagePath(v), &host) != 0) return std::string();
  return host;
}

// A label right-aligned to the column of the old formats' labels.
std::string Label(const std::string& text) {
  // The colon and blank count towards the 28 characters: "Type" becomes 6 characters and gets 22
  // blanks in front. A longer label is left as it is and would run into the value column.
  std::string l = text + ": ";
  return l.size() < 28 ? std::string(28 - l.size(), ' ') + l : l;
}

// Values start at column 41 and the frame's right edge is column 72, so 30 characters end at
// column 70 and leave one blank before the frame.
std::string Cut(const std::string& text) { return text.substr(0, 30); }  // to the frame

// Rows of today's formats: read from their headers; a header that cannot be read is
// reported, as for GIF.
int ModernFormatRows(const Viewer& v, const std::string& host, std::vector<InfoRow>* rows) {
  // Takes the bare label and pads it through Label, unlike the helper in FormatRows, whose labels
  // are written out at full width.
  auto add = [&](const std::string& label, const std::string& value) { rows->emplace_back(Label(label), value); };
  auto yesNo = [](bool b) { return std::string(b ? "Yes" : "No"); };
  // A path without a host form starts with an error already in rc, which skips the header read in
  // each case below and is returned from there.
  int rc = host.empty() ? imaging::kFileNotFound : 0;
  switch (v.typeCode) {
    case kTypePng: {
      imaging::PngHeader h;
      if (rc == 0) rc = imaging::LoadPngHeader(host, h);
      if (rc != 0) return rc;
      // Indexed by the PNG colour type. Types 1 and 5 do not exist in PNG, so their empty entries
      // keep the later indexes right and are shown as "Undefined", as is a value outside 0 to 6.
      static const char* const kKinds[] = {"Grayscale", "", "RGB", "Palette", "Grayscale+Alpha", "", "RGB+Alpha"};
      const char* kind = h.colourType >= 0 && h.colourType <= 6 ? kKinds[h.colourType] : "";
      add("Type", std::string("PNG, (") + (*kind ? kind : "Undefined") + ")");
      add("Dimensions", Size(h.width, h.height));
      add("Bytes", v.req.fileSizeText);
      add("Compression", "Deflate");
      add("Color Type", Num(h.colourType));
      add("Bit Depth", Num(h.bitDepth));
      add("Interlace", h.interlace ? "Adam7" : "None");
      add("Palette Entries", Num(h.paletteEntries));
      // Bit 4 of the colour type marks an alpha channel, so types 4 and 6 count as transparent
      // even when the header's transparency flag is not set.
      add("Transparency", yesNo(h.transparency || (h.colourType & 4)));
      return 0;
    }
    case kTypeJpeg: {
      imaging::JpegHeader h;
      if (rc == 0) rc = imaging::LoadJpegHeader(host, h);
      if (rc != 0) return rc;
      static const char* const kSpaces[] = {"Unknown", "Grayscale", "RGB", "YCbCr", "CMYK", "YCCK"};
      add("Type", h.progressive ? "JPEG, (Progressive)" : "JPEG, (Baseline)");
      add("Dimensions", Size(h.width, h.height));
      add("Bytes", v.req.fileSizeText);
      add("Compression", "DCT");
      add("Color Components", Num(h.components));
      add("Color Space", h.colourSpace >= 0 && h.colourSpace <= 5 ? kSpaces[h.colourSpace] : "Unknown");
      // An estimate of 0 or less counts as no estimate.
      add("Quality Estimate", h.quality > 0 ? Num(h.quality) : "Unknown");
      add("EXIF Orientation", Num(h.orientation));
      // Many models already begin with the maker's name.
      std::string camera = h.model.rfind(h.make, 0) == 0 ? h.model
                           : h.model.empty()             ? h.make
                                                         : h.make + " " + h.model;
      // The prefix test above also succeeds for an empty make, which leaves the model alone. Make
      // "ACME" with model "ACME 5" shows "ACME 5", with model "5" it shows "ACME 5" too, and with
      // no model just "ACME". Only when both are empty is the result "N/A".
      add("Camera", camera.empty() ? "N/A" : Cut(camera));
      add("Date Taken", h.dateTime.empty() ? "N/A" : Cut(h.dateTime));
      return 0;
    }
    case kTypeWebp: {
      imaging::WebpHeader h;
      if (rc == 0) rc = imaging::LoadWebpHeader(host, h);
      if (rc != 0) return rc;
      // Formats other than 1 and 2 are shown as mixed, here and in the compression row, so the two
      // rows must keep the same tests.
      add("Type", h.format == 1 ? "WebP, (Lossy)" : h.format == 2 ? "WebP, (Lossless)" : "WebP, (Mixed)");
      add("Dimensions", Size(h.width, h.height));
      add("Bytes", v.req.fileSizeText);
      add("Compression", h.format == 1 ? "VP8" : h.format == 2 ? "VP8L" : "VP8/VP8L");
      add("Alpha Channel", yesNo(h.alpha));
      add("Animation", h.animated ? Num(h.frames) + " Frames" : "No");
      return 0;
    }
    case kTypeBmp: {
      imaging::BmpHeader h;
      if (rc == 0) rc = imaging::LoadBmpHeader(host, h);
      if (rc != 0) return rc;
      static const char* const kCompressions[] = {"None", "RLE8", "RLE4", "Bit Fields"};
      // A 12-byte info header is the old OS/2 form; other sizes are shown as Windows.
      add("Type", h.headerSize == 12 ? "BMP, (OS/2)" : "BMP, (Windows)");
      add("Dimensions", Size(h.width, h.height));
      add("Bytes", v.req.fileSizeText);
      // The range check guards the table, since the value comes straight from the file.
      add("Compression", h.compression >= 0 && h.compression <= 3 ? kCompressions[h.compression] : "Undefined");
      add("Header Bytes", Num(h.headerSize));
      add("Bits Per Pixel", Num(h.bitsPerPixel));
      add("Colors Used", Num(h.coloursUsed));
      add("Row Order", h.topDown ? "Top-Down" : "Bottom-Up");
      return 0;
    }
    // The name row was already added by FormatRows, so it is cleared here and an unknown type
    // leaves no rows. The header errors above leave that one row in place.
    default: rows->clear(); return 1;
  }
}

}  // namespace

// The rows are valid only when the result is 0. GIF and the types handled by ModernFormatRows
// return an error when the path or header cannot be read; types 3, 4 and 5 ignore it and still
// return 0 with a full set of rows. The name row is added first, so success means at least one
// row.
int FormatRows(const Viewer& v, std::vector<InfoRow>* rows) {
  rows->clear();
  auto add = [&](const char* label, const std::string& value) { rows->emplace_back(label, value); };
  const std::string host = HostPathOf(v);
  add("                      Name: ", NameOf(v.imageName));
  switch (v.typeCode) {
    case 1:
      add("                      Type: ", "BINARY");
      // This type has no header to read here, so the size comes from the image in memory.
      add("                Dimensions: ", Size(v.work.width, v.work.height));
      add("                     Bytes: ", v.req.fileSizeText);
      add("               Compression: ", "None");
      return 0;
    case 2: {
      imaging::GifHeader h;
      const int rc = host.empty() ? imaging::kFileNotFound : imaging::LoadGifHeader(host, h);
      if (rc != 0) return rc;
      add("                      Type: ", "GIF, (" + h.signature + ")");
      add("                Dimensions: ", Size(h.width, h.height));
      add("                     Bytes: ", v.req.fileSizeText);
      add("               Compression: ", "LZW");
      add("     Color Resolution Bits: ", Num(h.colorResolutionBits));
      add("            Bits Per Pixel: ", Num(h.bitsPerPixel));
      add("          Background Color: ", Num(h.backgroundColor));
      add("            Interlace Flag: ", Num(h.interlaced));
      add("             LZW Code Size: ", Num(h.lzwCodeSize));
      return 0;
    }
    case 3: {
      imaging::PcxHeader h;  // a failed read shows the fields left at 0
      if (!host.empty()) imaging::LoadPcxHeader(host, h);
      add("                      Type: ", h.bitsPerPixel == 1 ? "PCX, (BitMapped)" : "PCX");
      add("                Dimensions: ", Size(h.Width(), h.Height()));
      add("                     Bytes: ", v.req.fileSizeText);
      add("               Compression: ", "None");
      add("            Version Number: ", Num(h.version));
      add("            Bits Per Pixel: ", Num(h.bitsPerPixel));
      add("            Planes of Data: ", Num(h.planes));
      add("            Bytes Per Line: ", Num(h.bytesPerLine));
      add("    Palette Interpretation: ", Num(h.paletteInfo));
      return 0;
    }
    case 4: {
      imaging::TgaHeader h;
      if (!host.empty()) imaging::LoadTgaHeader(host, h);
      add("                      Type: ", "TARGA");
      add("                Dimensions: ", Size(h.width, h.height));
      add("                     Bytes: ", v.req.fileSizeText);
      add("               Compression: ", h.imageType == 2 ? "None" : h.imageType == 10 ? "RLE" : "Undefined");
      add("    Characters in ID Field: ", Num(h.idLength));
      add("                 Color Map: ", h.colorMapType != 0 ? "Yes" : "No");
      add("      Color Map Entry Bits: ", Num(h.colorMapEntryBits));
      add("              Image Origin: ", Num(h.xOrigin) + "," + Num(h.yOrigin));
      // The descriptor byte is split over three rows. For 0x28 this row shows 2 (the upper four
      // bits), the alpha row shows 8 (the lower four), and the interleave row shows "None" because
      // bits 6 and 7 are clear. Interleave is masked but not shifted, so it appears as 64, 128 or
      // 192.
      add("             Screen Origin: ", Num(h.descriptor >> 4));
      add("            Bits Per Pixel: ", Num(h.bitsPerPixel));
      add("        Alpha Channel Bits: ", Num(h.descriptor & 15));
      add("   Data Storage Interleave: ", (h.descriptor & 192) ? Num(h.descriptor & 192) : "None");
      return 0;
    }
    case 5: {
      imaging::TifHeader h;
      if (!host.empty()) imaging::LoadTifHeader(host, h);
      // Both samples per pixel and the photometric value must fit for a kind to be named; other
      // pairs keep this text. One sample with photometric 0 or 1 is split further by depth, where
      // 1 bit is bilevel and the rest is grayscale.
      const char* kind = ", (Undefined)";
      if (h.samplesPerPixel == 3 && h.photometric == 2) kind = ", (RGB)";
      else if (h.samplesPerPixel == 1 && h.photometric == 3) kind = ", (Palette)";
      else if (h.samplesPerPixel == 1 && (h.photometric == 0 || h.photometric == 1))
        kind = h.bitsPerSample == 1 ? ", (Bilevel)" : ", (Grayscale)";
      add("                      Type: ", std::string("TIFF") + kind);
      add("                Dimensions: ", Size(h.width, h.height));
      add("                     Bytes: ", v.req.fileSizeText);
      add("               Compression: ", h.compression == 1 ? "None" : h.compression == 5 ? "LZW" : "PackBits");
      add("                Byte Order: ", h.intel ? "Intel" : "Motorola");
      add("           Bits Per Sample: ", Num(h.bitsPerSample));
      add("         Samples Per Pixel: ", Num(h.samplesPerPixel));
      add("Photometric Interpretation: ", Num(h.photometric));
      add("      Planar Configuration: ", Num(h.planarConfig));
      return 0;
    }
    default: return ModernFormatRows(v, host, rows);
  }
}

// ShowImageInformation draws exactly four of these and sizes its frame for them, so a change in
// the count must be made there as well.
std::vector<InfoRow> ClosingRows(const Viewer& v) {
  // Images live in the kit's memory: its free part stands for the extended memory;
  // there is no expanded memory manager.
  const size_t limit = imaging::ImageMemoryLimit(), used = imaging::ImageMemoryInUse();
  // The comparison comes first because the subtraction is unsigned and would wrap to a huge
  // number. The result is rounded down to whole kilobytes: 7000 bytes free gives 6 * 1024 = 6144.
  const size_t free = limit > used ? (limit - used) / 1024 * 1024 : 0;
  return {
      {"      Display Adapter Mode: ", AdapterName(v)},
      {"     Image Processing Mode: ", ProcessingModeName(v)},
      {" Extended Memory Available: ", std::to_string(free)},
      {" Expanded Memory Available: ", "N/A"},
  };
}

int ShowImageInformation(Viewer& v) {
  std::vector<InfoRow> rows;
  const int rc = FormatRows(v, &rows);
  StandardTextScreen(v);
  if (rc != 0) {
    ShowError(v, rc);
    return kKeepGoing;
  }
  ShowStatusMessage(v, " Press ESC To Cancel");
  // n is the index of the last format row, not the count; InfoTopRow and the offsets below rely on
  // that. Ten rows give n = 9 and s = 3, so the frame spans rows 3 to 21, the format rows 5 to 14
  // and the closing block 16 to 19.
  const int n = static_cast<int>(rows.size()) - 1;
  const int s = InfoTopRow(n);
  const int colour = v.req.HMBarColor;
  // The shadow lies one row down and two columns right of the frame and is drawn first, so that
  // the window covers the part they share.
  if (v.req.Shadow != 0) ShadowArea(v, s + 1, 10, s + n + 10, 74);
  DrawFrame(v, s, 8, s + n + 9, 72, v.req.LBBorder, colour);
  FillArea(v, s + 1, 9, s + n + 8, 71, colour);
  PutTextAt(v, " Image Information ", s, 31, colour);
  for (int i = 0; i <= n; ++i) {
    PutTextAt(v, rows[i].first, s + 2 + i, 13, colour);
    // Column 41 is the label column 13 plus the label width of 28.
    PutTextAt(v, rows[i].second, s + 2 + i, 41, colour);
  }
  const std::vector<InfoRow> closing = ClosingRows(v);
  for (int i = 0; i < 4; ++i) {
    // The last format row is s + n + 2, so starting at s + n + 4 leaves one blank row between the
    // blocks.
    PutTextAt(v, closing[i].first, s + n + 4 + i, 13, colour);
    PutTextAt(v, closing[i].second, s + n + 4 + i, 41, colour);
  }
  v.console->Present();
  // Other keys are read and dropped; only ESC and the right button end the window.
  for (;;) {
    const int key = ReadCommandKey(v, true);
    if (key == kVkEsc || key == kVkRightButton) break;
  }
  // The window may have been closed by a button that is still down, so its release is awaited
  // before control returns to the command loop.
  WaitButtonsReleased(v);
  return kKeepGoing;
}

}  // namespace iv
