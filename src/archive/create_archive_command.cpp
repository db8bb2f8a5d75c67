// F2-F6 and CTRL+F2-CTRL+F6 in the directory list: the archive name and comment-file
// prompts, then the archive is built from the tagged files or the current one.
#include "archive/create_archive.h"
#include "config/write_test.h"
#include "dirlist/list_hooks.h"
#include "platform/dos_names.h"
#include "shell/line_input.h"
#include "shell/messages.h"
#include "shell/status_line.h"

namespace dirlist {

namespace {

std::string NamePrompt(int key) {
  static const char* const kTypes[] = {"ARC", "ARJ", "LZH", "PAK", "ZIP"};
  const bool sfx = key <= -95;
  const int type = sfx ? -95 - key : -60 - key;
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
    ShowRow25Text(s, prompt);
    int exitKey = 0, col = column;
    std::string text = name;
    EditField(text, 64, 64, 0, exitKey, 25, col, s.HMBarColor, s.HMBarColor);
    if (exitKey == 27) return false;
    name = text;
    if (text.empty()) {
      if (emptyOk) return true;
      continue;
    }
    if (newArchive && !ValidNewName(text)) {
      ShowMessage(s, 76);
      continue;
    }
    if (cfg::TestWritable(text, true)) return true;
    ShowMessage(s, 76);
  }
}

}  // namespace

AfterCommand ListCreateArchive(ProgramState& st, DirListState& list, int key, std::string& commentFile) {
  const cfg::Settings& s = st.cfg;
  if (!((key >= -64 && key <= -60) || (key >= -99 && key <= -95))) return AfterCommand::kNothing;
  const std::string prompt = NamePrompt(key);
  if (!AskName(s, prompt, static_cast<int>(prompt.size()), false, true, st.ArchiveName)) return AfterCommand::kNothing;
  if (!AskName(s, " Comment File:", 16, true, false, commentFile)) return AfterCommand::kNothing;
  std::vector<std::string> files;
  for (int i = 1; i <= list.Count; ++i) {
    std::string& e = list.entries[static_cast<size_t>(i - 1)];
    if (KindAt(list, i) == EntryKind::kFile && e.size() >= 13 && e[12] == kTagMark) {
      e[12] = ' ';
      files.push_back(EntryFileName(e));
    }
  }
  if (files.empty() && list.Current >= 1 && list.Current <= list.Count &&
      KindAt(list, list.Current) == EntryKind::kFile)
    files.push_back(EntryFileName(list.entries[static_cast<size_t>(list.Current - 1)]));
  list.TagCount = 0;
  if (files.empty()) return AfterCommand::kNothing;
  CreateArchive(s, st.ArchiveName, commentFile, files, key);
  if (s.MoveFiles != 0) {
    ShowRow25Text(s, " Refreshing DOS Directory....");
    return AfterCommand::kReread;
  }
  return AfterCommand::kNothing;
}

}  // namespace dirlist
