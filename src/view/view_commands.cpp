#include "view/view_commands.h"

#include <algorithm>
#include <string>

#include "arch/update_archive.h"
#include "cfg/write_test.h"
#include "dbase/dbf_pack.h"
#include "dbase/dbf_print.h"
#include "dbase/dbf_record_file.h"
#include "platform/con/console.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/typed_path.h"
#include "printing/print_text_file.h"
#include "printing/printer_config.h"
#include "run/run_external.h"
#include "ui/delay_sound.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/line_input.h"
#include "ui/messages.h"
#include "ui/row25.h"
#include "ui/screen.h"
#include "ui/yes_no_prompt.h"
#include "view/compressed_view.h"
#include "view/hex_view.h"
#include "view/long_row.h"
#include "view/status_line.h"
#include "view/text_block.h"
#include "view/view_window.h"

namespace view {

namespace {

// A table format the record editor and the packer cannot write safely.
constexpr int kReadOnlyFormatMessage = ui::kMsgReadOnlyDbfType;

// In the encoding of the text viewed (a dBASE record is shown in a code page).
std::string SeparatorLine(const Context& st) { return CaptureSeparator(st.view.Utf8 && !st.view.DbaseMode); }

// A long row's line is captured this many columns at a time.
constexpr int64_t kCaptureWindow = 1 << 20;

// 0, or the run-time error number of the failed write (a short write is a full disk).
int WriteTextError(int handle, const std::string& text) {
  uint32_t done = 0;
  const int rc = dos::Write(handle, text.data(), static_cast<uint32_t>(text.size()), &done);
  if (rc != 0) return dos::RuntimeErrorNumber(rc);
  return done == text.size() ? 0 : 61;
}

bool WriteText(int handle, const std::string& text) { return WriteTextError(handle, text) == 0; }

// The name prompt of capture and print: asks until a name that can be written is
// given (true) or ESC (false).
bool AskFileName(const cfg::Settings& s, const char* prompt, int column, std::string* name) {
  // What was typed stays in the field when it is asked again (an emptied field too).
  std::string text = *name;
  for (;;) {
    ui::ShowRow25Text(s, prompt);
    int exitKey = 0, col = column;
    ui::EditField(text, 64, 64, ui::kFilterAny, exitKey, ui::BarRow(), col, s.HMBarColor, s.HMBarColor);
    if (exitKey == ui::kKeyEsc) return false;
    if (exitKey != ui::kKeyEnter) continue;
    if (text.empty()) continue;
    if (dos::TypedPathToDos(text, &text) != 0) {
      ui::ShowMessage(s, ui::kMsgPathNotFound);
      continue;
    }
    *name = text;
    if (cfg::TestWritable(text, true)) return true;
    ui::ShowMessage(s, ui::kMsgPathNotFound);
  }
}

// " SALES.BAK Exists.  Replace It [y/N]?": ENTER keeps the file.
bool AskReplaceOtherFile(const cfg::Settings& s, std::string_view dosPath) {
  const size_t cut = dosPath.find_last_of("\\:");
  const std::string name = dos::UpperAscii(dosPath.substr(cut == std::string_view::npos ? 0 : cut + 1));
  const std::string prompt = " " + name + " Exists.  Replace It [y/N]?";
  const int yesCol = static_cast<int>(prompt.size()) - 4;
  return ui::AskDefaultNo(s, prompt, yesCol, yesCol);
}

dbase::DbfProgress ScreenProgress(const cfg::Settings& s) {
  dbase::DbfProgress p;
  p.status = [&s](std::string_view text) {
    ui::ShowRow25Text(s, text);
    con::Active().Present();
  };
  p.percent = [&s](int column, std::string_view text) { ui::PutTextHidden(text, ui::BarRow(), column, s.HMBarColor); };
  p.escape = [] {
    con::Key key;
    return con::Active().PollKey(&key) && key.ascii == ui::kKeyEsc;
  };
  return p;
}

std::string WithoutLastThree(const std::string& name) {
  return name.size() >= 3 ? name.substr(0, name.size() - 3) : std::string();
}

// An edited member cannot go back into this archive (OfferArchiveUpdate says why).
bool ArchiveRefusesUpdate(const Context& st) {
  return st.archive.ArchiveLevel != 1 || st.archive.ArchiveLocked || st.archive.ArchiveReadOnly;
}

// The Y/n question of the archive update and the update itself (or -122 / 75).
void OfferArchiveUpdate(const Context& st) {
  const cfg::Settings& s = st.cfg;
  if (st.archive.ArchiveLevel != 1 || st.archive.ArchiveLocked) {
    ui::ShowMessage(s, ui::kMsgLockedArchive);
    return;
  }
  if (st.archive.ArchiveReadOnly) {
    ui::ShowMessage(s, ui::kMsgArchiveKindUnsupported);
    return;
  }
  const bool yes = ui::AskYesNo(s, " Update Archive File [Y/n]?", 29, 22, 23);
  uint8_t attributes = 0;
  if (dos::GetAttributes(st.file.ChosenPath, &attributes) == 0 && (attributes & dos::kAttrReadOnly)) {
    ui::ShowMessage(s, ui::kMsgAccessDenied);
    return;
  }
  if (yes)
    arch::UpdateArchiveMember(st.cfg, st.file.ChosenPath, st.archive.ArchiveExt, st.file.FileName,
                              arch::UpdatePassword(st.archive));
}

// The copy the view shows of a file inside an archive: the header entry's listing in
// the second work directory, a retrieved member in the first.
std::string ArchiveCopy(const Context& st) {
  return (st.archive.ExtractedToSecond ? st.cfg.WorkDir2 : st.cfg.WorkDir1) + st.file.FileName;
}

// The file whose text the view shows: a compressed file's decompressed copy.
std::string ShownTextFile(const Context& st) {
  if (IsCompressedName(st.file.FileName)) return UnpackedCopy(st);
  return st.archive.ArchiveLevel >= 1 ? ArchiveCopy(st) : st.file.FileName;
}

// After the edit of a compressed file's copy: the Y/n question, then the copy goes
// back compressed in the file's own format. True when the file was rewritten.
bool OfferCompressedUpdate(const Context& st, const std::string& path) {
  const cfg::Settings& s = st.cfg;
  if (!CanWriteBack(st, path)) {
    ui::ShowMessageText(s, " Compressed File Is Read-Only");
    return false;
  }
  if (!ui::AskYesNo(s, " Update Compressed File [Y/n]?", 32, 25, 26)) return false;
  if (const int error = WriteBackCompressed(st, path); error != 0) {
    ui::ShowMessage(s, error);
    return false;
  }
  return true;
}

bool EditorExists(const std::string& editor) {
  uint8_t attributes = 0;
  return !editor.empty() && dos::GetAttributes(editor, &attributes) == 0 &&
         !(attributes & dos::kAttrDirectory);
}

// The drive and directory to come back to after an outside program ran.
struct CurrentPlace {
  char drive;
  std::string dir;
  CurrentPlace() : drive(dos::CurrentDrive()), dir(dos::CurrentDir()) {}
  void Restore() const {
    dos::SetCurrentDrive(drive);
    dos::ChangeDir(std::string(1, drive) + ":" + dir);
  }
};

}  // namespace

void CaptureOnOff(const Context& st) {
  const cfg::Settings& s = st.cfg;
  if (st.capture.CaptureOn) {
    dos::Close(st.capture.CaptureFileNo);
    st.capture.CaptureOn = false;
    DrawStatusLine(st);
    return;
  }
  if (AskFileName(s, " Capture File:", 16, &st.capture.CaptureFileName)) {
    dos::Handle h = -1;
    int rc = dos::Open(st.capture.CaptureFileName, dos::kWrite, &h);
    if (rc == dos::kFileNotFound) rc = dos::Create(st.capture.CaptureFileName, 0, &h);
    int64_t end = 0;
    if (rc == 0) rc = dos::Seek(h, 0, dos::kSeekEnd, &end);
    if (rc == 0 && !WriteText(h, SeparatorLine(st))) rc = dos::kHandleDiskFull;
    if (rc != 0) {
      if (h >= 0) dos::Close(h);
      ui::ShowMessage(s, dos::RuntimeErrorNumber(rc));
    } else {
      st.capture.CaptureFileNo = h;
      st.capture.CaptureOn = true;
      st.capture.CaptureNext = st.view.BottomLine;
    }
  }
  DrawStatusLine(st);
}

void CaptureWindow(const Context& st) {
  const cfg::Settings& s = st.cfg;
  const std::string& name = st.capture.CaptureFileName;
  const char drive = name.find(':') != std::string::npos ? name[0] : dos::CurrentDrive();
  const bool answers = dos::TestDrive(static_cast<char>(drive >= 'a' && drive <= 'z' ? drive - 32 : drive)) == 0;
  if (!answers) ui::ShowMessage(s, dos::kCriticalErrorNumber);
  ui::PaintRect(2, 2, ViewRows() + 1, ViewWidth() + 1, s.HMBarColor);
  con::Active().Present();
  if (answers) {
    std::string text;
    int error = 0;
    if (st.view.HexMode) {
      for (const std::string& row : HexRows(st)) text += row + "\r\n";
      text += SeparatorLine(st);
    } else if (st.view.DbaseMode) {
      for (int i = 1; i <= st.view.FieldCount; ++i) text += ViewRow(st, i) + "\r\n";
      text += SeparatorLine(st);
    } else {
      int32_t k = st.capture.CaptureNext - st.view.BottomLine;
      if (k > ViewRows() || k < 0) {
        k = 0;
        text += SeparatorLine(st);
      }
      for (int32_t r = st.view.Top + k; r <= st.view.Top + ViewRows() - 1; ++r) {
        if (ViewState::LongRow* lr = LongRowAt(st, r)) {
          // The whole of a long row's line, written as it is read in windows.
          if (error == 0) error = WriteTextError(st.capture.CaptureFileNo, text);
          text.clear();
          const int64_t columns = LongRowColumns(st, *lr);
          for (int64_t col = 1; col <= columns && error == 0; col += kCaptureWindow)
            error = WriteTextError(st.capture.CaptureFileNo, LongRowText(st, *lr, col, kCaptureWindow));
          text += "\r\n";
          continue;
        }
        text += ViewRow(st, r) + "\r\n";
      }
    }
    if (error == 0) error = WriteTextError(st.capture.CaptureFileNo, text);
    if (error != 0) {
      ui::ShowMessage(s, error);
    } else if (!st.view.DbaseMode && !st.view.HexMode) {
      st.capture.CaptureNext = st.view.BottomLine + ViewRows();
    }
  }
  ui::Delay(20);
  ui::PaintRect(2, 2, ViewRows() + 1, ViewWidth() + 1, s.TextColor);
  DrawStatusLine(st);
}

void PrintCommand(const Context& st) {
  NeedUnpacked(st);  // the whole text is printed
  cfg::Settings& s = st.cfg;
  int result = 0;
  bool enter = true;
  std::string target = "P";
  std::string reportName;
  if (st.view.DbaseMode) {
    ui::ShowRow25Text(s, " Print To (P=Printer, F=File):");
    int exitKey = 0, col = 32;
    ui::EditField(target, 5, 5, ui::kFilterAny, exitKey, ui::BarRow(), col, s.HMBarColor, s.HMBarColor);
    for (char& c : target) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    enter = exitKey == ui::kKeyEnter;
    if (enter) {
      if (target != "F") target = "P";
      if (target == "F") {
        reportName = WithoutLastThree(st.file.FileName) + "rpt";
        enter = AskFileName(s, " File Name:", 13, &reportName);
      }
    }
  }
  if (enter && target == "P" && !st.capture.PrinterConfigured) {
    result = printing::PrinterConfiguration(s, st.capture.Printer, s.ConfigPath, printing::kSendDefault);
    if (result == 0) st.capture.PrinterConfigured = true;
  }
  if (enter && result == 0 && (target == "F" || st.capture.PrinterConfigured)) {
    if (st.archive.ArchiveLevel >= 1) {
      if (st.view.DbaseMode) result = ui::kMsgPrintFormNotFound;
      else result = printing::PrintTextFile(s, st.capture.Printer, ShownTextFile(st), st.capture.Printer.Port);
    } else if (st.view.DbaseMode) {
      const std::string form = WithoutLastThree(st.file.FileName) + "frm";
      if (target == "P") {
        result = dbase::PrintDbfForm(st.view.Dbf, form, st.capture.Printer.Port, ScreenProgress(s));
        if (result == dos::kCriticalErrorNumber) result = ui::kMsgPrinterNotReady;
      } else {
        result = dbase::PrintDbfForm(st.view.Dbf, form, reportName, ScreenProgress(s));
      }
    } else {
      result = printing::PrintTextFile(s, st.capture.Printer, ShownTextFile(st), st.capture.Printer.Port);
    }
  }
  if (result != 0) ui::ShowMessage(s, result);
  DrawStatusLine(st);
}

void ConfigPrnCommand(const Context& st) {
  const int rc = printing::PrinterConfiguration(st.cfg, st.capture.Printer, st.cfg.ConfigPath, printing::kConfigPrn);
  if (rc != 0) ui::ShowMessage(st.cfg, rc);
  else st.capture.PrinterConfigured = true;
  DrawStatusLine(st);
}

void SetConfigDefaultCommand(const Context& st) {
  const int rc = printing::PrinterConfiguration(st.cfg, st.capture.Printer, st.cfg.ConfigPath, printing::kSetConfigDefault);
  if (rc != 0) ui::ShowMessage(st.cfg, rc);
  DrawStatusLine(st);
}

void EditCommand(const Context& st) {
  NeedUnpacked(st);  // the whole text is edited
  const cfg::Settings& s = st.cfg;
  if (st.view.ReadOnly) {
    ui::ShowMessage(s, ui::kMsgAccessDenied);
    DrawStatusLine(st);
    return;
  }
  if (st.view.DbaseMode && !dbase::IsWritableFormat(st.view.Dbf)) {
    ui::ShowMessage(s, kReadOnlyFormatMessage);
    DrawStatusLine(st);
    return;
  }
  if (!EditorExists(s.Editor)) {
    ui::ShowMessage(s, ui::kMsgEditorNotFound);
    DrawStatusLine(st);
    return;
  }
  ui::ShowRow25Text(s, " Loading Editor....");
  // Back to the very drive and directory afterwards: the file is opened again by its
  // name relative to them.
  const CurrentPlace place;
  bool changed = false;
  // The header entry is the archive's listing, not a member: it is never put back.
  const bool inArchive = st.archive.ArchiveLevel >= 1 && !st.archive.ExtractedToSecond;
  const std::string file = st.archive.ArchiveLevel >= 1 ? ArchiveCopy(st) : st.file.FileName;
  // A compressed file's text is edited in its decompressed copy.
  const bool compressed = !st.view.DbaseMode && IsCompressedName(st.file.FileName);
  if (st.view.DbaseMode) {
    const std::string recordFile = s.WorkDir2 + "dbfrec";
    // The record shown is the one edited; an append moves the view to the new record.
    st.view.Dbf.currentRecord = static_cast<uint32_t>(std::max(st.view.RecordNo, 1));
    if (dbase::WriteRecordFile(st.view.Dbf, recordFile) == 0) {
      dos::SetAttributes(recordFile, 0);
      run::RunExternal(s, s.Editor + " " + recordFile, run::kRunModeInteractive, "");
      uint8_t attributes = 0;
      if (dos::GetAttributes(recordFile, &attributes) == 0 && (attributes & dos::kAttrArchive)) {
        ui::ShowRow25Text(s, " Updating DBF File....");
        con::Active().Present();
        dbase::ReadRecordFile(&st.view.Dbf, recordFile);
        st.view.RecordNo = static_cast<int32_t>(st.view.Dbf.currentRecord);
        changed = true;
      }
    }
    st.view.KeepRecord = true;
    CloseViewFile(st);
  } else {
    CloseViewFile(st);
    const std::string path = compressed ? UnpackedCopy(st) : file;
    if (inArchive || compressed) {
      uint8_t attributes = 0;
      if (dos::GetAttributes(path, &attributes) == 0 && (attributes & dos::kAttrArchive))
        dos::SetAttributes(path, attributes & ~dos::kAttrArchive);
    }
    run::RunExternal(s, s.Editor + " " + path, run::kRunModeInteractive, "");
    uint8_t attributes = 0;
    changed = (inArchive || compressed) && dos::GetAttributes(path, &attributes) == 0 &&
              (attributes & dos::kAttrArchive);
  }
  con::Active().ShowPointer();
  if (compressed) {
    place.Restore();  // the file's name may be relative
    // The member of an archive goes back once it is compressed again (an archive
    // that takes no update says so without the compressed file's question).
    if (!(inArchive && ArchiveRefusesUpdate(st))) changed = changed && OfferCompressedUpdate(st, file);
    ForgetUnpacked(st);  // the view shows the file's own text again
  }
  if (inArchive && changed) OfferArchiveUpdate(st);
  place.Restore();
  OpenViewFile(st);
  DrawStatusLine(st);
}

void PackDbfCommand(const Context& st) {
  if (!st.view.DbaseMode) return;
  const cfg::Settings& s = st.cfg;
  if (!dbase::IsWritableFormat(st.view.Dbf)) {
    ui::ShowMessage(s, kReadOnlyFormatMessage);
    DrawStatusLine(st);
    return;
  }
  st.view.KeepRecord = false;
  CloseViewFile(st);
  const bool inArchive = st.archive.ArchiveLevel >= 1;
  const std::string path = inArchive ? s.WorkDir1 + st.file.FileName : st.file.FileName;
  if (st.view.ReadOnly) {
    ui::ShowMessage(s, ui::kMsgAccessDenied);
  } else {
    dbase::DbfProgress progress = ScreenProgress(s);
    progress.replaceOther = [&s](std::string_view dosPath) { return AskReplaceOtherFile(s, dosPath); };
    const int rc = dbase::PackTable(path, s.DBFPackBackup, progress);
    // Kept at the user's answer: nothing more to say.
    if (rc != 0 && rc != dbase::kDbfBackupNameKept)
      ui::ShowMessage(s, rc == dbase::kDbfReadOnlyFormat ? kReadOnlyFormatMessage : rc);
    else if (inArchive) OfferArchiveUpdate(st);
  }
  st.view.RecordDeleted = false;
  OpenViewFile(st);
  DrawStatusLine(st);
}

void DosCommand(const Context& st) {
  run::RunExternal(st.cfg, "", run::kRunModeInteractive, "Type EXIT to return to DeskROVER.");
  DrawStatusLine(st);
}

}  // namespace view
