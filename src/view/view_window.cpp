#include "view/view_window.h"

#include "view/hex_view.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "dbase/dbf_code_page.h"
#include "platform/con/console.h"
#include "platform/con/display_code_page.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_names.h"
#include "run/path_helpers.h"
#include "ui/keys.h"
#include "ui/messages.h"
#include "ui/row25.h"
#include "ui/screen.h"
#include "view/compressed_view.h"
#include "view/line_count_job.h"
#include "view/long_row.h"
#include "view/status_line.h"
#include "view/text_block.h"
#include "view/utf8_view.h"
#include "view/view_count.h"

namespace view {

namespace {

int32_t ClampOffset(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 1, INT32_MAX)); }
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX)); }

// True when the file is larger than one block, so that scrolling may have to load another one.
bool IsMulti(const Context& st) { return !st.view.SingleBlock; }

// Puts the block's last row at the bottom of the window: 100 rows in a window of 23 give Top 78,
// showing rows 78 to 100. A block shorter than the window gives Top 1.
void TopToLast(const Context& st) { st.view.Top = std::max(st.view.LinesInBlock - ViewRows() + 1, 1); }

// Opening a file while capture is on: the capture takes the whole next window, below
// a separator written once the text's encoding is known (WriteCaptureSeparator).
void StartCapture(const Context& st, bool* separatorDue) {
  *separatorDue = st.capture.CaptureOn;
  if (st.capture.CaptureOn) st.capture.CaptureNext = st.view.BottomLine;
}

void WriteCaptureSeparator(const Context& st, bool* separatorDue, bool utf8) {
  if (!*separatorDue) return;
  *separatorDue = false;
  const std::string rule = CaptureSeparator(utf8);
  uint32_t done = 0;
  dos::Write(st.capture.CaptureFileNo, rule.data(), static_cast<uint32_t>(rule.size()), &done);
}

// A table's letters need the display page of its code page; the whole screen is sent
// again when the page changes, since the same bytes now show other characters.
// Step 10 of the opening: the line count, beside the input wait for a large file.
void CountViewLines(const Context& st) {
  const std::string eol = st.view.EolChar == 13 ? (st.view.WordWrap ? "\r\n" : "\r")
                                                : std::string(1, static_cast<char>(st.view.EolChar));
  const int width = st.view.WordWrap ? ViewWidth() : 0;
  const std::string& path = st.view.ViewPath;
  if (st.view.FileSize > kBackgroundCountBytes && StartLineCount(st, path, width, eol)) return;
  int64_t count;
  if (st.view.EolChar == 13 && !st.view.WordWrap) count = FastCrCount(st.view.ViewFileNo);
  else count = CountFileLines(path, width, st.cfg.TabSpaces, eol, st.view.Utf8);
  if (count < 0) {
    ui::ShowMessage(st.cfg, ui::kMsgPermissionDenied);
    count = 0;
  }
  st.view.TotalLines = Clamp32(count);
}

// A table's letters need the display page of its code page; the whole screen is sent
// again when the page changes, since the same bytes now show other characters.
void UseDisplayCodePage(int page) {
  if (con::DisplayCodePage() == page || !con::SetDisplayCodePage(page)) return;
  con::Active().Invalidate();
}

// dBASE mode; false when the file is no table this view can show (it is then shown
// as text).
bool OpenDbaseView(const Context& st, const std::string& path) {
  if (dbase::OpenDbf(path, &st.view.Dbf) != 0) return false;
  UseDisplayCodePage(dbase::DisplayPageFor(st.view.Dbf.codePage));
  st.view.ReadOnly = st.view.Dbf.readOnly;
  st.view.ViewFileNo = st.view.Dbf.handle;
  st.view.RecordCount = Clamp32(st.view.Dbf.recordCount);
  st.view.FieldCount = static_cast<int16_t>(std::min<size_t>(st.view.Dbf.fieldCount, st.view.Dbf.fields.size()));
  if (!st.view.KeepRecord) st.view.RecordNo = 1;
  st.view.RecordNo = std::clamp(st.view.RecordNo, 1, std::max(st.view.RecordCount, 1));
  st.view.KeepRecord = false;
  int64_t size = 0;
  dos::FileSize(st.view.Dbf.handle, &size);
  st.view.FileSize = size;
  st.view.TotalLines = st.view.FieldCount;
  st.view.SingleBlock = true;
  st.view.WordWrap = 0;
  ui::ClearInsideFrame(st.cfg);
  DrawStatusLine(st);
  LoadBlock(st);
  return true;
}

