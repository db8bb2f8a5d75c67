// The directory list loop: the user moves through the list, enters directories,
// changes drives, runs the list commands and finally chooses a file.
#include "dirlist/directory_list.h"

#include <algorithm>
#include <set>

#include "dirlist/dir_entries.h"
#include "dirlist/dir_read.h"
#include "dirlist/file_commands.h"
#include "dirlist/list_commands.h"
#include "dirlist/list_hooks.h"
#include "dirlist/list_window.h"
#include "dirlist/type_to_find.h"
#include "platform/bios/bios_clock.h"
#include "platform/con/console.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_files.h"
#include "ui/delay_sound.h"
#include "ui/help.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/list_chooser.h"
#include "ui/list_frame.h"
#include "ui/messages.h"
#include "ui/row25.h"
#include "ui/screen.h"

namespace dirlist {

namespace {

using dirlist::DirListState;
using dirlist::EntryKind;
using dirlist::AfterCommand;

constexpr std::string_view kFileCommandKeys = "F7=Folder  F8=Copy  F9=Move  ";

// ENTER on a drive entry.
void ChooseDrive(const Context& st, char letter) {
  if (dos::TestDrive(letter) != 0) {
    ui::ShowMessage(st.cfg, dos::kCriticalErrorNumber);
    return;
  }
  const bool workDrive = !st.cfg.WorkDir1.empty() && letter == st.cfg.WorkDir1[0];
  if (!workDrive) {
    if (st.list.RememberedPath.empty()) st.list.RememberedPath = st.file.CurrentDosPath;
    dos::SetCurrentDrive(letter);
  } else {
    dos::SetCurrentDrive(letter);
    if (!st.list.RememberedPath.empty()) dos::ChangeDir(st.list.RememberedPath);
    st.list.RememberedPath.clear();
  }
}

// Reads the current directory; one that cannot be read any more (deleted while it was
// listed, say) is reported, and its parent is listed instead.
void ReadListedDirectory(const Context& st, DirListState& list) {
  for (;;) {
    const int rc = dirlist::ReadDirectory(st.cfg, &list, &st.file.CurrentDosPath);
    if (rc == 0) {
      // A list that shows host names is in the order of what it shows.
      if (ui::ListShowsLongNames()) {
        std::vector<std::u32string> unicode;
        const std::vector<std::string> names = LongNames(st.file.CurrentDosPath, list, &unicode);
        SortByShownNames(list, names, st.cfg.FileSort, unicode);
      }
      return;
    }
    ui::ShowMessage(st.cfg, rc == dos::kAccessDenied ? ui::kUnreadableDirectoryMessage : dos::RuntimeErrorNumber(rc));
    if (dos::CurrentDir() == "\\" || dos::ChangeDir("..") != 0) return;
  }
}

// After a resize between the DOS names and the host names: the list read again in the
// order of what it now shows, with the same entry highlighted and the same tags.
void ReadAgainKeepingPlace(const Context& st, DirListState& list) {
  auto untagged = [](std::string entry) {
    if (entry.size() > 12 && entry[12] == kTagMark) entry[12] = ' ';
    return entry;
  };
  const std::string current =
      list.Current >= 1 && list.Current <= list.Count ? untagged(list.entries[static_cast<size_t>(list.Current - 1)]) : "";
  std::set<std::string> tagged;
  for (const std::string& entry : list.entries)
    if (entry.size() > 12 && entry[12] == kTagMark) tagged.insert(untagged(entry));
  ReadListedDirectory(st, list);
  for (size_t i = 0; i < list.entries.size(); ++i) {
    std::string& entry = list.entries[i];
    if (entry.size() > 12 && tagged.count(entry) != 0) {
      entry[12] = kTagMark;
      ++list.TagCount;
    }
    if (entry == current || untagged(entry) == current) list.Current = static_cast<int>(i) + 1;
  }
}

// A folder just made is highlighted when it is listed.
void HighlightFolder(DirListState& list, const std::string& upperName) {
  for (int i = list.HasParent + 1; i <= list.HasParent + list.DirCount; ++i) {
    std::string entry = list.entries[static_cast<size_t>(i - 1)];
    entry.erase(entry.find_last_not_of(' ') + 1);
    if (entry == upperName) list.Current = i;
  }
}

// The list window as the screen's size and the listed names want it: on a screen wider
// than 80 columns the entries that stand for longer host names show those.
class ListWindow {
 public:
  ListWindow(const cfg::Settings& s, const std::string& currentDosPath) : s_(s), path_(currentDosPath) {}
  // Lays the window out for the list and draws it.
  void Draw(const DirListState& list) {
    const bool wide = ui::ListShowsLongNames();
    longNames_ = wide ? LongNames(path_, list, &unicodeNames_) : std::vector<std::string>();
    width_ = ui::ListItemWidth(longNames_);
    // Beside the names, each entry's size and date when the screen has room for them.
    const int most = ui::ListBoxFor(ui::ScreenCols()).Width();
    details_.clear();
    int items = width_;
    if (wide && most >= ui::kListEntryWidth + kDetailsWidth) {
      width_ = std::min(width_, most - kDetailsWidth);
      details_ = EntryDetails(path_, list);
      items = width_ + kDetailsWidth;
    }
    box_ = ui::ListBoxFor(items);
    dirlist::DrawListWindow(s_, box_, path_);
  }
  const ui::ListBox& Box() const { return box_; }
  // The texts to show for the entries now (tags change), or null for the entries.
  const std::string* Shown(const DirListState& list) {
    if (width_ == ui::kListEntryWidth && details_.empty()) return nullptr;
    shown_ = ShownEntries(list, longNames_, width_, details_, unicodeNames_, &unicodeShown_);
    return shown_.data();
  }
  // The characters of the shown names outside the page, beside Shown().
  const std::u32string* Unicode() const { return unicodeShown_.empty() ? nullptr : unicodeShown_.data(); }
  const std::vector<std::string>& LongNamesShown() const { return longNames_; }

