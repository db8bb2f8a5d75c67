#include "view/view_window.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/dos_files.h"
#include "ui/messages.h"
#include "run/path_helpers.h"
#include "ui/screen.h"
#include "ui/status_line.h"
#include "view/text_block.h"
#include "view/view_count.h"

namespace {

constexpr int R = kViewRows, W = kViewWidth;
constexpr int kUp = -72, kDown = -80, kPgUp = -73, kPgDn = -81, kHome = -71, kEnd = -79,
              kLeft = -75, kRight = -77, kCtrlHome = -119, kCtrlEnd = -117, kCtrlLeft = -115,
              kCtrlRight = -116, kWordWrap = 8;

int16_t ClampOffset(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, 1, INT16_MAX)); }
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX)); }

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IsMulti(const ProgramState& st) { return !st.SingleBlock; }

void TopToLast(ProgramState& st) { st.Top = std::max(st.LinesInBlock - R + 1, 1); }

void StartCapture(ProgramState& st) {
  if (!st.CaptureOn) return;
  st.CaptureNext = st.BottomLine;
  const std::string rule = std::string(80, static_cast<char>(223)) + "\r\n";
  uint32_t done = 0;
  dos::Write(st.CaptureFileNo, rule.data(), static_cast<uint32_t>(rule.size()), &done);
}

// dBASE mode; false when the file is no table this view can show (it is then shown
// as text).
bool OpenDbaseView(ProgramState& st, const std::string& path) {
  if (dbase::OpenDbf(path, &st.Dbf) != 0) return false;
  st.ReadOnly = st.Dbf.readOnly;
  st.ViewFileNo = st.Dbf.handle;
  st.RecordCount = Clamp32(st.Dbf.recordCount);
  st.FieldCount = static_cast<int16_t>(std::min<size_t>(st.Dbf.fieldCount, st.Dbf.fields.size()));
  if (!st.KeepRecord) st.RecordNo = 1;
  st.RecordNo = std::clamp(st.RecordNo, 1, std::max(st.RecordCount, 1));
  st.KeepRecord = false;
  int64_t size = 0;
  dos::FileSize(st.Dbf.handle, &size);
  st.FileSize = size;
  st.TotalLines = st.FieldCount;
  st.SingleBlock = true;
  st.WordWrap = 0;
  ClearRect(2, 2, 23, 79, st.cfg.TextColor);
  DrawStatusLine(st);
  LoadBlock(st);
  return true;
}

void TextDown(ProgramState& st, int step) {
  if (st.BottomLine >= st.TotalLines) return;
  st.BottomLine += step;
  st.Top += step;
  if (st.BottomLine >= st.TotalLines) {
    if (IsMulti(st)) LoadLastBlock(st);
    if (IsMulti(st) || step > 1) {
      TopToLast(st);
      st.BottomLine = st.TotalLines;
    }
  } else if (IsMulti(st) && st.Top > st.LinesInBlock - R + 1) {
    AdvanceBlock(st);
    LoadBlock(st);
    st.Top = 1;
  }
}

void TextUp(ProgramState& st, int step) {
  if (st.BottomLine <= R) {
    if (step == 1) st.Top = 1;
    return;
  }
  st.BottomLine -= step;
  st.Top -= step;
  if (st.Top < 2) {
    if (IsMulti(st)) {
      BackBlock(st);
    } else if (step > 1) {
      st.Top = 1;
      st.BottomLine = R;
    }
  }
}

void TextHome(ProgramState& st) {
  if (st.BottomLine > R) {
    if (IsMulti(st)) {
      st.BlockOffset = 1;
      LoadBlock(st);
    }
    st.Top = 1;
    st.BottomLine = R;
  }
  st.HorizOffset = 1;
}

void TextEnd(ProgramState& st) {
  if (st.BottomLine == st.TotalLines) return;
  if (IsMulti(st)) LoadLastBlock(st);
  TopToLast(st);
  st.BottomLine = st.TotalLines;
}

