/*
 * Saves the current image in the format chosen by key. SaveImage asks for size, option and name in
 * turn, and a cancelled or refused answer returns to the command loop before anything is written.
 * It then picks a source, the three planes or an 8-bit record, and hands it to Save24 or Save8,
 * which resize when needed and call the format's writer. Output goes to a temporary name that
 * replaces the real one only after success.
 */
#include "iv/save_image.h"

#include <unistd.h>

#include <cstdio>

#include "iv/colour_reduce.h"
#include "iv/load_image.h"
#include "iv/request.h"
#include "iv/restore_image.h"
#include "iv/viewer_keys.h"
#include "iv/viewer_screen.h"
#include "imaging/imaging.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_files.h"

namespace iv {
namespace {

// The order is fixed by two uses: SaveImage casts a key offset to this type and uses the same
// number as index into kFormats. A new format must take the same place in both.
enum class Format { kBif, kGif, kPcx, kEps, kTga, kTif8, kTif24, kPng, kJpeg };

struct FormatInfo {
  const char* name;       // in the prompts
  const char* extension;
  bool rgb;               // written from the three planes
};

const FormatInfo kFormats[] = {
    {"BIF", ".bif", false}, {"GIF", ".gif", false}, {"PCX", ".pcx", false},
    {"EPS", ".eps", false}, {"TGA", ".tga", true},  {"TIF", ".tif", false},
    {"TIF", ".tif", true},
    // Today's formats, on keys beyond the old seven: PNG keeps an 8-bit image's
    // palette (and a 24-bit one's planes), JPEG is always written from planes.
    {"PNG", ".png", false}, {"JPEG", ".jpg", true},
};

// The question after the size: its prompt, field width, default and highest answer.
struct Question {
  const char* prompt;
  int width;
  const char* initial;
  // Both bounds are accepted answers.
  int low, high;
};

// Null means the format has no question, and SaveImage then leaves the option at 0.
const Question* QuestionOf(Format f) {
  static const Question kGif = {" GIF Format (1=87a, 2=89a):", 5, "1", 1, 2};
  static const Question kEps = {" EPS Format (2=Grayscale EPSF-2.0, 3=Color EPSF-3.0):", 5, "2", 2, 3};
  static const Question kTga = {" Compression (0=None, 1=RLE):", 2, "0", 0, 1};
  static const Question kTif = {" Compression (0=None, 1=LZW, 2=PackBits):", 2, "0", 0, 2};
  static const Question kJpeg = {" JPEG Quality (1 to 100):", 5, "90", 1, 100};
  switch (f) {
    case Format::kGif: return &kGif;
    case Format::kEps: return &kEps;
    case Format::kTga: return &kTga;
    case Format::kTif8: return &kTif;
    case Format::kJpeg: return &kJpeg;
    default: return nullptr;
  }
}

// The option is read per format: GIF version, compression number or JPEG quality.
std::string Progress(Format f, int option) {
  switch (f) {
    case Format::kBif: return " Saving Image To BIF Format....";
    case Format::kGif:
      return option == 2 ? " Saving Image To GIF (GIF89a) Format...." : " Saving Image To GIF (GIF87a) Format....";
    case Format::kPcx: return " Saving Image To PCX Format....";
    case Format::kEps: return " Saving Image To EPS Format....";
    case Format::kTga:
      return option == 1 ? " Saving Image To TARGA (RLE Compression) Format...."
                         : " Saving Image To TARGA (No Compression) Format....";
    case Format::kTif8:
      return option == 1   ? " Saving Image To TIF (LZW Compression) Format...."
             : option == 2 ? " Saving Image To TIF (PackBits Compression) Format...."
                           : " Saving Image To TIF (No Compression) Format....";
    case Format::kTif24: return " Saving Image To TIF (24-bit Color, No Compression) Format....";
    case Format::kPng: return " Saving Image To PNG Format....";
    case Format::kJpeg: return " Saving Image To JPEG (Quality " + std::to_string(option) + ") Format....";
  }
  return "";
}

// Handles the formats written from palette images; those marked rgb in kFormats go through Save24
// instead.
int Write8(Format f, int option, const std::string& host, const imaging::ImageRecord& img) {
  switch (f) {
    case Format::kBif: return imaging::SaveBif(host, img);
    case Format::kGif: {
      // These starting values give 1980-01-01 if GetDate leaves them alone.
      int y = 1980, m = 1, d = 1, wd = 0;
      dos::GetDate(&y, &m, &d, &wd);
      return imaging::SaveGif(host, img, option == 2, imaging::GifDate{y, m, d});
    }
    case Format::kPcx: return imaging::SavePcx(host, img);
    case Format::kEps: return imaging::SaveEps(host, img, option);
    // The typed number is cast directly, so the prompt's 0, 1 and 2 have to agree with the values
    // of TifCompression.
    case Format::kTif8: return imaging::SaveTif8(host, img, static_cast<imaging::TifCompression>(option));
    case Format::kPng: return imaging::SavePng8(host, img);
    default: return 0;
  }
}

// Writes an 8-bit source at the asked size; *original when memory forced its own size.
int Save8(Format f, int option, const std::string& host, imaging::ImageRecord& src, int w, int h,
          bool* original) {
  const imaging::ImageArea& a = src.area;
  // BIF takes the copying path even at the same size, because its pixels are changed to grey
  // levels and src should normally keep its colours.
  if (f != Format::kBif && w == a.Width() && h == a.Height()) return Write8(f, option, host, src);
  imaging::ImageRecord sized;
  if (imaging::AllocateImage(sized, w, h) != 0) {
    *original = true;
    if (f == Format::kBif) {
      // The grey levels go into the working image itself; the restore brings the
      // colours back.
      uint8_t grey[256];
      // The weights add up to 100, so a level never exceeds the largest of the three components.
      // An entry of 200, 100, 50 gives (6000 + 5900 + 550) / 100 = 124.
      for (int k = 0; k < 256; ++k)
        grey[k] = static_cast<uint8_t>((30 * src.palette[k * 3] + 59 * src.palette[k * 3 + 1] +
                                        11 * src.palette[k * 3 + 2]) / 100);
      for (int y = a.top; y <= a.bottom; ++y)
        for (int x = a.left; x <= a.right; ++x) src.At(x, y) = grey[src.At(x, y)];
    }
    return Write8(f, option, host, src);
  }
  // The target region is set before the resize and covers the whole new record: 320x200 spans
  // 0..319 and 0..199.
  sized.area = {0, 0, w - 1, h - 1};
  imaging::ResizeImage(src, sized);
  sized.palette = src.palette;
  sized.paletteLength = src.paletteLength;
  if (f == Format::kBif) {
    uint8_t grey[256];
    for (int k = 0; k < 256; ++k)
      grey[k] = static_cast<uint8_t>((30 * src.palette[k * 3] + 59 * src.palette[k * 3 + 1] +
                                      11 * src.palette[k * 3 + 2]) / 100);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) sized.At(x, y) = grey[sized.At(x, y)];
    // The pixels are now levels and no longer palette indices, and a length of 0 marks the record
    // as grey for the writer.
    sized.paletteLength = 0;
  }
  const int rc = Write8(f, option, host, sized);
  imaging::FreeImage(sized);
  return rc;
}

// Writes from planes at the asked size. If the resized copy cannot be allocated, the source is
// written at its own size and *original tells the caller; src itself is never changed.
int Save24(Format f, int option, const std::string& host, const imaging::RgbImage& src, int w,
           int h, bool* original) {
  auto write = [&](const imaging::RgbImage& img) {
    switch (f) {
      // Only TGA and JPEG use the option here; 24-bit TIF is the default case.
      case Format::kTga: return imaging::SaveTga(host, img, option == 1);
      case Format::kPng: return imaging::SavePng24(host, img);
      case Format::kJpeg: return imaging::SaveJpeg(host, img, option);
      default: return imaging::SaveTif24(host, img);
    }
  };
  const imaging::ImageArea& a = src.red.area;
  if (w == a.Width() && h == a.Height()) return write(src);
  imaging::RgbImage sized;
  if (imaging::AllocateRgbImage(sized, w, h) != 0) {
    *original = true;
    return write(src);
  }
  imaging::ResizeRgbImage(src, sized);
  const int rc = write(sized);
  imaging::FreeRgbImage(sized);
  return rc;
}

// A free name beside `name` (same directory) for the new file until it is complete.
std::string TempNameBeside(const std::string& name) {
  // The directory part keeps its separator: "C:\PICS\CAT.PNG" gives "C:\PICS\", and "C:CAT.PNG"
  // gives "C:".
  const size_t cut = name.find_last_of("\\:");
  const std::string dir = cut == std::string::npos ? "" : name.substr(0, cut + 1);
  // The search starts from the low 20 bits of the process id, which fill five hex digits, so
  // separate processes tend to start at different names. Process 1234 begins with "~DV004D2.TMP",
  // which still fits the 8.3 form. The mask in the loop wraps the number back to 0 after FFFFF.
  for (unsigned n = static_cast<unsigned>(getpid()) & 0xFFFFF, tries = 0; tries < 4096; ++n, ++tries) {
    char stem[16];
    std::snprintf(stem, sizeof stem, "~DV%05X.TMP", n & 0xFFFFF);
    uint8_t attributes = 0;
    // A failed attribute query is taken to mean that the name is free.
    if (dos::GetAttributes(dir + stem, &attributes) != 0) return dir + stem;
  }
  return dir + "~DV00000.TMP";
}

}  // namespace