 private:
  const cfg::Settings& s_;
  const std::string& path_;
  std::vector<std::string> longNames_, shown_, details_;
  std::vector<std::u32string> unicodeNames_, unicodeShown_;
  int width_ = ui::kListEntryWidth;
  ui::ListBox box_;
};

// What the list loop does after a key.
enum class Next {
  kNextKey,        // the next key, after the pause that paces mouse scrolling
  kNextKeyAtOnce,  // the next key without the pause
  kRedraw,         // the window drawn again
  kReread,         // the directory read again, then the window drawn
  kLeave,          // the list ends without a file
  kFileChosen,     // the list ends with the chosen file in the records
};

// What a hooked command's answer asks of the list.
Next AfterHooked(AfterCommand after) {
  switch (after) {
    case AfterCommand::kReread:
      return Next::kReread;
    case AfterCommand::kRedraw:
      return Next::kRedraw;
    case AfterCommand::kNothing:
      break;
  }
  return Next::kNextKey;
}

// For commands that change no listed file: any answer but "nothing" only redraws.
Next RedrawUnlessNothing(AfterCommand after) {
  return after == AfterCommand::kNothing ? Next::kNextKey : Next::kRedraw;
}

Next RereadIf(bool changed) { return changed ? Next::kReread : Next::kNextKey; }

// ENTER on a directory or "..".
Next EnterDirectory(const cfg::Settings& s, std::string dir) {
  dir.erase(dir.find_last_not_of(' ') + 1);
  const int rc = dos::ChangeDir(dir);
  if (rc != 0) ui::ShowMessage(s, dos::RuntimeErrorNumber(rc));
  return Next::kReread;
}

// One run of the directory list: its state and the handlers of its keys.
class ListLoop {
 public:
  explicit ListLoop(const Context& st)
      : st_(st), s_(st.cfg), list_(dirlist::LoadRecord(st.list.SavedDirList)), window_(s_, st.file.CurrentDosPath) {}
  void Run();

 private:
  void ShowHostName(const std::string* first, int current) const;
  void ShowBars() const;
  int Choose(int& row, int& col);
  Next OnKey(int code, int row, int col);
  Next OnOtherKey(int code);
  Next OnEntryKey(int code);
  Next OpenHighlighted();
  Next ChooseFile(const std::string& entry);
  void Reread();
  void Redraw();