void DbaseRecord(ProgramState& st, int32_t record) {
  st.RecordNo = record;
  LoadBlock(st);
}

void NavigateDbase(ProgramState& st, int command) {
  switch (command) {
    case kDown:
      if (st.BottomLine < st.TotalLines) ++st.BottomLine, ++st.Top;
      break;
    case kUp:
      if (st.BottomLine > R) --st.BottomLine, --st.Top;
      break;
    case kPgDn:
      if (st.RecordNo < st.RecordCount) DbaseRecord(st, st.RecordNo + 1);
      else st.SearchLine = 1, st.SearchColumn = 13;
      break;
    case kPgUp:
      if (st.RecordNo > 1) DbaseRecord(st, st.RecordNo - 1);
      else st.SearchLine = 1, st.SearchColumn = 13;
      break;
    case kHome:
      st.SearchColumn = 13;
      DbaseRecord(st, 1);
      break;
    case kEnd:
      st.SearchColumn = 13;
      DbaseRecord(st, std::max(st.RecordCount, 1));
      break;
    default:
      break;
  }
}

void ToggleWordWrap(ProgramState& st) {
  if (st.DbaseMode) return;
  CloseViewFile(st);
  st.WordWrap = st.WordWrap ? 0 : 1;
  OpenViewFile(st);
}

}  // namespace

