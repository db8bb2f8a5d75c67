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

}  // namespace

void RunDirectoryList(const Context& st) {
  const cfg::Settings& s = st.cfg;
  DirListState list = dirlist::LoadRecord(st.list.SavedDirList);
  std::string commentFile;
  TypeToFind typing;
  if (list.Top == 0) ReadListedDirectory(st, list);
  bool hostOrder = ui::ListShowsLongNames();  // the order the list was read in
  ListWindow window(s, st.file.CurrentDosPath);
  window.Draw(list);
  // The highlighted entry's host name joins the path line when its name is an alias.
  const ui::ListHighlightHook showHostName([&](const std::string* first, int current) {
    if (first != list.entries.data() || current < 1 || current > static_cast<int>(list.entries.size())) return;
    const std::string host = dirlist::AliasedHostName(st.file.CurrentDosPath, list.entries[static_cast<size_t>(current) - 1]);
    ui::PutText(dirlist::PathLine(st.file.CurrentDosPath, host, ui::ScreenCols()), ui::ScreenRows() - 1, 1,
                s.LBCsrColor);
  });

  for (;;) {
    // A resize here or in a window opened from here changed what the list shows.
    if (ui::ListShowsLongNames() != hostOrder) {
      ReadAgainKeepingPlace(st, list);
      window.Draw(list);
      ui::KeepInView(list.Current, list.Top, list.Count, window.Box().Rows());
    }
    hostOrder = ui::ListShowsLongNames();
    ui::ShowRow25Text(s, dirlist::ListPrompt(s, list.TagCount));
    // Where the bar has room beyond the PC's 80 columns, the file commands' keys.
    if (ui::ScreenCols() >= 80 + static_cast<int>(kFileCommandKeys.size()))
      ui::PutText(kFileCommandKeys, ui::BarRow(), ui::ScreenCols() - static_cast<int>(kFileCommandKeys.size()) + 1,
                  s.HMBarColor);
    int count = list.Count;
    const ui::ListBox& box = window.Box();
    int row = box.ItemRow(), col = box.ItemCol();
    const std::string* shown = window.Shown(list);
    const int code = ui::ChooseFromList(list.entries.data(), list.Current, list.Top, count, s.LBTextColor,
                                        s.LBCsrColor, box.Rows(), row, col, {shown, true, window.Unicode()});

    bool reread = false;
    bool redraw = false;
    bool leave = false;
    std::string madeFolder;
    switch (code) {
      case ui::kListLeftClick:
        ui::ScrollByClick(box, row, col, code, list.Current, list.Top, list.Count);
        break;
      case ui::kListResize:
        ui::ClearForListFrame(s);
        redraw = true;
        break;
      case ui::kKeyF1:
        ui::ShowHelp(s);
        break;
      case ui::kKeyCtrlQ:
      case ui::kListMiddleClick:
        st.file.HaveFile = cfg::kNoFile;
        return;  // the caller ends the program
      case ui::kKeyEsc:
        if (s.ExitOnEsc != 0) leave = true;
        break;
      case ui::kListRightClick:
        leave = true;
        break;
      case ui::kKeySpace:
        if (ui::CtrlHeld()) dirlist::ToggleAllTags(list);
        else dirlist::ToggleTag(list);
        break;
      case ui::kKeyCtrlD:
        redraw = st.hooks.dosShell() != dirlist::AfterCommand::kNothing;
        break;
      case ui::kKeyCtrlG:
      case ui::kKeyCtrlT: {
        const auto after = st.hooks.printerConfiguration(code == ui::kKeyCtrlG ? 1 : 2);
        redraw = after != dirlist::AfterCommand::kNothing;
        break;
      }
      case ui::kKeyCtrlB: {
        const auto after = st.hooks.createDbfStructure();
        reread = after == dirlist::AfterCommand::kReread;
        redraw = after == dirlist::AfterCommand::kRedraw;
        break;
      }
      case kKeyMakeFolder:
        if (dirlist::MakeFolder(s, &madeFolder)) reread = true;
        break;
      case kKeyCopy:
      case kKeyMove:
        reread = dirlist::CopyOrMove(s, list, code == kKeyMove, code == kKeyMove ? st.list.MoveTarget : st.list.CopyTarget);
        break;
      default:
        if (TypesAName(code) && !ui::CtrlHeld()) {
          const int p = typing.Type(static_cast<char>(code), bios::Microseconds(), list, window.LongNamesShown());
          if (p != 0) {
            list.Current = p;
            ui::KeepInView(list.Current, list.Top, list.Count, box.Rows());
          }
          break;
        }
        if (ui::IsF2ToF6(code) || ui::IsCtrlF2ToF6(code) || code == ui::kKeyShiftF6) {
          const auto after = st.hooks.createArchive(list, code, commentFile);
          reread = after == dirlist::AfterCommand::kReread;
          redraw = after == dirlist::AfterCommand::kRedraw;
        }
        break;
    }
    if (leave) {
      st.file.HaveFile = cfg::kNoFile;
      return;
    }

    if (code == ui::kKeyEnter || code == ui::kListDoubleClick || code == ui::kKeyCtrlR || code == ui::kKeyCtrlW ||
        code == ui::kKeyDel) {
      if (code == ui::kListDoubleClick && ui::CtrlHeld()) {
        dirlist::ToggleTag(list);
        continue;
      }
      if (!dirlist::DrivesAnswer(s)) {
        ui::ShowMessage(s, dos::kCriticalErrorNumber);
        continue;
      }
      if (code == ui::kKeyCtrlR) {
        ui::ShowRow25Text(s, " Refreshing DOS Directory....");
        reread = true;
      } else if (code == ui::kKeyDel) {
        if (list.TagCount == 0 && dirlist::KindAt(list, list.Current) == EntryKind::kDirectory)
          reread = dirlist::DeleteFolder(s, list);
        else
          reread = dirlist::DeleteFiles(s, list);
      } else if (code == ui::kKeyCtrlW) {
        const auto after = st.hooks.slideShow(list);
        reread = after == dirlist::AfterCommand::kReread;
        redraw = after == dirlist::AfterCommand::kRedraw;
      } else {
        const std::string& entry = list.entries[static_cast<size_t>(list.Current - 1)];
        switch (dirlist::KindAt(list, list.Current)) {
          case EntryKind::kDrive:
            ChooseDrive(st, entry[2]);
            reread = true;
            break;
          case EntryKind::kParent:
          case EntryKind::kDirectory: {
            std::string dir = entry;
            dir.erase(dir.find_last_not_of(' ') + 1);
            const int rc = dos::ChangeDir(dir);
            if (rc != 0) ui::ShowMessage(s, dos::RuntimeErrorNumber(rc));
            reread = true;
            break;
          }
          case EntryKind::kFile: {
            const std::string name = dirlist::EntryFileName(entry);
            dos::FindData fd;
            const int rc = dos::FindFirst(name, dos::kAnyFileMask, &fd);
            dos::FindClose(&fd);
            std::string qualified;
            if (rc != 0 || dos::Qualify(name, &qualified) != 0) {
              ui::ShowMessage(s, ui::kMsgFileNotFound);
              break;
            }
            st.file.FileName = name;
            st.file.ChosenPath = qualified;
            st.file.HaveFile = cfg::kFileOpen;
            st.list.SavedDirList = dirlist::SaveRecord(list);
            return;
          }
        }
      }
    }

    if (reread) {
      ReadListedDirectory(st, list);
      if (!madeFolder.empty()) HighlightFolder(list, madeFolder);
      redraw = true;
    }
    if (redraw) {
      window.Draw(list);
      ui::KeepInView(list.Current, list.Top, list.Count, window.Box().Rows());
    }
    ui::Delay(s.MouseLBSS);
  }
}

}  // namespace dirlist