// Moves both positions by `step` and then repairs an overshoot. With 100 lines, 23 rows and
// BottomLine 90, a page down gives 113, which is pulled back to the last rows and BottomLine 100.
// A one-line step in a single block can only land exactly on the end and needs no repair.
void TextDown(const Context& st, int step) {
  const int R = ViewRows();
  if (st.view.BottomLine >= st.view.TotalLines) return;
  st.view.BottomLine += step;
  st.view.Top += step;
  if (st.view.BottomLine >= st.view.TotalLines) {
    if (IsMulti(st)) LoadLastBlock(st);
    if (IsMulti(st) || step > 1) {
      TopToLast(st);
      st.view.BottomLine = st.view.TotalLines;
    }
  } else if (IsMulti(st) && st.view.Top > st.view.LinesInBlock - R + 1) {
    // The window would run past the block's last row. AdvanceBlock runs while Top still holds the
    // old position, and the new block is then shown from its first row.
    AdvanceBlock(st);
    LoadBlock(st);
    st.view.Top = 1;
  }
}

// BottomLine at or below the window height means the file's first rows are already shown.
// Otherwise both positions move up, and a Top below 1 is mended by BackBlock or, in a single
// block, by the reset below.
void TextUp(const Context& st, int step) {
  const int R = ViewRows();
  if (st.view.BottomLine <= R) {
    if (step == 1) st.view.Top = 1;
    return;
  }
  st.view.BottomLine -= step;
  st.view.Top -= step;
  if (st.view.Top < 2) {
    if (IsMulti(st)) {
      BackBlock(st);
    } else if (step > 1) {
      // A page up can overshoot the start: with 23 rows, Top 8 and BottomLine 30 become -15 and 7,
      // so the first window is set outright. A step of one cannot pass row 1 here.
      st.view.Top = 1;
      st.view.BottomLine = R;
    }
  }
}

// The first block is loaded again only if the window has moved down, but the column goes back to 1
// in either case.
void TextHome(const Context& st) {
  const int R = ViewRows();
  if (st.view.BottomLine > R) {
    if (IsMulti(st)) {
      st.view.BlockOffset = 1;
      LoadBlock(st);
    }
    st.view.Top = 1;
    st.view.BottomLine = R;
  }
  st.view.HorizOffset = 1;
}

// BottomLine equal to TotalLines means the end is already shown, which saves reading the last
// block again.
void TextEnd(const Context& st) {
  if (st.view.BottomLine == st.view.TotalLines) return;
  if (IsMulti(st)) LoadLastBlock(st);
  TopToLast(st);
  st.view.BottomLine = st.view.TotalLines;
}

void DbaseRecord(const Context& st, int32_t record) {
  st.view.RecordNo = record;
  LoadBlock(st);
}

