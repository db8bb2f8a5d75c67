// F2-F6 and CTRL+F2-CTRL+F6 in the directory list: the archive name and comment-file
// prompts, then the archive is built from the tagged files or the current one.
#include "arch/create_archive_command.h"

#include <algorithm>

#include "arch/create_archive.h"
#include "arch/read_only_kinds.h"
#include "cfg/write_test.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/typed_path.h"
#include "ui/keys.h"
#include "ui/line_input.h"
#include "ui/messages.h"
#include "ui/row25.h"
#include "ui/screen.h"

namespace arch {

namespace {

constexpr const char* kModernPrompt = " TAR/TGZ/TBZ/TXZ/TZS/7Z/ZIP/CPI Name: ";

std::string NamePrompt(int key) {
  static const char* const kTypes[] = {"ARC", "ARJ", "LZH", "PAK", "ZIP"};
  const bool sfx = key <= ui::kKeyCtrlF2;
  const int type = sfx ? ui::kKeyCtrlF2 - key : ui::kKeyF2 - key;
  return std::string(sfx ? " SFX " : " ") + kTypes[type] + " Name:  ";
}

// A new archive gets a name DOS can hold: a valid 8.3 name (the extension may be left
// to the archiver) that is no device. The folders before it are the write test's.
bool ValidNewName(const std::string& text) {
  const size_t cut = text.find_last_of("\\/:");
  const std::string name = cut == std::string::npos ? text : text.substr(cut + 1);
  return dos::IsValid83(name) && !dos::IsDeviceName(name);
}

// One prompt loop; false for ESC. An empty answer is asked again unless `emptyOk`;
// a name that is no valid 8.3 name is refused with the message of a DOS create.
bool AskName(const cfg::Settings& s, const std::string& prompt, int column, bool emptyOk, bool newArchive,
             std::string& name) {
  for (;;) {
    ui::ShowRow25Text(s, prompt);
    int exitKey = 0, col = column;
    std::string text = name;
    const int width = std::min(64, ui::ScreenCols() - column);  // the field stays on the row
    ui::EditField(text, width, 64, 0, exitKey, ui::BarRow(), col, s.HMBarColor, s.HMBarColor);
    if (exitKey == ui::kKeyEsc) return false;
    name = text;
    if (text.empty()) {
      if (emptyOk) return true;
      continue;
    }
    if (dos::TypedPathToDos(text, &text) != 0) {
      ui::ShowMessage(s, ui::kMsgPathNotFound);
      continue;
    }
    name = text;
    if (newArchive && !ValidNewName(text)) {
      ui::ShowMessage(s, ui::kMsgPathNotFound);
      continue;
    }
    if (cfg::TestWritable(text, true)) return true;
    ui::ShowMessage(s, ui::kMsgPathNotFound);
  }
}

// The tagged files (their tags removed), or the current entry when it is a file.
std::vector<std::string> TakeFiles(dirlist::DirListState& list) {
  std::vector<std::string> files;
  for (int i = 1; i <= list.Count; ++i) {
    std::string& e = list.entries[static_cast<size_t>(i - 1)];
    if (dirlist::KindAt(list, i) == dirlist::EntryKind::kFile && e.size() >= 13 && e[12] == dirlist::kTagMark) {
      e[12] = ' ';
      files.push_back(dirlist::EntryFileName(e));
    }
  }
  if (files.empty() && list.Current >= 1 && list.Current <= list.Count &&
      dirlist::KindAt(list, list.Current) == dirlist::EntryKind::kFile)
    files.push_back(dirlist::EntryFileName(list.entries[static_cast<size_t>(list.Current - 1)]));
  list.TagCount = 0;
  return files;
}

// SHIFT+F6: the name of an archive of a modern kind, then the archive from the files.
dirlist::AfterCommand CreateModernCommand(const cfg::Settings& s, std::string& archiveName,
                                          dirlist::DirListState& list) {
  for (;;) {
    if (!AskName(s, kModernPrompt, static_cast<int>(std::string(kModernPrompt).size()) + 1, false, false, archiveName))
      return dirlist::AfterCommand::kNothing;
    const size_t dot = archiveName.rfind('.');
    if (dot != std::string::npos && InExtensionList(archiveName.substr(dot + 1), kModernExtensions)) break;
    ui::ShowMessage(s, ui::kMsgArchiveKindUnsupported);
  }
  const std::vector<std::string> files = TakeFiles(list);
  if (files.empty()) return dirlist::AfterCommand::kNothing;
  CreateModernArchive(s, archiveName, files);
  ui::ShowRow25Text(s, " Refreshing DOS Directory....");
  return dirlist::AfterCommand::kReread;  // the new archive belongs in the list
}

}  // namespace

dirlist::AfterCommand CreateArchiveCommand(const cfg::Settings& s, std::string& archiveName,
                                           dirlist::DirListState& list, int key, std::string& commentFile) {
  if (key == ui::kKeyShiftF6) return CreateModernCommand(s, archiveName, list);
  if (!ui::IsF2ToF6(key) && !ui::IsCtrlF2ToF6(key)) return dirlist::AfterCommand::kNothing;
  const std::string prompt = NamePrompt(key);
  if (!AskName(s, prompt, static_cast<int>(prompt.size()), false, true, archiveName)) return dirlist::AfterCommand::kNothing;
  if (!AskName(s, " Comment File:", 16, true, false, commentFile)) return dirlist::AfterCommand::kNothing;
  const std::vector<std::string> files = TakeFiles(list);
  if (files.empty()) return dirlist::AfterCommand::kNothing;
  CreateArchive(s, archiveName, commentFile, files, key);
  if (s.MoveFiles != 0) {
    ui::ShowRow25Text(s, " Refreshing DOS Directory....");
    return dirlist::AfterCommand::kReread;
  }
  return dirlist::AfterCommand::kNothing;
}

}  // namespace arch
