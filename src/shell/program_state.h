// The one record of program-wide values of the main program, alive for the whole run
// and passed to the code that uses it. A plain struct: later modules add their fields.
//
// Who owns what: the file choice and the main loop own the fields of the first group;
// the view window owns the view state (it fills FileSize, the line and record counts
// and HorizOffset the status line and indicators read); the archive browser owns
// ArchiveLevel, ArchiveLocked and ExtractedToSecond; the image hand-off owns
// ImageResult; capture and print own the capture state and PrinterConfigured; Find
// owns the search state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/settings.h"

struct ProgramState {
  cfg::Settings cfg;  // every configuration key and derived path

  // Start-up, file choice, main loop.
  std::string CommandLine;     // tail, trimmed, lower case
  std::string FileName;        // name.ext of the viewed file, lower case
  std::string ChosenPath;      // full path of the chosen file (or of the archive)
  std::string CurrentDosPath;  // directory the directory list shows
  int16_t HaveFile = 0;        // 1 open, 0 show the directory list, -27 failed open
  int16_t Event = 0;
  int16_t MouseRow = 1, MouseCol = 1;
  int16_t DragButtons = 0, DragRow = 1, DragCol = 1;
  int16_t Command = 0;         // stays in force while a drag holds the left button

  // Directory list: the saved-list record that brings the same list back, the path
  // kept while another drive than the work directories' is shown, and the values its
  // commands keep for the whole run.
  std::vector<std::string> SavedDirList;
  std::string RememberedPath;
  std::string ArchiveName;
  int16_t SlideCount = 0;

  // Archive browser.
  int16_t ArchiveLevel = 0;
  bool ExtractedToSecond = false;
  bool ArchiveLocked = false;

  // Image hand-off.
  int16_t ImageResult = 0;

  // View window.
  bool ReadOnly = false;
  bool DbaseMode = false;
  int16_t WordWrap = 0;
  int32_t FileSize = 0;
  int32_t BottomLine = 0;
  int32_t TotalLines = 0;
  int16_t HorizOffset = 1;
  int32_t RecordNo = 0, RecordCount = 0;
  bool RecordDeleted = false;
  std::vector<std::string> Lines;  // window rows made from the current block

  // Capture and printing.
  bool CaptureOn = false;
  int CaptureFileNo = 0;
  int32_t CaptureNext = 0;
  std::string CaptureFileName;
  bool PrinterConfigured = false;

  // Find.
  std::string SearchText;
  int32_t SearchLine = 1;      // last-match line
  int32_t SearchColumn = 1;
  bool HighlightPending = false;
  int HighlightRow = 0, HighlightCol = 0, HighlightLength = 0;
};
