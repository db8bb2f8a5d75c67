// The archive browser: opening a level, the list loop, leaving and nesting levels.
#include "arch/archive_browser.h"

#include <sys/stat.h>

#include "arch/archive_check.h"
#include "arch/archive_commands.h"
#include "arch/archive_listing.h"
#include "arch/archive_password.h"
#include "arch/extract_failure.h"
#include "arch/kept_full_names.h"
#include "arch/own_names.h"
#include "arch/read_only_kinds.h"
#include "cfg/write_test.h"
#include "dirlist/list_commands.h"
#include "dirlist/list_window.h"
#include "platform/con/console.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/typed_path.h"
#include "platform/dos/dos_names.h"
#include "platform/con/text_screen.h"
#include "run/path_helpers.h"
#include "run/response_list.h"
#include "run/run_external.h"
#include "ui/delay_sound.h"
#include "ui/help.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/line_input.h"
#include "ui/list_chooser.h"
#include "ui/list_frame.h"
#include "ui/messages.h"
#include "ui/row25.h"
#include "ui/screen.h"
#include "ui/yes_no_prompt.h"

namespace arch {

namespace {

// Codes the list loop hands on that the chooser does not produce itself.
constexpr int kCodeCtrlEnter = ui::kKeyCtrlEnter + 0x10000;
constexpr int kCodeExtractWithFolders = ui::kKeyCtrlY;  // a key no screen of the DOS program used

// Tells whether the file is there and, if asked, its size; size may be null. When the file is
// missing *size keeps its old value, so a caller can preset a mark such as -1.
bool FileInfo(const std::string& name, int64_t* size) {
  dos::FindData fd;
  const int rc = dos::FindFirst(name, 0x27, &fd);
  dos::FindClose(&fd);
  if (rc != 0) return false;
  if (size) *size = fd.size64;
  return true;
}

// The DOS name (lower case) of the copy of `member` extracted into `dir` (ending in a
// backslash): the member's own name, except for a device name (CON, PRN, LPT1.TXT ...),
// which names the device and never the file: its copy shows under its alias.
// Empty when no such copy is there.
std::string CopyName(const std::string& dir, const std::string& member) {
  // A name with a folder part is handed back as it is, because the lookup below covers just the
  // entries of dir itself.
  if (!dos::IsDeviceName(member) || member.find_first_of("/\\") != std::string::npos) return member;
  std::string hostDir;
  std::shared_ptr<const dos::DosDirListing> listing;
  if (dos::ToHostPath(dir.substr(0, dir.size() - 1), &hostDir) != 0 ||
      dos::ListDosNames(hostDir, &listing) != 0)
    return {};
  // The listing is searched by the upper-case host name and gives the DOS name under which the
  // same file can be opened.
  const size_t i = listing->FindUpperHost(dos::UpperAscii(member));
  return i == dos::DosDirListing::npos ? std::string() : dos::LowerAscii(listing->DosName(i));
}

// Removes an old copy of the member, so that it cannot pass for the new one.
void DeleteCopy(const std::string& dir, const std::string& member) {
  const std::string name = CopyName(dir, member);
  // With an empty name, dir + name would be the directory itself.
  if (name.empty()) return;
  // DOS refuses to delete a read-only file, so the attributes are cleared first. Failures are
  // ignored, since having no old copy is the usual case.
  dos::SetAttributes(dir + name, 0);
  dos::Delete(dir + name);
}

// Drive and directory together, as in "C:" and "\DOCS" giving "C:\DOCS", so that a later change
// back also finds the right drive.
std::string CurrentDriveAndDir() {
  return std::string(1, dos::CurrentDrive()) + ":" + dos::CurrentDir();
}

// Takes off the innermost archive: "\a.zip\b.zip" becomes "\a.zip", and that becomes empty. A tail
// without a backslash is emptied too.
void RemoveLastTailPart(std::string& tail) {
  const size_t slash = tail.rfind('\\');
  tail.erase(slash == std::string::npos ? 0 : slash);
}

// Levels count from 1, so level must lie between 1 and kMaxLevels. The vector is grown to its full
// size at first use, which keeps columns saved earlier in place.
std::vector<std::string>& Column(const Context& st, int level) {
  if (st.archive.ArchiveLevels.size() < static_cast<size_t>(kMaxLevels)) st.archive.ArchiveLevels.resize(kMaxLevels);
  return st.archive.ArchiveLevels[static_cast<size_t>(level - 1)];
}

// Files the level under the current ArchiveLevel, so it has to run before that number changes;
// Retrieve saves before OpenLevel counts up.
void SaveLevel(const Context& st, const LevelState& level) {
  Column(st, st.archive.ArchiveLevel) = SaveLevelColumn(level);
}

// The full names of a restored level, from its listing file (none when it is gone).
void RereadFullNames(const cfg::Settings& s, LevelState* level) {
  // The names still held may belong to the inner level just left. The returned lines are dropped,
  // because the entries come from the saved column.
  level->fullNames.clear();
  ReadListing(level->kind, level->locked, ListingFile(s, level->type), &level->fullNames);
}

// Restores the current level's saved column into `level` and the program-wide values.
bool RestoreLevel(const Context& st, LevelState* level) {
  // A column that cannot be loaded leaves the program-wide values as they were; both callers then
  // close the browser.
  if (!LoadLevelColumn(Column(st, st.archive.ArchiveLevel), level)) return false;
  st.archive.ArchiveLocked = level->locked;
  st.archive.ArchiveReadOnly = level->kind == ArchiverKind::kAny && !WritableModernKind(st.cfg, level->archiveName);
  st.archive.ArchiveExt = run::FileExtension(level->archiveName);
  st.file.FileName = level->archiveName;
  return true;
}

// The password remembered for the current level's archive.
std::string& LevelPassword(const Context& st) {
  if (st.archive.Passwords.size() < static_cast<size_t>(kMaxLevels)) st.archive.Passwords.resize(kMaxLevels);
  // A level below 1 uses the first slot, which keeps the index from going negative.
  const int level = st.archive.ArchiveLevel < 1 ? 1 : st.archive.ArchiveLevel;
  return st.archive.Passwords[static_cast<size_t>(level - 1)];
}

// Drops the passwords of all levels at once; LevelPassword grows the vector again with empty ones.
void ForgetPasswords(const Context& st) {
  st.archive.Passwords.clear();
  st.archive.RetrievedEncrypted = false;
}

// Closes the browser from any level: the directory list comes back.
void CloseBrowser(const Context& st) {
  ForgetPasswords(st);
  DropKeptFullNames(st.archive);
  // From level 2 on, the work directory is current, so the user's directory must be restored. This
  // has to come before ArchiveLevel is overwritten, because the test needs the old number.
  if (st.archive.ArchiveLevel > 1 && !st.archive.ReturnDir.empty()) run::ChangeToDir(st.archive.ReturnDir);
  st.archive.ArchiveLevel = kArchiveLeft;
  st.archive.ArchivePathTail.clear();
}

// A new level for a file that passed the archive check.
void OpenLevel(const Context& st, const ArchiveCheck& check, const std::string& name, LevelState* level) {
  // The count goes up first because LevelPassword picks its slot by the current level. Clearing
  // that slot keeps a password of an earlier archive at the same depth from being tried on this
  // one.
  ++st.archive.ArchiveLevel;
  LevelPassword(st).clear();
  st.archive.ArchiveExt = check.extension;
  st.archive.ArchiveLocked = check.selfExtracting;
  st.archive.ArchiveReadOnly = check.kind == ArchiverKind::kAny && !WritableModernKind(st.cfg, name);
  *level = LevelState();
  level->type = check.type;
  level->archiveName = name;
  level->kind = check.kind;
  level->locked = check.selfExtracting;
  // One part is added per level, and LeaveLevel takes one off again, so the tail mirrors the
  // nesting.
  st.archive.ArchivePathTail += "\\" + name;
  ui::ShowRow25Text(st.cfg, " Reading Archive Directory....");
}

// ESC: back one level. False when the browser closes (level 1 left).
bool LeaveLevel(const Context& st, LevelState* level) {
  DropKeptFullNames(st.archive);
  RemoveLastTailPart(st.archive.ArchivePathTail);
  if (st.archive.ArchiveLevel <= 1) {
    ForgetPasswords(st);
    st.archive.ArchiveLevel = kArchiveLeft;
    return false;
  }
  // Forgets the inner archive's password while its number is still current; those of the outer
  // levels stay usable.
  LevelPassword(st).clear();
  const cfg::Settings& s = st.cfg;
  // The inner level's type and name are needed for this clean-up, so it must come before
  // RestoreLevel overwrites them. The inner archive is itself a copy extracted into WorkDir1,
  // which is why it may be deleted.
  dos::Delete(ListingFile(s, level->type));
  dos::SetAttributes(s.WorkDir1 + level->archiveName, 0);
  dos::Delete(s.WorkDir1 + level->archiveName);
  // RestoreLevel finds its column by ArchiveLevel, so the number has to drop first.
  --st.archive.ArchiveLevel;
  if (!RestoreLevel(st, level)) {
    CloseBrowser(st);
    return false;
  }
  const std::string outerListing = s.WorkDir2 + HeaderName(*level);
  // Retrieve parked the outer listing under the level's number, "1" for level 1, and here it gets
  // its name back. A DOS rename does not replace an existing file, so a leftover of that name is
  // removed first. The full names are read after this, because they come from the restored file.
  dos::Delete(outerListing);
  dos::Rename(s.WorkDir2 + std::to_string(st.archive.ArchiveLevel), outerListing);
  RereadFullNames(s, level);
  // A level 1 archive is named relative to the user's directory. Archives of deeper levels lie in
  // WorkDir1, which is still current for them.
  if (st.archive.ArchiveLevel == 1) run::ChangeToDir(st.archive.ReturnDir);
  return true;
}

void ToggleTag(LevelState& level) {
  // Entry 1 stands for the listing itself and takes no tag. Current counts from 1, the vector from
  // 0.
  if (level.Current <= 1) return;
  std::string& e = level.entries[static_cast<size_t>(level.Current - 1)];
  const bool tag = !EntryTagged(e);
  SetEntryTag(e, tag);
  // TagCount must match the tags in the entries, since the prompt and TakeMembers decide by it.
  level.TagCount += tag ? 1 : -1;
}

void ToggleAllTags(LevelState& level) {
  // One tag is enough to make this clear them all; with none set, it tags every member. Five
  // entries give a TagCount of 4, as the listing entry is left out.
  const bool tag = level.TagCount == 0;
  for (size_t i = 1; i < level.entries.size(); ++i) SetEntryTag(level.entries[i], tag);
  level.TagCount = tag ? level.Count - 1 : 0;
}

void UntagAll(LevelState& level) {
  for (size_t i = 1; i < level.entries.size(); ++i) SetEntryTag(level.entries[i], false);
  level.TagCount = 0;
}

// The texts shown for a level's entries in items `width` columns wide: full names in
// place of listing names where the listing gave them.
std::vector<std::string> ShownEntries(const LevelState& level, const std::vector<std::string>& fullNames, int width) {
  // fullNames must hold one string for each entry, in the same order; ListLoop sizes it that way.
  std::vector<std::string> shown;
  shown.reserve(level.entries.size());
  for (size_t i = 0; i < level.entries.size(); ++i)
    shown.push_back(ui::WideListItem(level.entries[i], fullNames[i], ' ', width));
  return shown;
}

// Draws the list window and runs the list loop: returns the code of the command
// that leaves it.
int ListLoop(const Context& st, LevelState& level) {
  // Tagging, scrolling, help and a resized screen are handled in here and keep the loop running. A
  // command that needs the archive or leaves the level is returned as a code for RunBrowser.
  const cfg::Settings& s = st.cfg;
  std::vector<std::string> longNames, shown;
  int width = ui::kListEntryWidth;
  ui::ListBox box;
  // The window as the screen's size and the members' full names want it.
  auto layOut = [&] {
    // One string per entry, empty at first, so that the list stays parallel to the entries even
    // when full names are not shown. The item width is measured from these strings and the box
    // from that width, hence the order.
    longNames.assign(level.entries.size(), std::string());
    if (ui::ListShowsLongNames())
      for (size_t i = 1; i < level.entries.size(); ++i)
        longNames[i] = con::Utf8ToCp437(EntryFullName(level.fullNames, level.entries[i]));
    width = ui::ListItemWidth(longNames);
    box = ui::ListBoxFor(width);
  };
  layOut();
  DrawArchiveWindow(st, box);
  // The highlighted member's full name joins the path line when the listing gave one.
  const ui::ListHighlightHook showFullName([&](const std::string* first, int current) {
    // The pointer test makes the hook answer for this level's own list and no other; the range
    // test keeps current - 1 inside the entries.
    if (first != level.entries.data() || current < 1 || current > static_cast<int>(level.entries.size())) return;
    const std::string full =
        current == 1 ? std::string() : EntryFullName(level.fullNames, level.entries[static_cast<size_t>(current) - 1]);
    const std::string line = ArchivePathLine(st.file.CurrentDosPath, st.archive.ArchivePathTail, ui::ScreenCols());
    ui::PutText(dirlist::WithHostName(line, full), ui::ScreenRows() - 1, 1, s.LBCsrColor);
  });
  for (;;) {
    ui::ShowRow25Text(s, level.TagCount != 0 ? " Enter Extract Or Delete Command (Or ESC To Exit Archive)"
                                         : " Press ENTER To Select File (Or ESC To Exit Archive)");
    int count = level.Count;
    // The chooser is given the list's corner in row and col and hands the place of a click back in
    // them, so both are set anew for each call.
    int row = box.ItemRow(), col = box.ItemCol();
    // Rebuilt on every round, because a tag set in the entries would not show in an older copy.
    if (width != ui::kListEntryWidth) shown = ShownEntries(level, longNames, width);
    const ui::ListExtras extras{width != ui::kListEntryWidth ? shown.data() : nullptr, true};
    const int code = ui::ChooseFromList(level.entries.data(), level.Current, level.Top, count, s.LBTextColor,
                                        s.LBCsrColor, box.Rows(), row, col, extras);
    switch (code) {
      case ui::kListLeftClick:
        ui::ScrollByClick(box, row, col, code, level.Current, level.Top, level.Count);
        break;
      case ui::kListResize:
        // The new size changes both width and box, so the window is laid out before it is drawn.
        // Fewer rows may leave the highlighted entry outside it, and KeepInView brings it back.
        ui::ClearForListFrame(s);
        layOut();
        DrawArchiveWindow(st, box);
        ui::KeepInView(level.Current, level.Top, level.Count, box.Rows());
        break;
      case ui::kKeyF1:
        ui::ShowHelp(s);
        break;
      case ui::kKeySpace:
        if (ui::CtrlHeld()) ToggleAllTags(level);
        else ToggleTag(level);
        break;
      case ui::kKeyCtrlU:
      case kCodeExtractWithFolders:
        return code;
      case ui::kKeyCtrlEnter:
        // The same key code can arrive without CTRL held, and then it counts as a plain ENTER. The
        // added 0x10000 in kCodeCtrlEnter keeps the two apart for the caller.
        return ui::CtrlHeld() ? kCodeCtrlEnter : ui::kKeyEnter;
      case ui::kKeyCtrlR:
        // Re-reading is offered for the outermost archive; at a deeper level the key does nothing.
        if (st.archive.ArchiveLevel > 1) break;
        [[fallthrough]];
      case ui::kKeyEnter:
      case ui::kListDoubleClick:
      case ui::kKeyEsc:
      case ui::kListRightClick:
      case ui::kKeyDel:
        // Several codes share these lines, so the code is tested again: a double click with CTRL
        // tags the entry instead of opening it.
        if (code == ui::kListDoubleClick && ui::CtrlHeld()) {
          ToggleTag(level);
          break;
        }
        // The commands returned from here go on to use the drives. When one does not answer, the
        // message is shown and the list stays as it is.
        if (!dirlist::DrivesAnswer(s)) {
          ui::ShowMessage(s, dos::kCriticalErrorNumber);
          break;
        }
        return code;
      default:
        break;
    }
    // Reached by the keys that stay in the list; a returned command skips the wait.
    ui::Delay(s.MouseLBSS);
  }
}

// CTRL+U: the extract directory; false when the user gave up with ESC.
bool AskExtractDir(const Context& st) {
  const cfg::Settings& s = st.cfg;
  for (;;) {
    ui::ShowRow25Text(s, " Work Directory:");
    // Edits a copy, so that ESC or a refused path leaves the remembered directory as it was.
    std::string dir = st.archive.ExtractDir;
    int exitKey = 0, column = 18;
    ui::EditField(dir, 62, 64, 0, exitKey, ui::BarRow(), column, s.HMBarColor, s.HMBarColor);
    if (exitKey == ui::kKeyEsc) return false;
    // An emptied field means the directory the list was showing.
    if (dir.empty()) dir = dos::LowerAscii(st.file.CurrentDosPath);
    if (dos::TypedPathToDos(dir, &dir) != 0) {
      ui::ShowMessage(s, ui::kMsgPathNotFound);
      continue;
    }
    // The directory is kept without its last backslash because Extract adds one. An empty result
    // therefore means the root, and the write test has to be given "\" in its place.
    run::StripTrailingBackslash(&dir);
    if (cfg::TestWritable(dir.empty() ? "\\" : dir, false)) {
      st.archive.ExtractDir = dir;
      return true;
    }
    ui::ShowMessage(s, ui::kMsgPathNotFound);
  }
}

// Positive, while message codes are negative: the callers show a message for results below 0, so
// giving up stays silent.
constexpr int kCancelled = 1;

// ExtractMembers with `text` on row 25, asking for the password first when a member is
// encrypted and none is remembered for the archive, and again after a wrong one (ESC
// gives up). 0, kCancelled, or the code of the message to show.
int ExtractAsking(const Context& st, const LevelState& level, const std::string& target,
                  const std::vector<std::string>& members, const std::string& text, int* renamed = nullptr,
                  bool withFolders = false) {
  const cfg::Settings& s = st.cfg;
  if (!AnyEncrypted(level, members)) {
    ui::ShowRow25Text(s, text);
    // The listing may say why a member could not come out (a link).
    return ExtractMembers(s, level, target, members, renamed, withFolders) == 0 ? 0 : ExtractFailureMessage(level, members);
  }
  if (!CanDecrypt(level)) return ui::kEncryptedMemberMessage;
  // A reference into the program state: a password that worked serves the next extraction from
  // this archive without asking.
  std::string& password = LevelPassword(st);
  for (;;) {
    if (password.empty() && !AskPassword(s, &password)) return kCancelled;
    ui::ShowRow25Text(s, text);
    int rc;
    {
      // The block ends the hand-over to child programs as soon as the extraction is done, before
      // the password is cleared or a message waits for a key.
      const PasswordForChildren handOver(password);
      rc = ExtractMembers(s, level, target, members, renamed, withFolders);
    }
    if (rc == 0) return 0;
    // The emptied password makes the next round ask again; otherwise the loop would repeat the
    // same extraction without end.
    password.clear();
    ui::ShowMessage(s, ui::kWrongPasswordMessage);
  }
}

// CTRL+U (ask), CTRL+ENTER, and CTRL+Y (ask; the members' folders made below the
// target, where the kind's archiver can).
void Extract(const Context& st, LevelState& level, bool ask, bool withFolders = false) {
  // The work directory is the first suggestion; from then on the user's last choice stands.
  if (!st.archive.ExtractDirSet) {
    st.archive.ExtractDir = st.cfg.WorkDirNoSlash;
    st.archive.ExtractDirSet = true;
  }
  // Checked before the question, so that nobody types a directory for a kind that cannot make the
  // folders.
  if (withFolders && !OwnNamesKind(level.kind)) {
    ui::ShowMessage(st.cfg, ui::kMsgArchiveKindUnsupported);
    return;
  }
  if (ask && !AskExtractDir(st)) return;
  // TakeMembers clears the tags, so it comes after the question: ESC there leaves the selection as
  // it was.
  const std::vector<std::string> members = TakeMembers(level);
  if (members.empty()) return;
  const std::string text = members.size() > 1 ? " Extracting Files...." : " Extracting File....";
  int renamed = 0;
  const int rc = ExtractAsking(st, level, st.archive.ExtractDir + "\\", members, text, &renamed, withFolders);
  if (rc < 0) ui::ShowMessage(st.cfg, rc);
  else if (rc == 0 && renamed > 0) ui::ShowMessage(st.cfg, ui::kShortNameMessage);
  level.TagCount = 0;
}

bool AskDelete(const cfg::Settings& s) { return ui::AskYesNo(s, " Delete [Y/n]?", 16, 9, 10); }

// What the list does after a command: kStay goes back to it unchanged, kRelist reads the archive
// again, kClosed means the browser has already ended, kShow leaves it to view FileName, and
// kNewLevel lists the inner archive just opened.
enum class After { kStay, kRelist, kClosed, kShow, kNewLevel };

After Delete(const Context& st, LevelState& level) {
  const cfg::Settings& s = st.cfg;
  // With no tags and the highlight on the listing entry there is no member to delete.
  if (level.TagCount == 0 && level.Current <= 1) return After::kStay;
  // An embedded archive is open as a copy in the work directory, so a deletion would not reach the
  // outer archive.
  if (st.archive.ArchiveLevel > 1) {
    ui::ShowMessage(s, ui::kMsgEmbeddedDelete);
    return After::kRelist;
  }
  if (!AskDelete(s)) return After::kStay;
  // Read before TakeMembers sets the count to 0; it chooses between the two texts below.
  const int tagged = level.TagCount;
  const std::vector<std::string> members = TakeMembers(level);
  level.TagCount = 0;
  if (members.empty()) return After::kStay;
  ui::ShowRow25Text(s, tagged > 1 ? " Deleting Files...." : " Deleting File....");
  int error = 0;
  const std::string command = DeleteCommand(s, level.kind, level.type, level.archiveName, ResponseFile(s), &error);
  if (error != 0) {
    ui::ShowMessage(s, error);
    return After::kRelist;
  }
  if (run::WriteResponseFile(ResponseFile(s), "", members) != 0) {
    ui::ShowMessage(s, ui::kMsgResponseFileError);
    return After::kRelist;
  }
  // Success is judged by the archive's size before and after. An unchanged size counts as a failed
  // deletion, which also covers an empty command, where nothing was run.
  int64_t before = -1, after = -1;
  FileInfo(level.archiveName, &before);
  if (!command.empty()) {
    // Has to live while the child program runs, hence the block around both lines.
    const CodePageForChildren names(s, level.kind, level.type);
    run::RunExternal(s, command, run::kRunModeQuiet, "");
  }
  // The archive file itself can be gone afterwards, for instance when its last member was deleted.
  // There is nothing left to list, so the browser closes.
  if (!FileInfo(level.archiveName, &after)) {
    RemoveLastTailPart(st.archive.ArchivePathTail);
    st.archive.ArchiveLevel = kArchiveLeft;
    return After::kClosed;
  }
  if (after == before) ui::ShowMessage(s, ui::kMsgDeleteError);
  return After::kRelist;
}

// ENTER: the listing itself, or the current member retrieved for viewing (or opened
// as the next level).
After Retrieve(const Context& st, LevelState& level) {
  const cfg::Settings& s = st.cfg;
  if (level.Current <= 1) {
    // Marks that FileName lies in WorkDir2, where the listings are, and not in WorkDir1 with the
    // retrieved members.
    st.archive.ExtractedToSecond = true;
    st.file.FileName = HeaderName(level);
    SaveLevel(st, level);
    return After::kShow;
  }
  const std::string member = EntryMemberName(level.entries[static_cast<size_t>(level.Current - 1)]);
  DeleteCopy(s.WorkDir1, member);
  // No counter for renamed members is passed, so the copy gets the name from the listing, which is
  // the name CopyName looks for below.
  const int rc = ExtractAsking(st, level, s.WorkDir1, {member}, " Retrieving Archived File....");
  if (rc != 0) {
    if (rc < 0) ui::ShowMessage(s, rc);
    return After::kStay;
  }
  st.archive.RetrievedEncrypted = IsEncryptedMember(level, member);
  st.file.FileName = CopyName(s.WorkDir1, member);
  // Saved while level still describes the outer archive; OpenLevel resets it, and the way back
  // from the viewer starts from this column.
  SaveLevel(st, level);
  // At the deepest level the member is shown as a plain file, without a check for an archive, as
  // there is no column for another level.
  if (st.archive.ArchiveLevel >= kMaxLevels) return After::kShow;
  if (st.archive.ArchiveLevel == 1) {
    // Remembered at level 1 alone: deeper down WorkDir1 is already current, and saving it would
    // lose the user's directory. The change lets CheckArchive find the copy by its bare name.
    st.archive.ReturnDir = CurrentDriveAndDir();
    run::ChangeToDir(s.WorkDir1);
  }
  // An inner archive of the same type would write its listing under the same name. Parked under
  // the level's number, the outer one survives until LeaveLevel or the lines below rename it back.
  const std::string listing = s.WorkDir2 + HeaderName(level);
  const std::string parked = s.WorkDir2 + std::to_string(st.archive.ArchiveLevel);
  dos::Delete(parked);
  dos::Rename(listing, parked);
  const ArchiveCheck check = CheckArchive(s, st.file.FileName);
  if (!check.type.empty() && check.error == 0) {
    OpenLevel(st, check, st.file.FileName, &level);
    return After::kNewLevel;
  }
  // The member is no archive that can be opened, so the listing and the directory are put back as
  // they were and the file goes to the viewer.
  dos::Rename(parked, listing);
  if (st.archive.ArchiveLevel == 1) run::ChangeToDir(st.archive.ReturnDir);
  return After::kShow;
}

// The name has no path, so the answer depends on the current directory: the user's own at level 1,
// WorkDir1 below it.
bool ArchiveGone(const LevelState& level) { return !FileInfo(level.archiveName, nullptr); }

// needListing is false on the return from a viewed member, when the saved entries are shown again
// without running the archiver.
void RunBrowser(const Context& st, LevelState& level, bool needListing) {
  for (;;) {
    if (needListing) {
      if (!ListArchive(st, level)) return;
      needListing = false;
    }
    const int code = ListLoop(st, level);
    // Leaving needs no archive, so ESC and the right button work even when the file is gone.
    if (code != ui::kKeyEsc && code != ui::kListRightClick && ArchiveGone(level)) {
      // deleted or moved behind the program's back: nothing to work on at this level
      ui::ShowMessage(st.cfg, ui::kMsgFileNotFound);
      if (!LeaveLevel(st, &level)) return;
      continue;
    }
    switch (code) {
      case ui::kKeyEsc:
      case ui::kListRightClick:
        if (!LeaveLevel(st, &level)) return;
        break;
      case ui::kKeyCtrlR:
        ui::ShowRow25Text(st.cfg, " Refreshing Archive Directory....");
        UntagAll(level);
        needListing = true;
        break;
      case ui::kKeyCtrlU:
      case kCodeCtrlEnter:
        // CTRL+U asks for the directory; CTRL+ENTER takes the one remembered.
        Extract(st, level, code == ui::kKeyCtrlU);
        break;
      case kCodeExtractWithFolders:
        Extract(st, level, true, true);
        break;
      case ui::kKeyDel: {
        const After a = Delete(st, level);
        if (a == After::kClosed) return;
        if (a == After::kRelist) {
          ui::ShowRow25Text(st.cfg, " Refreshing Archive Directory....");
          needListing = true;
        }
        break;
      }
      default: {  // ENTER (a line feed without CTRL too), double click
        const After a = Retrieve(st, level);
        if (a == After::kShow) {
          // The full names are moved out because this level object ends here. BrowseArchive takes
          // them back when the viewer is left.
          KeepFullNames(st.archive, st.archive.ArchiveLevel, ListingFile(st.cfg, level.type),
                        std::move(level.fullNames));
          return;
        }
        // level now describes the inner archive and has no entries yet, so it must be listed
        // before the loop can show it.
        if (a == After::kNewLevel) needListing = true;
        break;
      }
    }
  }
}

}  // namespace

// WorkDir2 must end in a backslash: "c:\w\" with type "zip" gives "c:\w\zipinfo". Archives of one
// type share this name, whatever their level.
std::string ListingFile(const cfg::Settings& s, const std::string& type) { return s.WorkDir2 + type + "info"; }

std::string ResponseFile(const cfg::Settings& s) { return s.WorkDir2 + "rsp"; }

// Runs the archiver's list command and builds the entries from the file it wrote. False means that
// the browser has already been closed, so the caller just returns.
bool ListArchive(const Context& st, LevelState& level) {
  const cfg::Settings& s = st.cfg;
  const std::string listing = ListingFile(s, level.type);
  // a listing left by another archive of the same type must not stand in for this one
  dos::Delete(listing);
  const std::string command = ListCommand(s, level.kind, level.type, level.archiveName, listing);
  const CodePageForChildren names(s, level.kind, level.type);
  if (!command.empty() && run::RunExternal(s, command, run::kRunModeQuiet, "") == run::kNoInterpreter) {
    CloseBrowser(st);
    return false;
  }
  uint64_t free = 1;
  // A full drive may have cut the listing short, so the browser closes instead of showing part of
  // it. A query that fails does not count as full.
  if (!s.WorkDir1.empty() && dos::FreeSpace(s.WorkDir1[0], &free) == 0 && free == 0) {
    ui::ShowMessage(s, ui::kMsgDiskFull);
    CloseBrowser(st);
    return false;
  }
  level.fullNames.clear();
  level.entries = BuildEntries(level.type, ReadListing(level.kind, level.locked, listing, &level.fullNames), s.FileSort);
  // Count includes the listing entry, so an archive without members has a Count of 1.
  level.Count = static_cast<int>(level.entries.size());
  level.Top = level.Current = 1;
  level.TagCount = 0;
  return true;
}

std::string ArchivePathLine(const std::string& currentDosPath, const std::string& pathTail, int width) {
  // A path of three characters is a root such as "C:\". Its backslash is dropped because the tail
  // begins with one: "C:\" and "\a.zip" give "C:\A.ZIP".
  std::string path = currentDosPath.size() == 3 ? currentDosPath.substr(0, 2) : currentDosPath;
  path = dos::UpperAscii(path + pathTail);
  // Leaves room for the leading blank, the two dots and a closing blank: at width 80 the last 76
  // characters of a long path are kept. The width must be more than 4.
  const size_t room = static_cast<size_t>(width) - 4;
  if (path.size() > room) path = ".." + path.substr(path.size() - room);
  return ui::PadRight(" " + path, width);
}

void DrawArchiveWindow(const Context& st, const ui::ListBox& box) {
  ui::DrawListFrame(st.cfg, box, " ARCHIVE ",
                    ArchivePathLine(st.file.CurrentDosPath, st.archive.ArchivePathTail, ui::ScreenCols()));
}

// Gives the tagged members in list order, or the highlighted one when none is tagged. The tags are
// used up by the call, so a caller that needs their number reads it before.
std::vector<std::string> TakeMembers(LevelState& level) {
  std::vector<std::string> members;
  if (level.Count < 2) return members;
  if (level.TagCount > 0) {
    for (size_t i = 1; i < level.entries.size(); ++i) {
      if (!EntryTagged(level.entries[i])) continue;
      SetEntryTag(level.entries[i], false);
      members.push_back(EntryMemberName(level.entries[i]));
    }
    level.TagCount = 0;
    if (!members.empty()) return members;
  }
  // On the listing entry the first member is taken instead, and the highlight moves to it.
  if (level.Current <= 1) level.Current = 2;
  members.push_back(EntryMemberName(level.entries[static_cast<size_t>(level.Current - 1)]));
  return members;
}

// Success is judged by the files found in target, not by the archiver's result. A null renamed
// asks for the names of the listing, as viewing needs; with a counter, the kinds that can do so
// use the members' own names. target must end in a backslash.
int ExtractMembers(const cfg::Settings& s, const LevelState& level, const std::string& target,
                   const std::vector<std::string>& members, int* renamed, bool withFolders) {
  // One refused name stops the whole request before a command runs or a file is written.
  for (const std::string& m : members)
    if (!IsSafeMemberName(m)) return ui::kMsgExtractError;
  const std::string rsp = ResponseFile(s);
  const bool ownNames = renamed != nullptr && OwnNamesKind(level.kind);
  const ExtractPlan plan = ExtractCommands(
      s, level.kind, level.type, level.archiveName, target, rsp, members,
      !ownNames ? ExtractNames::kListing : withFolders ? ExtractNames::kWithFolders : ExtractNames::kOwn);
  if (plan.commands.empty()) return ui::kMsgExtractError;
  // The member names go through the response file when the plan says so, and the commands would
  // then read an old list if writing it failed.
  if (plan.usesResponse && run::WriteResponseFile(rsp, plan.responsePrefix, members) != 0) return ui::kMsgExtractError;
  {
    const CodePageForChildren names(s, level.kind, level.type);
    const ListingNamesForChildren retrieve(renamed == nullptr);
    for (const std::string& c : plan.commands) run::RunExternal(s, c, run::kRunModeQuiet, "");
  }
  // Host names: the DOS view of the folder shows long ones under aliases.
  std::string hostDir;
  // Takes hostDir by reference, because it is filled further down, before the first call. A name
  // counts when it is a regular file of at least one byte.
  const auto hostFileFilled = [&](const std::string& name) {
    struct stat st;
    return ::stat((hostDir + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 1;
  };
  const bool flatOwn = renamed != nullptr && !ownNames && FlatOwnNamesKind(level.kind, level.type);
  if ((ownNames || flatOwn) && dos::ToHostPath(target.substr(0, target.size() - 1), &hostDir) != 0)
    return ui::kMsgExtractError;
  if (renamed != nullptr) *renamed = 0;
  if (ownNames) {
    for (const OwnName& n : withFolders ? StoredPaths(level, members) : OwnNames(level, members)) {
      if (n.name.empty()) continue;  // a path the archiver makes safe: where it lands is its own
      if (!hostFileFilled(n.name)) return ui::kMsgExtractError;
      *renamed += n.renamed ? 1 : 0;
    }
    return 0;
  }
  const std::vector<OwnName> flat = flatOwn ? FlatNames(level, members) : std::vector<OwnName>();
  for (size_t k = 0; k < members.size(); ++k) {
    const std::string& m = members[k];
    if (flatOwn) *renamed += flat[k].renamed ? 1 : 0;
    // A member whose own name differs from the listing name is looked up on the host side. One
    // with the same name goes through the DOS check below, and an empty name is passed over.
    if (flatOwn && flat[k].name != m) {
      if (!flat[k].name.empty() && !hostFileFilled(flat[k].name)) return ui::kMsgExtractError;
      continue;
    }
    int64_t size = 0;
    // For a device name the copy shows under its alias, so the size is asked under that name.
    const std::string copy = CopyName(target, m);
    if (copy.empty() || !FileInfo(target + copy, &size) || size < 1) return ui::kMsgExtractError;
  }
  return 0;
}

// Serves two calls: with ArchiveLevel below 1 it checks FileName and opens it as level 1; with 1
// or more it takes up the list again after a member was viewed.
void BrowseArchive(const Context& st) {
  st.archive.ExtractedToSecond = false;
  arch::LevelState level;
  if (st.archive.ArchiveLevel < 1) {
    // The level may still hold the mark for a browser that was left. From 0, the step up in
    // OpenLevel gives 1.
    st.archive.ArchiveLevel = 0;
    st.archive.ArchiveExt.clear();
    st.archive.ArchivePathTail.clear();
    const arch::ArchiveCheck check = arch::CheckArchive(st.cfg, st.file.FileName);
    // A file that is no archive leaves the level at 0 without a message; an error from the check
    // is shown first.
    if (check.type.empty() || check.error != 0) {
      if (check.error != 0) ui::ShowMessage(st.cfg, check.error);
      st.archive.ArchiveLevel = 0;
      return;
    }
    arch::OpenLevel(st, check, st.file.FileName, &level);
    arch::RunBrowser(st, level, true);
    return;
  }
  if (!arch::RestoreLevel(st, &level)) {
    arch::CloseBrowser(st);
    return;
  }
  // Names kept from before the viewing save a second reading of the listing file; when they do not
  // fit this level and listing, the file is read again.
  if (!arch::TakeKeptFullNames(st.archive, st.archive.ArchiveLevel, arch::ListingFile(st.cfg, level.type),
                               &level.fullNames))
    arch::RereadFullNames(st.cfg, &level);
  arch::RunBrowser(st, level, false);
}

}  // namespace arch