void NavigateDbase(const Context& st, int command) {
  const int R = ViewRows();
  switch (command) {
    case ui::kKeyDown:
      if (st.view.BottomLine < st.view.TotalLines) ++st.view.BottomLine, ++st.view.Top;
      break;
    case ui::kKeyUp:
      if (st.view.BottomLine > R) --st.view.BottomLine, --st.view.Top;
      break;
    case ui::kKeyPgDn:
      if (st.view.RecordNo < st.view.RecordCount) DbaseRecord(st, st.view.RecordNo + 1);
      else st.find.SearchLine = 1, st.find.SearchColumn = kRecordValueColumn;
      break;
    case ui::kKeyPgUp:
      if (st.view.RecordNo > 1) DbaseRecord(st, st.view.RecordNo - 1);
      else st.find.SearchLine = 1, st.find.SearchColumn = kRecordValueColumn;
      break;
    case ui::kKeyHome:
      st.find.SearchColumn = kRecordValueColumn;
      DbaseRecord(st, 1);
      break;
    case ui::kKeyEnd:
      st.find.SearchColumn = kRecordValueColumn;
      DbaseRecord(st, std::max(st.view.RecordCount, 1));
      break;
    default:
      break;
  }
}

// Wrapping changes the rows and the line count, so the file is closed and opened anew, which also
// returns to its top. CloseViewFile leaves WordWrap alone, so the new value reaches OpenViewFile.
void ToggleWordWrap(const Context& st) {
  if (st.view.DbaseMode) return;
  CloseViewFile(st);
  st.view.WordWrap = st.view.WordWrap ? 0 : 1;
  OpenViewFile(st);
}

// The word-wrap rows of the file's first `bytes` bytes, counted as the line count
// taken at opening counts them.
int64_t WrappedRows(const Context& st, int64_t bytes) {
  const std::string eol = st.view.EolChar == 13 ? "\r\n" : std::string(1, static_cast<char>(st.view.EolChar));
  return CountLeadingLines(st.view.ViewFileNo, bytes, ViewWidth(), st.cfg.TabSpaces, eol, st.view.Utf8);
}

// Loads the record again but keeps the field at the top where possible. The early return
// guarantees that the clamp's upper bound is at least 1: 40 fields in 23 rows allow Top 1 to 18.
void FitDbaseRecord(const Context& st) {
  const int R = ViewRows();
  const int32_t top = st.view.Top;
  LoadBlock(st);
  if (st.view.RecordCount <= 0 || st.view.FieldCount < R) return;
  st.view.Top = std::clamp(top, 1, st.view.FieldCount - R + 1);
  st.view.BottomLine = st.view.Top + R - 1;
}

}  // namespace

void FitViewToScreen(const Context& st) {
  NeedLineCount(st);
  const int R = ViewRows(), W = ViewWidth();
  const int oldR = st.view.WindowRows > 0 ? st.view.WindowRows : R;
  const bool rewrap = st.view.WordWrap && !st.view.DbaseMode && st.view.WindowWidth != W;
  if (st.view.HexMode) {
    // The text's rows are fitted when the hex view is left.
    FitHexToScreen(st);
    return;
  }
  st.view.WindowRows = R;
  st.view.WindowWidth = W;
  if (st.view.ViewFileNo < 0) return;
  ApplyPendingTopShift(st);
  if (st.view.DbaseMode) {
    FitDbaseRecord(st);
    return;
  }
  if (st.view.FileSize == 0) {
    LoadBlock(st);
    return;
  }
  if (rewrap) {
    // The rows are made at the new width; the top line's first row stays on top.
    const int64_t line = LineOfRow(st, st.view.Top);
    st.view.TotalLines = Clamp32(WrappedRows(st, st.view.FileSize));
    LoadBlock(st);
    st.view.Top = Clamp32(FirstRowOfLine(st, line));
    // The bottom row's number counts the rows of the file above the block too.
    const int64_t above =
        st.view.BlockOffset > 1 ? std::max<int64_t>(WrappedRows(st, st.view.BlockOffset - 1), 0) : 0;
    st.view.BottomLine = Clamp32(above + st.view.Top + R - 1);
  } else {
    // The top row stays: the bottom moves by the change of height.
    const int32_t bottom = st.view.TotalLines < oldR ? R : st.view.BottomLine + R - oldR;
    st.view.BottomLine = std::max(bottom, R);
  }
  const bool pastBlock = st.view.Top > st.view.LinesInBlock - R + 1;
  if (st.view.TotalLines <= R) {
    if (st.view.BlockOffset != 1) {
      st.view.BlockOffset = 1;
      LoadBlock(st);
    }
    st.view.Top = 1;
    st.view.BottomLine = st.view.TotalLines;
  } else if (st.view.BottomLine >= st.view.TotalLines || (pastBlock && BlockHoldsEnd(st))) {
    // The window reaches the file's end: it shows the last rows.
    if (!BlockHoldsEnd(st)) LoadLastBlock(st);
    TopToLast(st);
    st.view.BottomLine = st.view.TotalLines;
  } else if (pastBlock) {
    AdvanceBlock(st);
    LoadBlock(st);
    st.view.Top = 1;
  }
}