  const Context& st_;
  const cfg::Settings& s_;
  DirListState list_;
  ListWindow window_;
  TypeToFind typing_;
  std::string commentFile_;  // lives while the list is open
  std::string madeFolder_;   // the folder the last key made, to highlight
};

void ListLoop::Run() {
  if (list_.Top == 0) ReadListedDirectory(st_, list_);
  bool hostOrder = ui::ListShowsLongNames();  // the order the list was read in
  window_.Draw(list_);
  const ui::ListHighlightHook showHostName(
      [this](const std::string* first, int current) { ShowHostName(first, current); });
  for (;;) {
    // A resize here or in a window opened from here changed what the list shows.
    if (ui::ListShowsLongNames() != hostOrder) {
      ReadAgainKeepingPlace(st_, list_);
      Redraw();
    }
    hostOrder = ui::ListShowsLongNames();
    ShowBars();
    int row = 0, col = 0;
    const int code = Choose(row, col);
    madeFolder_.clear();
    const Next next = OnKey(code, row, col);
    if (next == Next::kLeave) st_.file.HaveFile = cfg::kNoFile;
    if (next == Next::kLeave || next == Next::kFileChosen) return;
    if (next == Next::kNextKeyAtOnce) continue;
    if (next == Next::kReread) Reread();
    if (next == Next::kReread || next == Next::kRedraw) Redraw();
    ui::Delay(s_.MouseLBSS);
  }
}

// The highlighted entry's host name joins the path line when its name is an alias.
void ListLoop::ShowHostName(const std::string* first, int current) const {
  if (first != list_.entries.data() || current < 1 || current > static_cast<int>(list_.entries.size())) return;
  const std::string& path = st_.file.CurrentDosPath;
  const std::string host = dirlist::AliasedHostName(path, list_.entries[static_cast<size_t>(current) - 1]);
  ui::PutText(dirlist::PathLine(path, host, ui::ScreenCols()), ui::ScreenRows() - 1, 1, s_.LBCsrColor);
}

void ListLoop::ShowBars() const {
  ui::ShowRow25Text(s_, dirlist::ListPrompt(s_, list_.TagCount));
  // Where the bar has room beyond the PC's 80 columns, the file commands' keys.
  const int keys = static_cast<int>(kFileCommandKeys.size());
  if (ui::ScreenCols() >= 80 + keys) ui::PutText(kFileCommandKeys, ui::BarRow(), ui::ScreenCols() - keys + 1, s_.HMBarColor);
}

// The key or click that ended the choice; `row` and `col` where a click was.
int ListLoop::Choose(int& row, int& col) {
  int count = list_.Count;
  const ui::ListBox& box = window_.Box();
  row = box.ItemRow();
  col = box.ItemCol();
  const std::string* shown = window_.Shown(list_);
  return ui::ChooseFromList(list_.entries.data(), list_.Current, list_.Top, count, s_.LBTextColor, s_.LBCsrColor,
                            box.Rows(), row, col, {shown, true, window_.Unicode()});
}

Next ListLoop::OnKey(int code, int row, int col) {
  switch (code) {
    case ui::kListLeftClick:
      ui::ScrollByClick(window_.Box(), row, col, code, list_.Current, list_.Top, list_.Count);
      return Next::kNextKey;
    case ui::kListResize:
      ui::ClearForListFrame(s_);
      return Next::kRedraw;
    case ui::kKeyF1:
      ui::ShowHelp(s_);
      return Next::kNextKey;
    case ui::kKeyCtrlQ:
    case ui::kListMiddleClick:  // the caller ends the program
    case ui::kListRightClick:
      return Next::kLeave;
    case ui::kKeyEsc:
      return s_.ExitOnEsc != 0 ? Next::kLeave : Next::kNextKey;
    case ui::kKeySpace:
      if (ui::CtrlHeld()) dirlist::ToggleAllTags(list_);
      else dirlist::ToggleTag(list_);
      return Next::kNextKey;
    case ui::kKeyCtrlD:
      return RedrawUnlessNothing(st_.hooks.dosShell());
    case ui::kKeyCtrlG:
    case ui::kKeyCtrlT:
      return RedrawUnlessNothing(st_.hooks.printerConfiguration(code == ui::kKeyCtrlG ? 1 : 2));
    case ui::kKeyCtrlB:
      return AfterHooked(st_.hooks.createDbfStructure());
    case kKeyMakeFolder:
      return RereadIf(dirlist::MakeFolder(s_, &madeFolder_));
    case kKeyCopy:
    case kKeyMove: {
      const bool move = code == kKeyMove;
      return RereadIf(dirlist::CopyOrMove(s_, list_, move, move ? st_.list.MoveTarget : st_.list.CopyTarget));
    }
    case ui::kKeyEnter:
    case ui::kListDoubleClick:
    case ui::kKeyCtrlR:
    case ui::kKeyCtrlW:
    case ui::kKeyDel:
      return OnEntryKey(code);
    default:
      return OnOtherKey(code);
  }
}

// A typed character finds the next entry it starts; F2-F6, CTRL+F2-F6 and SHIFT+F6
// make archives.
Next ListLoop::OnOtherKey(int code) {
  if (TypesAName(code) && !ui::CtrlHeld()) {
    const int p = typing_.Type(static_cast<char>(code), bios::Microseconds(), list_, window_.LongNamesShown());
    if (p != 0) {
      list_.Current = p;
      ui::KeepInView(list_.Current, list_.Top, list_.Count, window_.Box().Rows());
    }
    return Next::kNextKey;
  }
  if (ui::IsF2ToF6(code) || ui::IsCtrlF2ToF6(code) || code == ui::kKeyShiftF6)
    return AfterHooked(st_.hooks.createArchive(list_, code, commentFile_));
  return Next::kNextKey;
}

// The keys that act on the highlighted entry or the tagged ones: only while the
// drive answers.
Next ListLoop::OnEntryKey(int code) {
  if (code == ui::kListDoubleClick && ui::CtrlHeld()) {
    dirlist::ToggleTag(list_);
    return Next::kNextKeyAtOnce;
  }
  if (!dirlist::DrivesAnswer(s_)) {
    ui::ShowMessage(s_, dos::kCriticalErrorNumber);
    return Next::kNextKeyAtOnce;
  }
  switch (code) {
    case ui::kKeyCtrlR:
      ui::ShowRow25Text(s_, " Refreshing DOS Directory....");
      return Next::kReread;
    case ui::kKeyDel:
      if (list_.TagCount == 0 && dirlist::KindAt(list_, list_.Current) == EntryKind::kDirectory)
        return RereadIf(dirlist::DeleteFolder(s_, list_));
      return RereadIf(dirlist::DeleteFiles(s_, list_));
    case ui::kKeyCtrlW:
      return AfterHooked(st_.hooks.slideShow(list_));
    default:
      return OpenHighlighted();
  }
}

// ENTER or a double click on the highlighted entry.
Next ListLoop::OpenHighlighted() {
  const std::string& entry = list_.entries[static_cast<size_t>(list_.Current - 1)];
  switch (dirlist::KindAt(list_, list_.Current)) {
    case EntryKind::kDrive:
      ChooseDrive(st_, entry[2]);
      return Next::kReread;
    case EntryKind::kParent:
    case EntryKind::kDirectory:
      return EnterDirectory(s_, entry);
    case EntryKind::kFile:
      return ChooseFile(entry);
  }
  return Next::kNextKey;
}

// ENTER on a file: the file is chosen when it is still there; the list is kept for
// the next time.
Next ListLoop::ChooseFile(const std::string& entry) {
  const std::string name = dirlist::EntryFileName(entry);
  dos::FindData fd;
  const int rc = dos::FindFirst(name, dos::kAnyFileMask, &fd);
  dos::FindClose(&fd);
  std::string qualified;
  if (rc != 0 || dos::Qualify(name, &qualified) != 0) {
    ui::ShowMessage(s_, ui::kMsgFileNotFound);
    return Next::kNextKey;
  }
  st_.file.FileName = name;
  st_.file.ChosenPath = qualified;
  st_.file.HaveFile = cfg::kFileOpen;
  st_.list.SavedDirList = dirlist::SaveRecord(list_);
  return Next::kFileChosen;
}

void ListLoop::Reread() {
  ReadListedDirectory(st_, list_);
  if (!madeFolder_.empty()) HighlightFolder(list_, madeFolder_);
}

void ListLoop::Redraw() {
  window_.Draw(list_);
  ui::KeepInView(list_.Current, list_.Top, list_.Count, window_.Box().Rows());
}

}  // namespace

void RunDirectoryList(const Context& st) { ListLoop(st).Run(); }

}  // namespace dirlist
