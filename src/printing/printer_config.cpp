#include "printing/printer_config.h"

#include <algorithm>

#include "cfg/ini_lookup.h"
#include "cfg/printer_entries.h"
#include "cfg/text_line_reader.h"
#include "platform/con/console.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/leftover_marks.h"
#include "platform/dos/dos_names.h"
#include "ui/delay_sound.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/list_chooser.h"
#include "ui/list_frame.h"
#include "ui/list_sort.h"
#include "ui/messages.h"
#include "ui/row25.h"
#include "ui/screen.h"

namespace printing {

using cfg::CloseTextLine;
using cfg::CollectItems;
using cfg::EntryKeyText;
using cfg::EntryPort;
using cfg::IniNumberValue;
using cfg::PrinterState;
using cfg::ReadTextLine;
using cfg::Settings;
using cfg::TrimRight;

namespace {

constexpr size_t kMaxSetupLines = 10;

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

void ShowText(const Settings& s, const char* text) {
  ui::ShowRow25Text(s, text);
  con::Active().Present();
}

bool ProgramDriveAnswers(const Settings& s) {
  return !s.ProgramDir.empty() && dos::TestDrive(s.ProgramDir[0]) == 0;
}

// One body value: a quoted setup text line, or a byte list written to the port.
bool ProcessValue(const std::string& value, PrinterState& printer, dos::Handle port) {
  const size_t q = value.find('"');
  if (q != std::string::npos) {
    const size_t q2 = value.find('"', q + 1);
    if (q2 != std::string::npos && printer.SetupLines.size() < kMaxSetupLines)
      printer.SetupLines.push_back(value.substr(q + 1, q2 - q - 1));
    return true;
  }
  std::string bytes;
  size_t start = 0;
  for (;;) {
    const size_t comma = value.find(',', start);
    const std::string number = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    bytes.push_back(static_cast<char>(IniNumberValue(number) & 0xFF));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  uint32_t done = 0;
  return dos::Write(port, bytes.data(), static_cast<uint32_t>(bytes.size()), &done) == 0 &&
         done == bytes.size();
}

void DrawListScreen(const Settings& s, int mode) {
  const int bar = ui::BarRow(), cols = ui::ScreenCols();
  con::Active().HidePointer();
  ui::DrawBox(1, 1, bar - 2, cols, s.Border, s.BorderColor);
  ui::PutText(ui::PadRight(" Current DEFAULT Configuration: " + s.PrnSetupDefault, cols), bar - 1, 1, s.LBCsrColor);
  ui::PutText(ui::PadRight(mode == kConfigPrn ? " Press ENTER To Select Printer Configuration (Or ESC To Cancel)"
                                      : " Press ENTER To Select New DEFAULT Configuration (Or ESC To Cancel)",
                   cols),
          bar, 1, s.HMBarColor);
  con::Active().ShowPointer();
}

// The list box keeps its distance from the screen's right edge and bottom; its items
// fill the rows inside it.
ui::ListBox ListBoxNow() {
  ui::ListBox box;
  box.right = ui::ScreenCols() - 4;
  box.left = box.right - 18;
  box.bottom = ui::BarRow() - 4;
  return box;
}

void DrawListBox(const Settings& s, const ui::ListBox& box) {
  con::Active().HidePointer();
  if (s.Shadow != 0) ui::PaintRect(box.top + 1, box.left + 2, box.bottom + 1, box.right + 2, 8);
  ui::ClearRect(box.top + 1, box.left + 1, box.bottom - 1, box.right - 1, s.LBTextColor);
  ui::DrawBox(box.top, box.left, box.bottom, box.right, s.LBBorder, s.LBBorderColor);
  ui::PutText("\x1e", box.top + 1, box.right, s.LBBorderColor);
  ui::PutText("\x1f", box.bottom - 1, box.right, s.LBBorderColor);
  con::Active().ShowPointer();
}

// Runs the list (the screen laid out again at a new size, the highlighted item kept
// in view); the chosen item's name, or false on cancel.
bool ChooseItem(const Settings& s, int mode, const std::vector<std::string>& items, std::string* name) {
  int current = 1, top = 1;
  const int n = static_cast<int>(items.size());
  ui::ListBox box = ListBoxNow();
  DrawListBox(s, box);
  bool resized = false;
  const auto done = [&resized](bool chosen) {
    if (resized) ui::PassResizeOn();  // the screen below lays itself out again too
    return chosen;
  };
  for (;;) {
    int count = n, row = box.ItemRow(), col = box.ItemCol();
    const int code = ui::ChooseFromList(items.data(), current, top, count, s.LBTextColor, s.LBCsrColor, box.Rows(),
                                        row, col, ui::ListExtras{nullptr, true});
    if (code == ui::kListResize) {
      resized = true;
      ui::ClearForListFrame(s);
      DrawListScreen(s, mode);
      box = ListBoxNow();
      DrawListBox(s, box);
      ui::KeepInView(current, top, n, box.Rows());
      continue;
    }
    ui::Delay(s.MouseLBSS);
    if (code == ui::kKeyEnter || code == ui::kListDoubleClick) {
      *name = Trim(items[static_cast<size_t>(current - 1)].substr(0, 12));
      return done(true);
    }
    if (code == ui::kKeyEsc || code == ui::kListRightClick) return done(false);
    if (code == ui::kListLeftClick) ui::ScrollByClick(box, row, col, code, current, top, n);
  }
}

}  // namespace

int SendPrinterConfiguration(const Settings& s, PrinterState& printer, const std::string& configPath,
                             const std::string& requested) {
  const std::string name = requested == "DEFAULT" ? s.PrnSetupDefault : requested;
  std::string key = "@";  // built in two steps: GCC 12 warns wrongly on "@" + string
  key += dos::UpperAscii(name);
  ShowText(s, " Configuring Printer....");
  bool end = false;
  std::string entry;
  for (;;) {
    if (end) return ui::kMsgConfigurationNotFound;
    const std::string line = TrimRight(ReadTextLine(configPath, &end));
    if (line.find('@') != std::string::npos &&
        dos::UpperAscii(EntryKeyText(line)).find(key) != std::string::npos) {
      entry = line;
      break;
    }
    if (end) return ui::kMsgConfigurationNotFound;
  }
  printer.Port = EntryPort(entry);
  printer.SetupLines.clear();
  dos::Handle port = -1;
  const bool opened = dos::Open(printer.Port, dos::kWrite, &port) == 0;
  while (!end) {
    const std::string line = ReadTextLine(configPath, &end);
    bool ok = opened;
    const size_t eq = line.find('=');
    if (ok && eq != std::string::npos) ok = ProcessValue(line.substr(eq + 1), printer, port);
    if (!ok) {
      if (opened) dos::Close(port);
      if (!end) CloseTextLine(&end);
      return ui::kMsgPrinterNotReady;
    }
    if (line.find('[') != std::string::npos || line.find('@') != std::string::npos) break;
  }
  if (!end) CloseTextLine(&end);
  if (!opened) return ui::kMsgPrinterNotReady;
  return dos::Close(port) == 0 ? 0 : ui::kMsgPrinterNotReady;
}

namespace {

// The new configuration is written beside the old one, then takes its place.
std::string NewConfigurationPath(const std::string& configPath) {
  return configPath.substr(0, configPath.rfind('\\') + 1) + "DRNEWINI";
}

// Seconds since 1970-01-01 of a local date and time (days by the civil calendar).
int64_t LocalSeconds(int year, int month, int day, int hour, int minute, int second) {
  const int y = month <= 2 ? year - 1 : year;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t days = int64_t{era} * 146097 + doe - 719468;
  return ((days * 24 + hour) * 60 + minute) * 60 + second;
}

// A save writes and replaces the new file within a moment; one left unchanged this
// long belongs to no save in progress.
constexpr int64_t kStaleSeconds = 120;

}  // namespace

bool RemoveStaleNewConfiguration(const std::string& configPath) {
  // The name carries no process number, so its age decides: another copy of the
  // program saving right now has just written it, a copy ended in the middle of a
  // save (killed, power lost) left it behind long ago.
  const std::string path = NewConfigurationPath(configPath);
  uint16_t date = 0, time = 0;
  if (dos::GetFileTime(path, &date, &time) != 0) return false;
  int year = 0, month = 0, day = 0, weekday = 0, hour = 0, minute = 0, second = 0, hundredths = 0;
  dos::GetDate(&year, &month, &day, &weekday);
  dos::GetTime(&hour, &minute, &second, &hundredths);
  const int64_t now = LocalSeconds(year, month, day, hour, minute, second);
  const int64_t written = LocalSeconds(1980 + (date >> 9), (date >> 5) & 15, date & 31, time >> 11,
                                       (time >> 5) & 63, (time & 31) * 2);
  if (now - written < kStaleSeconds) return false;
  dos::SetAttributes(path, 0);
  return dos::Delete(path) == 0;
}

int SaveDefaultConfiguration(Settings& s, const std::string& configPath, const std::string& chosen) {
  ShowText(s, " Saving Configuration....");
  const std::string newPath = NewConfigurationPath(configPath);
  std::string name = dos::UpperAscii(chosen).substr(0, 12);

  // The copy keeps every line with its own ending (CR LF, a lone LF or a lone CR) and
  // changes only the DEFAULT line; a last line without one gets the ending of the line
  // before it (CR LF in a file of one line). The old file is replaced only once the
  // new one is complete.
  dos::Handle in = -1, out = -1;
  int rc = dos::Open(configPath, dos::kRead, &in);
  if (rc != 0) return dos::RuntimeErrorNumber(rc);
  rc = dos::Create(newPath, 0, &out);
  if (rc != 0) {
    dos::Close(in);
    return dos::RuntimeErrorNumber(rc);
  }
  // Marked while it is written: a later run removes what a killed save left.
  dos::LeftoverMark mark;
  mark.Set(newPath, "ini");
  std::string data;
  char buf[65536];
  uint32_t got = 0;
  while ((rc = dos::Read(in, buf, sizeof buf, &got)) == 0 && got > 0) data.append(buf, got);
  dos::Close(in);
  std::string text;
  if (rc == 0) {
    size_t at = 0;
    std::string ending = "\r\n";
    while (at < data.size()) {
      const size_t brk = data.find_first_of("\r\n", at);
      std::string line = data.substr(at, brk == std::string::npos ? std::string::npos : brk - at);
      at = brk == std::string::npos ? data.size() : brk + 1;
      if (brk != std::string::npos) {
        const bool crlf = data[brk] == '\r' && at < data.size() && data[at] == '\n';
        if (crlf) ++at;
        ending = crlf ? "\r\n" : std::string(1, data[brk]);
      }
      if (dos::UpperAscii(line).find("PRNSETUPDEFAULT") != std::string::npos) line = "PrnSetupDefault=" + name;
      text += line + ending;
    }
    uint32_t done = 0;
    rc = dos::Write(out, text.data(), static_cast<uint32_t>(text.size()), &done);
    if (rc == 0 && done != text.size()) rc = dos::kHandleDiskFull;
  }
  const int closeRc = dos::Close(out);
  if (rc == 0) rc = closeRc;
  mark.Clear();  // before the rename: a mark left then would name the configuration
  if (rc == 0) rc = dos::ReplaceFile(newPath, configPath);
  if (rc != 0) {
    dos::Delete(newPath);
    return dos::RuntimeErrorNumber(rc);
  }
  s.PrnSetupDefault = name;
  return 0;
}

int PrinterConfiguration(Settings& s, PrinterState& printer, const std::string& configPath, int mode) {
  if (!ProgramDriveAnswers(s)) return dos::kCriticalErrorNumber;
  if (mode == kSendDefault) return SendPrinterConfiguration(s, printer, configPath, "DEFAULT");

  std::vector<std::string> items = CollectItems(configPath, mode == kConfigPrn);
  const size_t first = mode == kConfigPrn ? 1 : 0;
  DrawListScreen(s, mode);
  if (items.size() <= first) return ui::kMsgNoConfigurations;
  if (s.PrnConfigSort != 0 && items.size() - first > 1)
    ui::SortStrings(items.data() + first, static_cast<int>(items.size() - first), 0);
  std::string name;
  const bool chosen = ChooseItem(s, mode, items, &name);
  if (dos::TestDrive(dos::CurrentDrive()) != 0) return dos::kCriticalErrorNumber;
  if (!chosen) return 0;
  if (mode == kConfigPrn) return SendPrinterConfiguration(s, printer, configPath, name);
  return SaveDefaultConfiguration(s, configPath, name);
}

}  // namespace printing