std::string CaptureSeparator(bool utf8) {
  std::string rule;
  for (int i = 0; i < 80; ++i) rule += utf8 ? "\xE2\x96\x80" : "\xDF";
  return rule + "\r\n";
}

int EolCharFor(std::string_view fileEolChar, std::string_view extension) {
  const std::string list = "," + dos::LowerAscii(fileEolChar) + ",";
  const std::string key = "," + dos::LowerAscii(extension) + ":";
  const size_t at = list.find(key);
  if (at == std::string::npos) return -1;
  size_t p = at + key.size();
  while (p < list.size() && list[p] == ' ') ++p;
  int value = 0, digits = 0;
  for (; p < list.size() && std::isdigit(static_cast<unsigned char>(list[p])) && digits < 4; ++p, ++digits)
    value = value * 10 + (list[p] - '0');
  if (digits == 0 || value > 255) return -1;
  return value;
}

namespace {

// The window's state before a file is opened in it.
void ResetWindow(const Context& st) {
  const int R = ViewRows(), W = ViewWidth();
  st.view.WindowRows = R;
  st.view.WindowWidth = W;
  st.view.BottomLine = R;
  st.view.HorizOffset = 1;
  st.view.Top = 1;
  st.view.BlockOffset = 1;
  st.view.BlockSize = kBlockBytes;
  st.view.BlockBytes = 0;
  st.view.SingleBlock = false;
  st.view.EolChar = 13;
  st.view.PendingTopShift = 0;
  st.view.LinesInBlock = 0;
}

std::string_view FirstBlock(const Context& st) {
  return std::string_view(st.view.Block.data(), static_cast<size_t>(st.view.BlockBytes));
}

// The opening of one file in the window, step by step: each step that ends the opening
// says so and leaves the file's state (open, or failed) in the records.
class ViewOpening {
 public:
  explicit ViewOpening(const Context& st) : st_(st) {}
  void Run();

 private:
  void ChoosePaths();
  bool Unpacked();
  bool OpenedAsTable();
  bool OpenedFile();
  bool OpenedAsHex();
  void ChooseTextForm();
  void ShowText();