int EolCharFor(std::string_view fileEolChar, std::string_view extension) {
  const std::string list = "," + Lower(fileEolChar) + ",";
  const std::string key = "," + Lower(extension) + ":";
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

void OpenViewFile(ProgramState& st) {
  st.BottomLine = R;
  st.HorizOffset = 1;
  st.Top = 1;
  st.BlockOffset = 1;
  st.BlockSize = kBlockBytes;
  st.BlockBytes = 0;
  st.SingleBlock = false;
  st.EolChar = 13;
  st.PendingTopShift = 0;
  st.LinesInBlock = 0;
  const std::string ext = FileExtension(st.FileName);
  const int mapped = EolCharFor(st.cfg.FileEOLChar, ext);
  st.DbaseMode = Lower(ext) == "dbf";
  if (!st.DbaseMode && mapped >= 0) st.EolChar = static_cast<uint8_t>(mapped);

  std::string path = st.FileName, attributeFile = st.FileName;
  if (st.ExtractedToSecond) {
    path = attributeFile = st.cfg.WorkDir2 + st.FileName;
  } else if (st.ArchiveLevel >= 1) {
    path = st.cfg.WorkDir1 + st.FileName;
    attributeFile = st.ChosenPath;
  }
  StartCapture(st);

  if (st.DbaseMode) {
    if (OpenDbaseView(st, path)) {
      st.HaveFile = 1;
      return;
    }
    st.DbaseMode = false;
  }

  ShowRow25Text(st.cfg, " Scanning File....");
  con::Active().Present();
  uint8_t attributes = 0;
  st.ReadOnly = dos::GetAttributes(attributeFile, &attributes) == 0 && (attributes & dos::kAttrReadOnly);
  dos::Handle h = -1;
  if (const int err = dos::Open(path, dos::kRead, &h); err != 0) {
    ShowMessage(st.cfg, dos::RuntimeErrorNumber(err));
    st.HaveFile = -27;
    return;
  }
  st.ViewFileNo = h;
  int64_t size = 0;
  dos::FileSize(h, &size);
  st.FileSize = size;
  if (size <= kBlockBytes) {
    st.BlockSize = static_cast<int32_t>(size);
    st.SingleBlock = true;
  }

  // A file of this system ends its lines with LF alone: shown with LF as its
  // end-of-line when nothing is configured for its extension and its first block
  // holds LF but no CR.
  if (mapped < 0 && size > 0) {
    ReadBlockBytes(st);
    const std::string_view head(st.Block.data(), static_cast<size_t>(st.BlockBytes));
    if (head.find('\n') != std::string_view::npos && head.find('\r') == std::string_view::npos)
      st.EolChar = 10;
  }

  int64_t count;
  if (st.EolChar == 13 && !st.WordWrap) count = FastCrCount(h);
  else if (st.EolChar == 13) count = CountFileLines(path, W, st.cfg.TabSpaces, "\r\n");
  else count = CountFileLines(path, st.WordWrap ? W : 0, st.cfg.TabSpaces,
                              std::string(1, static_cast<char>(st.EolChar)));
  if (count < 0) {
    ShowMessage(st.cfg, 70);
    count = 0;
  }
  st.TotalLines = Clamp32(count);

  st.Block.assign(static_cast<size_t>(st.BlockSize), ' ');
  DrawStatusLine(st);
  ClearRect(2, 2, 23, 79, st.cfg.TextColor);
  LoadBlock(st);
  st.HaveFile = 1;
}

void CloseViewFile(ProgramState& st) {
  if (st.DbaseMode || st.Dbf.IsOpen()) {
    dbase::CloseDbf(&st.Dbf);
    if (st.ViewFileNo == st.Dbf.handle) st.ViewFileNo = -1;
  }
  if (st.ViewFileNo >= 0) dos::Close(st.ViewFileNo);
  st.ViewFileNo = -1;
  st.DbaseMode = false;
  st.Lines.assign(1, std::string());
  st.WrapMarks.assign(1, 0);
  st.Block.clear();
  st.BlockBytes = 0;
  st.LinesInBlock = 0;
}

void ApplyPendingTopShift(ProgramState& st) {
  st.Top += st.PendingTopShift;
  st.PendingTopShift = 0;
}

void DrawViewWindow(ProgramState& st) {
  con::Active().SetCursor(2, 2);
  if (st.Top >= 1 && static_cast<size_t>(st.Top) + R - 1 <= st.Lines.size()) {
    ShowRows(&st.Lines[static_cast<size_t>(st.Top) - 1], R, st.HorizOffset, W, st.cfg.TextColor);
    return;
  }
  std::vector<std::string> rows(R);
  for (int i = 0; i < R; ++i) rows[static_cast<size_t>(i)] = ViewRow(st, int64_t{st.Top} + i);
  ShowRows(rows.data(), R, st.HorizOffset, W, st.cfg.TextColor);
}

void NavigateView(ProgramState& st, int command) {
  switch (command) {
    case kLeft:
      if (st.HorizOffset >= 2) --st.HorizOffset;
      return;
    case kRight:
      st.HorizOffset = ClampOffset(int64_t{st.HorizOffset} + 1);
      return;
    case kCtrlHome:
      st.HorizOffset = 1;
      return;
    case kCtrlLeft:
      st.HorizOffset = ClampOffset(int64_t{st.HorizOffset} - W);
      return;
    case kCtrlRight:
      st.HorizOffset = ClampOffset(int64_t{st.HorizOffset} + W);
      return;
    case kCtrlEnd: {
      size_t longest = 0;
      for (int i = 0; i < R; ++i) longest = std::max(longest, ViewRow(st, int64_t{st.Top} + i).size());
      if (longest > static_cast<size_t>(W)) st.HorizOffset = ClampOffset(static_cast<int64_t>(longest) - W + 1);
      return;
    }
    case kWordWrap:
      ToggleWordWrap(st);
      return;
    default:
      break;
  }
  if (st.DbaseMode) {
    NavigateDbase(st, command);
    return;
  }
  switch (command) {
    case kDown: TextDown(st, 1); break;
    case kPgDn: TextDown(st, R); break;
    case kUp: TextUp(st, 1); break;
    case kPgUp: TextUp(st, R); break;
    case kHome: TextHome(st); break;
    case kEnd: TextEnd(st); break;
    default: break;
  }
}
