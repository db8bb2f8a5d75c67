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

#include "printing/printer_config.h"
#include "config/settings.h"
#include "dbase/dbf_table.h"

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
  std::string ArchivePathTail;  // "\\PACK.ZIP\\INNER.ARJ": a backslash and name per open level
  std::string ArchiveExt;       // extension of the archive at the current level, as typed
  std::string ReturnDir;        // drive and directory current when level 1 retrieved a member
  std::string ExtractDir;       // where CTRL+ENTER extracts; CTRL+U changes it for the run
  bool ExtractDirSet = false;   // false: ExtractDir still has to come from WorkDir
  // The saved levels: element L-1 is the column of level L while a deeper one is open.
  std::vector<std::vector<std::string>> ArchiveLevels;

  // Image hand-off.
  int16_t ImageResult = 0;

  // View window.
  bool ReadOnly = false;
  bool DbaseMode = false;
  int16_t WordWrap = 0;
  int64_t FileSize = 0;            // 64-bit: files beyond 2 GiB are viewed too
  int32_t BottomLine = 0;
  int32_t TotalLines = 0;
  int16_t HorizOffset = 1;
  int32_t RecordNo = 0, RecordCount = 0;
  bool RecordDeleted = false;
  // Window rows made from the current block: row i (1-based, as Top counts) is
  // Lines[i - 1]; read them through ViewRow (text_block.h), which is safe past the end.
  std::vector<std::string> Lines;
  int ViewFileNo = -1;             // the open text file (dBASE mode: Dbf.handle)
  int32_t BlockSize = 8192;
  bool SingleBlock = false;
  int64_t BlockOffset = 1;         // 1-based file position of the block's first byte
  std::string Block;
  int32_t BlockBytes = 0;          // bytes the last block read took from the file
  std::vector<int32_t> WrapMarks;  // index 0 to capacity
  int32_t LinesInBlock = 0;
  int32_t Top = 1;
  uint8_t EolChar = 13;
  int32_t PendingTopShift = 0;
  int16_t FieldCount = 0;
  bool KeepRecord = false;
  dbase::DbfTable Dbf;             // the one open dBASE table (dBASE mode)

  // Capture and printing.
  bool CaptureOn = false;
  int CaptureFileNo = 0;
  int32_t CaptureNext = 0;
  std::string CaptureFileName;
  bool PrinterConfigured = false;
  cfg::PrinterState Printer;  // port and setup text lines of the last configuration sent

  // Find.
  std::string SearchText;
  int32_t SearchLine = 1;      // last-match row (index of Lines), or the last row searched
  int32_t SearchColumn = 1;    // column of the row at which the next search starts
  bool HighlightPending = false;
  int HighlightRow = 0, HighlightCol = 0, HighlightLength = 0;  // screen cell, length
  std::vector<std::string> Terms;  // upper case
  std::vector<bool> WholeWord;
  std::vector<int16_t> TermLen;
  int16_t TermCount = 0;
  int16_t CurrentTerm = 1;     // 1-based; the term tried first
  int16_t MatchLen = 0;
};
