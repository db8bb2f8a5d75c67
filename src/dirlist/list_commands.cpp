/*
 * Keeps the tags of the list's files and carries out their deletion. A tag lives in two places,
 * the mark in column 13 of the entry's text and the list's TagCount, and the toggles change both
 * together. Deletion picks its branch by TagCount and then finds the files by their marks.
 */
#include "dirlist/list_commands.h"

#include "platform/con/console.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_files.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "ui/row25.h"
#include "ui/yes_no_prompt.h"

namespace dirlist {

namespace {

bool Tagged(const std::string& entry) { return entry.size() >= 13 && entry[12] == kTagMark; }

// The resize gives a short entry its column 13 before index 12 is written.
void SetTag(std::string& entry, bool on) {
  entry.resize(kEntryWidth, ' ');
  entry[12] = on ? kTagMark : ' ';
}

// Entries stand as parent, folders, files: with HasParent 1 and DirCount 3 the first file is index
// 4, position 5.
int FirstFile(const DirListState& list) { return list.HasParent + list.DirCount; }  // 0-based

}  // namespace

void ToggleTag(DirListState& list) {
  if (KindAt(list, list.Current) != EntryKind::kFile) return;
  std::string& entry = list.entries[static_cast<size_t>(list.Current - 1)];
  if (!Tagged(entry)) {
    SetTag(entry, true);
    ++list.TagCount;
  } else {
    SetTag(entry, false);
    --list.TagCount;
  }
}

void ToggleAllTags(DirListState& list) {
  const bool tag = list.TagCount == 0;
  const int first = FirstFile(list);
  for (int i = first; i < first + list.FileCount; ++i) SetTag(list.entries[static_cast<size_t>(i)], tag);
  list.TagCount = tag ? list.FileCount : 0;
}

bool DeleteFiles(const cfg::Settings& s, DirListState& list) {
  const bool onFile = KindAt(list, list.Current) == EntryKind::kFile;
  if (list.TagCount == 0 && !onFile) return false;
  int error = 0;
  if (ui::AskYesNo(s, " Delete [Y/n]?", 16, 9, 10)) {
    if (list.TagCount > 0) {
      ui::ShowRow25Text(s, list.TagCount > 1 ? " Deleting Files...." : " Deleting File....");
      con::Active().Present();
      const int first = FirstFile(list);
      for (int i = first; i < first + list.FileCount; ++i) {
        const std::string& entry = list.entries[static_cast<size_t>(i)];
        if (!Tagged(entry)) continue;
        const std::string name = EntryFileName(entry);
        dos::SetAttributes(name, 0);
        const int rc = dos::Delete(name);
        // The first failure ends the loop: files deleted before it stay deleted, and the tagged
        // ones after it are not tried.
        if (rc != 0) {
          error = dos::RuntimeErrorNumber(rc);
          break;
        }
      }
      list.TagCount = 0;
    } else {
      ui::ShowRow25Text(s, " Deleting File....");
      con::Active().Present();
      const int rc = dos::Delete(EntryFileName(list.entries[static_cast<size_t>(list.Current - 1)]));
      if (rc != 0) error = dos::RuntimeErrorNumber(rc);
    }
  }
  // A no comes here with error 0 and still returns true.
  if (error != 0) ui::ShowMessage(s, error);
  return true;
}

bool DrivesAnswer(const cfg::Settings& s) {
  if (dos::TestDrive(dos::CurrentDrive()) == 0) return true;
  // The empty test comes first because the drive letter is the path's first character.
  return !s.WorkDir1.empty() && dos::TestDrive(s.WorkDir1[0]) == 0;
}

}  // namespace dirlist