  const Context& st_;
  int mapped_ = -1;          // the end-of-line character set for the extension, or -1
  std::string path_;         // what is read
  std::string attributeFile_;  // whose read-only attribute counts
  bool separatorDue_ = false;
};

void ViewOpening::Run() {
  ResetWindow(st_);
  const std::string ext = run::FileExtension(st_.file.FileName);
  mapped_ = EolCharFor(st_.cfg.FileEOLChar, ext);
  st_.view.DbaseMode = dos::LowerAscii(ext) == "dbf";
  if (!st_.view.DbaseMode && mapped_ >= 0) st_.view.EolChar = static_cast<uint8_t>(mapped_);
  ChoosePaths();
  StartCapture(st_, &separatorDue_);
  if (!Unpacked() || OpenedAsTable() || !OpenedFile() || OpenedAsHex()) return;
  ChooseTextForm();
  ShowText();
}

void ViewOpening::ChoosePaths() {
  path_ = attributeFile_ = st_.file.FileName;
  if (st_.archive.ExtractedToSecond) {
    path_ = attributeFile_ = st_.cfg.WorkDir2 + st_.file.FileName;
  } else if (st_.archive.ArchiveLevel >= 1) {
    path_ = st_.cfg.WorkDir1 + st_.file.FileName;
    attributeFile_ = st_.file.ChosenPath;
  }
}

// A compressed file is viewed through what it unpacks to; false when that failed.
bool ViewOpening::Unpacked() {
  if (st_.view.DbaseMode || !IsCompressedName(st_.file.FileName)) return true;
  path_ = UnpackForView(st_, path_);
  if (!path_.empty()) return true;
  WriteCaptureSeparator(st_, &separatorDue_, false);
  st_.file.HaveFile = cfg::kOpenFailed;
  return false;
}

// A table is shown a record a screen; one that cannot be is viewed as text.
bool ViewOpening::OpenedAsTable() {
  if (!st_.view.DbaseMode) return false;
  WriteCaptureSeparator(st_, &separatorDue_, false);
  if (OpenDbaseView(st_, path_)) {
    st_.file.HaveFile = cfg::kFileOpen;
    return true;
  }
  st_.view.DbaseMode = false;
  return false;
}

bool ViewOpening::OpenedFile() {
  ui::ShowRow25Text(st_.cfg, " Scanning File....");
  uint8_t attributes = 0;
  st_.view.ReadOnly = dos::GetAttributes(attributeFile_, &attributes) == 0 && (attributes & dos::kAttrReadOnly);
  dos::Handle h = -1;
  if (const int err = dos::Open(path_, dos::kRead, &h); err != 0) {
    WriteCaptureSeparator(st_, &separatorDue_, false);
    ui::ShowMessage(st_.cfg, dos::RuntimeErrorNumber(err));
    st_.file.HaveFile = cfg::kOpenFailed;
    return false;
  }
  st_.view.ViewFileNo = h;
  int64_t size = 0;
  dos::FileSize(h, &size);
  st_.view.FileSize = size;
  if (size <= kBlockBytes) {
    st_.view.BlockSize = static_cast<int32_t>(size);
    st_.view.SingleBlock = true;
  }
  // The row-25 text shows while a count takes its time; a single block is counted at
  // once, and the first screen then goes out whole, in one write.
  if (!st_.view.SingleBlock || UnpackPending(st_)) con::Active().Present();
  return true;
}

// Straight into the hex view when asked, or for a binary file when the setting says
// so: no line count is taken for it.
bool ViewOpening::OpenedAsHex() {
  const int64_t size = st_.view.FileSize;
  const bool binaryAsHex = dos::LowerAscii(st_.cfg.BinaryView) == "hex" && size > 0;
  st_.view.HexMode = st_.view.HexUncounted = false;
  if (binaryAsHex && !st_.view.HexWanted) ReadBlockBytes(st_, nullptr, true);
  if (!st_.view.HexWanted && !(binaryAsHex && LooksBinary(FirstBlock(st_)))) return false;
  WriteCaptureSeparator(st_, &separatorDue_, false);
  st_.view.TotalLines = 0;
  st_.view.HexUncounted = true;
  EnterHexView(st_);
  DrawStatusLine(st_);
  ui::ClearRect(2, 2, ViewRows() + 1, ViewWidth() + 1, st_.cfg.TextColor);
  st_.file.HaveFile = cfg::kFileOpen;
  return true;
}

// The end of line and the encoding, from the first block where the settings leave them open.
void ViewOpening::ChooseTextForm() {
  const int64_t size = st_.view.FileSize;
  // A file of this system ends its lines with LF alone: shown with LF as its
  // end-of-line when nothing is configured for its extension and its first block
  // holds LF but no CR.
  if (mapped_ < 0 && size > 0) {
    ReadBlockBytes(st_, nullptr, true);
    const std::string_view head = FirstBlock(st_);
    if (head.find('\n') != std::string_view::npos && head.find('\r') == std::string_view::npos)
      st_.view.EolChar = 10;
    // A first line longer than the block: the first line end after it decides.
    else if (head.find_first_of("\r\n") == std::string_view::npos &&
             FirstLineEnd(st_.view.ViewFileNo, st_.view.BlockBytes) == '\n')
      st_.view.EolChar = 10;
  }
  // The first block decides whether the text is UTF-8 (unless the setting does).
  st_.view.Utf8 = false;
  if (size > 0) {
    if (mapped_ >= 0) ReadBlockBytes(st_, nullptr, true);
    st_.view.Utf8 = ShowsAsUtf8(st_.cfg.TextEncoding, FirstBlock(st_), st_.view.BlockBytes >= size);
  }
  WriteCaptureSeparator(st_, &separatorDue_, st_.view.Utf8);
}

void ViewOpening::ShowText() {
  st_.view.ViewPath = path_;
  // A compressed file whose rest is still being unpacked is counted once it is all there.
  if (UnpackPending(st_)) {
    st_.view.SingleBlock = false;
    st_.view.TotalLines = kCountUnknown;
  } else {
    CountViewLines(st_);
  }
  st_.view.Block.assign(static_cast<size_t>(st_.view.BlockSize), ' ');
  DrawStatusLine(st_);
  ui::ClearInsideFrame(st_.cfg);
  LoadBlock(st_);
  st_.file.HaveFile = cfg::kFileOpen;
  ShowUnpackMessage(st_);
}

}  // namespace