// Drops the extension, but only when the dot belongs to the last path component: "C:\PICS\CAT.GIF"
// becomes "C:\PICS\CAT", while "C:\A.B\CAT" is returned unchanged.
std::string BasePathOf(const std::string& name) {
  const size_t dot = name.rfind('.');
  const size_t slash = name.rfind('\\');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name;
  return name.substr(0, dot);
}

namespace {

// The PNG and JPEG keys offer the viewed picture's own name: an existing file is
// replaced only when the user says so (the older formats replace, as they always did).
bool MayWrite(Viewer& v, Format f, const std::string& name) {
  if (f != Format::kPng && f != Format::kJpeg) return true;
  uint8_t attributes = 0;
  if (dos::GetAttributes(name, &attributes) != 0) return true;
  const size_t slash = name.rfind('\\');
  const std::string shown = slash == std::string::npos ? name : name.substr(slash + 1);
  std::string answer;
  // The answer starts empty, so plain Enter counts as no, as does leaving the prompt.
  if (!AskPrompt(v, " Replace " + shown + " [y/N]?", 1, &answer)) return false;
  return answer == "y" || answer == "Y";
}

}  // namespace

int SaveImage(Viewer& v, int code) {
  // Keys from kVkF2 on map to 0..6 and those from kSavePngKey on to 7 and 8. For example kVkF2 + 3
  // gives 3, which is EPS. The caller must pass only these codes, since the result indexes
  // kFormats unchecked.
  const int index = code >= kSavePngKey ? code - kSavePngKey + 7 : code - kVkF2;
  const Format f = static_cast<Format>(index);
  const FormatInfo& info = kFormats[index];
  // A PNG of a 24-bit image keeps its colours: written from the planes.
  const bool fromPlanes = info.rgb || (f == Format::kPng && v.is24 == 1);
  StandardTextScreen(v);
  const imaging::ImageArea region = v.Area();
  char size[32];
  std::snprintf(size, sizeof size, "%dx%d", region.Width(), region.Height());
  std::string answer = f == Format::kBif ? "320x200" : size;
  if (!AskPrompt(v, std::string(" ") + info.name + " Image Dimensions:", 12, &answer)) return kKeepGoing;
  int w = 0, h = 0;
  if (!SplitSize(answer, &w, &h)) return kKeepGoing;
  // The smallest size accepted is 11x11.
  if (w <= 10 || h <= 10) {
    RefuseAnswer(v, imaging::kDimensionsOutOfRange);
    return kKeepGoing;
  }
  int option = f == Format::kEps ? 2 : f == Format::kGif ? 1 : 0;
  if (const Question* q = QuestionOf(f)) {
    std::string text = q->initial;
    if (!AskPrompt(v, q->prompt, q->width, &text)) return kKeepGoing;
    // ReadNumber gives 0 for text without digits, so an empty answer is refused for GIF, EPS and
    // JPEG but means no compression for TGA and TIF.
    option = ReadNumber(text);
    if (option < q->low || option > q->high) {
      RefuseAnswer(v);
      return kKeepGoing;
    }
  }
  std::string name = v.req.basePath + info.extension;
  const bool named = AskPrompt(v, std::string(" ") + info.name + " Name:", 64, &name);
  // Remembered without its extension so that the next save can add its own: after "CAT.GIF" the
  // PCX prompt offers "CAT.pcx". This happens before the cancel check, so it takes effect even
  // when the save is given up here.
  v.req.basePath = BasePathOf(name);
  if (!named || name.empty()) return kKeepGoing;
  if (!MayWrite(v, f, name)) return kKeepGoing;
  v.console->ShowCursor(false);
  ShowStatusMessage(v, Progress(f, option));

  // The new file is written beside the old one and put in its place in one step: a
  // failed save (a full disk) leaves the old file as it was.
  const std::string tempName = TempNameBeside(name);
  std::string host, target;
  int rc = 0;
  bool original = false;
  // Only the temporary file is written through a host path; converting the final name too catches
  // a bad path before any image work starts.
  if (dos::ToHostPath(name, &target) != 0 || dos::ToHostPath(tempName, &host) != 0) {
    rc = imaging::kPathNotFound;
  } else if (fromPlanes) {
    if (v.is24 == 1) {
      rc = Save24(f, option, host, v.planes, w, h, &original);
    } else {
      imaging::RgbImage planes;
      // An 8-bit image going to a plane format is first expanded into temporary planes. They are
      // released whether or not the expansion and the save succeed.
      rc = PlanesFromImage(v.work, planes);
      if (rc == 0) rc = Save24(f, option, host, planes, w, h, &original);
      imaging::FreeRgbImage(planes);
    }
  } else if (v.EightBitInUse()) {
    rc = Save8(f, option, host, v.work, w, h, &original);
  } else {
    // Here an 8-bit format is wanted but v.work is not in use, so the planes are reduced into a
    // temporary record and the viewer's own image is left alone.
    imaging::ImageRecord reduced;
    rc = imaging::AllocateImage(reduced, v.planes.red.width, v.planes.red.height);
    if (rc == 0) {
      reduced.area = v.planes.red.area;
      ReduceColours(v.planes, reduced);
      rc = Save8(f, option, host, reduced, w, h, &original);
    }
    imaging::FreeImage(reduced);
  }
  // A failed replace becomes an ordinary error, so it shares the clean-up below with a failed
  // write.
  if (rc == 0 && dos::ReplaceFile(tempName, name) != 0) rc = imaging::kPathNotFound;
  if (rc != 0) {
    dos::Delete(tempName);
    ShowError(v, rc);
    return kKeepGoing;
  }
  if (original) {
    // The file was saved, though at the image's own size and not the one asked for, so this
    // message comes after the replace and does not undo it.
    ShowError(v, imaging::kResizeFailedSavedOriginal);
    // Save8 may have turned v.work grey in place when memory ran short. RestoreImage brings the
    // colours back, and its result is passed on because a failed reload ends the viewer.
    if (f == Format::kBif) return RestoreImage(v);
  }
  return kKeepGoing;
}

}  // namespace iv
