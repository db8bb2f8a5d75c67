/*
 * Ties key names of the configuration file to the fields of Settings that hold their values. Each
 * row pairs a name with a pointer to member, so code that walks the table can read or fill any
 * Settings record without naming its fields. The table holds no values itself, only where they
 * belong.
 */
#include "config/settings.h"

namespace cfg {

// A row sets exactly one of its two pointers, which tells the caller whether the key is a number
// or a text. A new key needs its field in Settings or a base of it, and a row with the other
// pointer null.
const std::vector<KeySpec>& KeyTable() {
  using S = Settings;
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Pointers to members of the base classes convert to pointers to members of Settings,
  // which lets inherited fields such as ProgramDir's neighbours share the table.
  static const std::vector<KeySpec> table = {
      {"MouseSen", &S::MouseSen, nullptr},
      {"MouseSS", &S::MouseSS, nullptr},
      {"MouseLBSS", &S::MouseLBSS, nullptr},
      {"TabSpaces", &S::TabSpaces, nullptr},
      {"ExitOnEsc", &S::ExitOnEsc, nullptr},
      {"FileSort", &S::FileSort, nullptr},
      {"PrnConfigSort", &S::PrnConfigSort, nullptr},
      {"BeepSound", &S::BeepSound, nullptr},
      {"Shadow", &S::Shadow, nullptr},
      {"Border", &S::Border, nullptr},
      {"LBBorder", &S::LBBorder, nullptr},
      {"HelpBorder", &S::HelpBorder, nullptr},
      {"TextColor", &S::TextColor, nullptr},
      {"LBTextColor", &S::LBTextColor, nullptr},
      {"BorderColor", &S::BorderColor, nullptr},
      {"LBBorderColor", &S::LBBorderColor, nullptr},
      {"HelpTextColor", &S::HelpTextColor, nullptr},
      {"HelpBorderColor", &S::HelpBorderColor, nullptr},
      {"HMBarColor", &S::HMBarColor, nullptr},
      {"HiLiteColor", &S::HiLiteColor, nullptr},
      {"FileNameColor", &S::FileNameColor, nullptr},
      {"MouseCsrColor", &S::MouseCsrColor, nullptr},
      {"LBCsrColor", &S::LBCsrColor, nullptr},
      {"OtherArcExt", nullptr, &S::OtherArcExt},
      {"FileEOLChar", nullptr, &S::FileEOLChar},
      {"WorkDir", nullptr, &S::WorkDir},
      {"Editor", nullptr, &S::Editor},
      {"ARC", nullptr, &S::ARC},
      {"ARJ", nullptr, &S::ARJ},
      {"LZH", nullptr, &S::LZH},
      {"PAK", nullptr, &S::PAK},
      {"ZIP", nullptr, &S::ZIP},
      {"Compression", &S::Compression, nullptr},
      {"SFXModel", &S::SFXModel, nullptr},
      {"MoveFiles", &S::MoveFiles, nullptr},
      {"DBFPackBackup", &S::DBFPackBackup, nullptr},
      {"VRam1024", &S::VRam1024, nullptr},
      {"SlideShowPause", &S::SlideShowPause, nullptr},
      {"ImageRestore", &S::ImageRestore, nullptr},
      {"ImageCsrRes", &S::ImageCsrRes, nullptr},
      {"ImageLPT", &S::ImageLPT, nullptr},
      {"ImageDPI", &S::ImageDPI, nullptr},
      {"ImageSize", &S::ImageSize, nullptr},
      {"ImageRow", &S::ImageRow, nullptr},
      {"ImageColumn", &S::ImageColumn, nullptr},
      {"ImagePrtMode", &S::ImagePrtMode, nullptr},
      {"ImageBorder", &S::ImageBorder, nullptr},
      {"PrnSetupDefault", nullptr, &S::PrnSetupDefault},
      {"Disable32K", &S::Disable32K, nullptr},
      {"TempDir", nullptr, &S::TempDir},
      {"DBFCodePage", nullptr, &S::DBFCodePage},
      {"TextEncoding", nullptr, &S::TextEncoding},
  };
  return table;
}

}  // namespace cfg
