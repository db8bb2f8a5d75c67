/*
 * Loads the current image into the viewer and leaves it ready to show. LoadImage drops the old
 * images, picks a loader by type code, and then works on the result in a fixed order: 24-bit flag,
 * reduction to 256 colours, backup, palette, crop borders. Pictures arrive either as 8-bit pixels
 * in v.work or as colour planes in v.planes, and v.is24 records which one applies.
 */
#include "iv/load_image.h"

#include "iv/colour_reduce.h"
#include "iv/request.h"
#include "iv/viewer_screen.h"
#include "imaging/imaging.h"
#include "platform/dos/dos_drives.h"

namespace iv {

// The outputs are written only on success. "320x200" gives 320 and 200.
bool SplitSize(const std::string& text, int* width, int* height) {
  size_t at = std::string::npos;
  for (char sep : {'x', 'X', '*'}) {
    at = text.find(sep);
    if (at != std::string::npos) break;
  }
  if (at == std::string::npos) return false;
  *width = ReadNumber(text.substr(0, at));
  *height = ReadNumber(text.substr(at + 1));
  return true;
}

// The directory is joined as it stands, so it must already end in its separator.
std::string ImagePath(const Viewer& v) {
  return v.req.imageDir.empty() ? v.imageName : v.req.imageDir + v.imageName;
}

const char* ConvertingMessage(int typeCode) {
  switch (typeCode) {
    case 4: return " Converting TARGA Image To 256 Colors For Display....";
    case 3: return " Converting 24-bit PCX Image To 256 Colors For Display....";
    case kTypePng: return " Converting 24-bit PNG Image To 256 Colors For Display....";
    case kTypeJpeg: return " Converting JPEG Image To 256 Colors For Display....";
    case kTypeWebp: return " Converting WebP Image To 256 Colors For Display....";
    case kTypeBmp: return " Converting 24-bit BMP Image To 256 Colors For Display....";
    default: return " Converting 24-bit TIF Image To 256 Colors For Display....";
  }
}

int LoadImage(Viewer& v) {
  // The flags are cleared together with the images, so an early return does not leave them
  // describing a picture that is gone.
  v.is24 = 0;
  v.hasBackup = false;
  v.FreeImages();
  if (!v.inSlideShow) {
    StandardTextScreen(v);
    ShowStatusMessage(v, " Loading Image File....");
  }
  std::string host;
  if (dos::ToHostPath(ImagePath(v), &host) != 0) return imaging::kFileNotFound;
  int rc = 0;
  switch (v.typeCode) {
    case 1: {
      if (v.inSlideShow) StandardTextScreen(v);
      // The format carries no size of its own here, so the user is asked, with 320x200 offered.
      // Both sides must be greater than 10.
      std::string size = "320x200";
      if (!AskPrompt(v, " BIF Image Dimensions:", 12, &size)) return kEndQuietly;
      int w = 0, h = 0;
      if (!SplitSize(size, &w, &h) || w <= 10 || h <= 10) return imaging::kDimensionsOutOfRange;
      ShowStatusMessage(v, " Loading Image File....");
      rc = imaging::LoadBif(host, w, h, v.work);
      break;
    }
    case 2: rc = imaging::LoadGif(host, v.work); break;
    case 3:
      rc = imaging::LoadPcx(host, v.work, v.planes);
      // The loader fills the planes only for a 24-bit picture, so their being non-empty is what
      // sets the flag.
      if (rc == 0 && !v.planes.Empty()) v.is24 = 1;
      break;
    case 4:
      rc = imaging::LoadTga(host, v.planes);
      if (rc == 0) v.is24 = 1;
      break;
    case 5:
      rc = imaging::LoadTif(host, v.work, v.planes);
      if (rc == 0 && !v.planes.Empty()) v.is24 = 1;
      break;
    case kTypePng: rc = imaging::LoadPng(host, v.work, v.planes); break;
    case kTypeJpeg: rc = imaging::LoadJpeg(host, v.work, v.planes); break;
    case kTypeWebp: rc = imaging::LoadWebp(host, v.planes); break;
    case kTypeBmp: rc = imaging::LoadBmp(host, v.work, v.planes); break;
    default: return 1;
  }
  if (rc != 0) {
    // A loader may fail halfway, so whatever it had allocated is released.
    v.FreeImages();
    return rc;
  }
  if (v.typeCode >= kTypePng && !v.planes.Empty()) v.is24 = 1;
  // Without a high colour mode the planes need an 8-bit version in v.work. It takes the size and
  // area of the red plane, and the planes themselves are kept.
  if (v.is24 == 1 && v.hiColor == 0) {
    if ((rc = imaging::AllocateImage(v.work, v.planes.red.width, v.planes.red.height))) return rc;
    v.work.area = v.planes.red.area;
    if (!v.inSlideShow) StandardTextScreen(v);
    ShowStatusMessage(v, ConvertingMessage(v.typeCode));
    ReduceColours(v.planes, v.work);
  }
  if (v.req.ImageRestore > 0) {
    // A failed copy does not fail the load; the viewer just has no backup.
    const bool ok = v.is24 == 1 ? imaging::CopyRgbImage(v.planes, v.planesBackup) == 0
                                : imaging::CopyImage(v.work, v.backup) == 0;
    v.hasBackup = ok;
  }
  if (v.is24 != 1 && v.work.paletteLength == 0) imaging::FillGreyPalette(v.work.palette);
  // The grey palette is filled in after the backup was taken, so the palette is copied across
  // again.
  if (v.hasBackup && v.EightBitInUse()) {
    v.backup.palette = v.work.palette;
    v.backup.paletteLength = v.work.paletteLength;
  }
  v.cropLeft = v.cropTop = 0;
  return 0;
}

}  // namespace iv