void OpenViewFile(const Context& st) { ViewOpening(st).Run(); }

void FinishArrivingView(const Context& st) {
  if (!UnpackPending(st)) return;
  TakeUnpackResult(st);
  if (st.view.ViewFileNo < 0) return;
  int64_t size = 0;
  dos::FileSize(st.view.ViewFileNo, &size);
  st.view.FileSize = size;
  CountViewLines(st);
  // The block was made from a file still growing: made again from the whole one.
  const int32_t top = st.view.Top, bottom = st.view.BottomLine;
  LoadBlock(st);
  if (st.view.TotalLines >= ViewRows()) st.view.Top = top, st.view.BottomLine = bottom;
  DrawStatusLine(st);
  ShowUnpackMessage(st);
}

void CloseViewFile(const Context& st) {
  st.view.Unpacking.reset();
  StopLineCount(st);
  if (st.view.DbaseMode || st.view.Dbf.IsOpen()) {
    dbase::CloseDbf(&st.view.Dbf);
    UseDisplayCodePage(437);
    if (st.view.ViewFileNo == st.view.Dbf.handle) st.view.ViewFileNo = -1;
  }
  if (st.view.ViewFileNo >= 0) dos::Close(st.view.ViewFileNo);
  st.view.ViewFileNo = -1;
  st.view.DbaseMode = false;
  st.view.Utf8 = false;
  st.view.HexMode = false;
  st.view.Lines.assign(1, std::string());
  st.view.WrapMarks.assign(1, 0);
  st.view.Block.clear();
  st.view.LongRows.clear();
  st.view.BlockBytes = 0;
  st.view.LinesInBlock = 0;
}

// Clearing the shift makes a second call harmless.
void ApplyPendingTopShift(const Context& st) {
  st.view.Top += st.view.PendingTopShift;
  st.view.PendingTopShift = 0;
}

namespace {

// Each row on its own: a long row's text is read from the file at HorizOffset.
void DrawRowsWithLongOnes(const Context& st) {
  const int R = ViewRows(), W = ViewWidth();
  for (int i = 0; i < R; ++i) {
    const int64_t r = int64_t{st.view.Top} + i;
    ViewState::LongRow* lr = LongRowAt(st, r);
    const std::string text = lr ? LongRowText(st, *lr, st.view.HorizOffset, W) : ViewRow(st, r);
    const int from = lr ? 1 : st.view.HorizOffset;
    con::Active().SetCursor(2 + i, 2);
    if (st.view.Utf8) ShowUtf8Rows(&text, 1, from, W, st.cfg.TextColor);
    else ui::ShowRows(&text, 1, from, W, st.cfg.TextColor);
  }
  con::Active().SetCursor(2, 2);
}

}  // namespace

