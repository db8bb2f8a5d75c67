// Every configuration key held under its key name, and the values derived from the
// file at start-up (paths, pointer colours, drive counts, delay calibration).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "run/run_setup.h"

namespace cfg {

// The screen settings (ui::Look) and ProgramDir and WorkDir2 (run::Setup) are in the
// bases, so the screens and the program runner take this record as it is.
struct Settings : run::Setup {
  // [INITIALIZATION], beside the screen settings
  int16_t TabSpaces = 0, ExitOnEsc = 0, FileSort = 0, PrnConfigSort = 0;
  // [DEFINE] and [PATHS]
  std::string OtherArcExt, FileEOLChar, WorkDir, Editor, ARC, ARJ, LZH, PAK, ZIP;
  // The reader of the archive kinds no classic archiver serves (tar, 7z, .deb ...), and the
  // extensions it is tried on; both empty in a file that names neither.
  std::string ROARC, ReadOnlyArcExt;
  // The code page of member names without the UTF-8 flag, per archive kind ("437",
  // "850", "866", "1251", "932" ...; empty: 437 for the DOS kinds, none for the others).
  std::string ArcCodePage, ArjCodePage, LzhCodePage, PakCodePage, ZipCodePage, AnyCodePage;
  // [ARCHIVE], [DBF], [IMAGE]
  int16_t Compression = 0, SFXModel = 0, MoveFiles = 0, DBFPackBackup = 0, VRam1024 = 0,
          SlideShowPause = 0, ImageRestore = 0, ImageCsrRes = 0, ImageLPT = 0,
          ImageDPI = 0, ImageSize = 0, ImageRow = 0, ImageColumn = 0, ImagePrtMode = 0,
          ImageBorder = 0;
  // [PRINTER]
  std::string PrnSetupDefault;
  // Read but never written into a new file.
  int16_t Disable32K = 0;
  std::string TempDir;
  std::string TextEncoding;  // [INITIALIZATION]: auto (empty), 437 or utf-8 for the view
  std::string BinaryView;    // [INITIALIZATION]: "hex" opens a file with a NUL in its first block in the hex view
  std::string UnpackLimit;   // [INITIALIZATION]: megabytes a compressed file's copy may take
  std::string DBFCodePage;  // [DBF]: a code page ("1251", "cp1251") for every table's text

  // Derived at start-up. Every directory path ends with a backslash.
  std::string StartupDir;        // "C:\\DIR" current when the program started
  std::string ConfigPath;        // ProgramDir + "DROVER.INI"
  std::string TempDirPath;       // the temporary directory the work directories go in
  std::string WorkDir1;          // TempDirPath + ")$(\\"
  std::string InstanceDir;       // "DRnnnnnn\\" made for this run when another running copy
                                 // holds TempDirPath's work directory; empty otherwise
  std::string WorkDirNoSlash;    // WorkDir less its last character
  int MousePointerFg = 0, MousePointerBg = 0;
  int HardDriveCount = 0, FloppyDriveCount = 0;
  int ViewCols = 0, ViewRows = 0;
  int64_t DelayCalibration = 0;  // counting-loop passes per BIOS tick

  std::vector<std::string> IniLines;  // the first 70 lines of the file, as read
};

// The key table in the order of the default file (then the two keys never written):
// each key with the field that holds it.
struct KeySpec {
  const char* name;
  int16_t Settings::*number;    // null for a text key
  std::string Settings::*text;  // null for a number key
};
const std::vector<KeySpec>& KeyTable();

}  // namespace cfg