void DrawViewWindow(const Context& st) {
  if (st.view.HexMode) {
    DrawHexWindow(st);
    return;
  }
  const int R = ViewRows(), W = ViewWidth();
  con::Active().SetCursor(2, 2);
  if (!st.view.LongRows.empty()) {
    DrawRowsWithLongOnes(st);
    return;
  }
  if (st.view.Utf8 && !st.view.DbaseMode) {
    std::vector<std::string> rows(R);
    for (int i = 0; i < R; ++i) rows[static_cast<size_t>(i)] = ViewRow(st, int64_t{st.view.Top} + i);
    ShowUtf8Rows(rows.data(), R, st.view.HorizOffset, W, st.cfg.TextColor);
    return;
  }
  if (st.view.Top >= 1 && static_cast<size_t>(st.view.Top) + R - 1 <= st.view.Lines.size()) {
    ui::ShowRows(&st.view.Lines[static_cast<size_t>(st.view.Top) - 1], R, st.view.HorizOffset, W, st.cfg.TextColor);
    return;
  }
  std::vector<std::string> rows(R);
  for (int i = 0; i < R; ++i) rows[static_cast<size_t>(i)] = ViewRow(st, int64_t{st.view.Top} + i);
  ui::ShowRows(rows.data(), R, st.view.HorizOffset, W, st.cfg.TextColor);
}

void NavigateView(const Context& st, int command) {
  const int R = ViewRows(), W = ViewWidth();
  switch (command) {
    case ui::kKeyLeft:
      if (st.view.HorizOffset >= 2) --st.view.HorizOffset;
      return;
    case ui::kKeyRight:
      st.view.HorizOffset = ClampOffset(int64_t{st.view.HorizOffset} + 1);
      return;
    case ui::kKeyCtrlHome:
      st.view.HorizOffset = 1;
      return;
    case ui::kKeyCtrlLeft:
      st.view.HorizOffset = ClampOffset(int64_t{st.view.HorizOffset} - W);
      return;
    case ui::kKeyCtrlRight:
      st.view.HorizOffset = ClampOffset(int64_t{st.view.HorizOffset} + W);
      return;
    case ui::kKeyCtrlEnd: {
      int64_t longest = 0;
      for (int i = 0; i < R; ++i) longest = std::max(longest, RowColumns(st, int64_t{st.view.Top} + i));
      if (longest > W) st.view.HorizOffset = ClampOffset(longest - W + 1);
      return;
    }
    case ui::kKeyBackspace:  // word wrap on/off
      NeedUnpacked(st);
      ToggleWordWrap(st);
      return;
    default:
      break;
  }
  if (st.view.DbaseMode) {
    NavigateDbase(st, command);
    return;
  }
  // Up and down move through the whole file of a compressed one: it is waited for.
  NeedUnpacked(st);
  // A move that may reach the file's end waits for the count; others need it not.
  if (LineCountPending(st) && !TakeLineCount(st)) {
    const int step = command == ui::kKeyDown ? 1 : command == ui::kKeyPgDn ? R : 0;
    if (command == ui::kKeyEnd || (step > 0 && int64_t{st.view.BottomLine} + step >= LinesKnown(st))) NeedLineCount(st);
  }
  switch (command) {
    case ui::kKeyDown: TextDown(st, 1); break;
    case ui::kKeyPgDn: TextDown(st, R); break;
    case ui::kKeyUp: TextUp(st, 1); break;
    case ui::kKeyPgUp: TextUp(st, R); break;
    case ui::kKeyHome: TextHome(st); break;
    case ui::kKeyEnd: TextEnd(st); break;
    default: break;
  }
}

}  // namespace view
