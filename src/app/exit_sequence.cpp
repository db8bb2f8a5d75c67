/*
 * Ends the program in two stages that the caller joins: Quit tests the current drive and refuses
 * only when the error maps to the critical one, and RunExitSequence then cleans up. The clean-up
 * closes the files before it deletes them through RemoveWorkDirectory, and resets the screen and
 * cursor last. Results of the deletions are not checked, so a file that stays behind does not stop
 * the exit.
 */
#include "app/exit_sequence.h"

#include <vector>

#include "cfg/text_line_reader.h"
#include "platform/con/console.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_files.h"
#include "run/path_helpers.h"
#include "ui/messages.h"
#include "ui/row25.h"
#include "ui/screen.h"
#include "view/status_line.h"

namespace app {

bool Quit(ProgramState& st) {
  const int err = dos::TestDrive(dos::CurrentDrive());
  if (err == 0 || dos::RuntimeErrorNumber(err) != dos::kCriticalErrorNumber) return true;
  ui::ShowMessage(st.cfg, dos::kCriticalErrorNumber);
  view::DrawStatusLine(st);
  return false;
}

void RemoveWorkDirectory(const std::string& dir, bool clearAttributes) {
  // With an empty name the pattern would be "\*.*", the root directory of the current drive, and
  // its files would be deleted.
  if (dir.empty()) return;
  const std::string pattern = dir + "\\*.*";
  if (clearAttributes) run::SetAttributesAll(pattern, 0);
  for (const std::string& n : run::MatchingFileNames(pattern)) dos::Delete(dir + "\\" + n);
  dos::RemoveDir(dir);
}

void RunExitSequence(ProgramState& st) {
  con::Console& c = con::Active();
  ui::ShowRow25Text(st.cfg, " Cleaning Up Work Space....");
  c.Present();
  bool end = false;
  cfg::CloseTextLine(&end);
  dos::CloseAll();
  // A current directory cannot be removed under DOS, so this comes before the removals.
  run::ChangeToDir(st.cfg.StartupDir);
  std::string second = st.cfg.WorkDir2, first = st.cfg.WorkDir1;
  run::StripTrailingBackslash(&second);
  run::StripTrailingBackslash(&first);
  RemoveWorkDirectory(second, false);
  RemoveWorkDirectory(first, true);
  if (!st.cfg.InstanceDir.empty()) {
    std::string own = st.cfg.InstanceDir;
    run::StripTrailingBackslash(&own);
    dos::RemoveDir(own);
  }
  c.HidePointer();
  ui::ClearRect(1, 1, ui::ScreenRows(), ui::ScreenCols(), 7);
  c.SetCursor(1, 1);
  c.ShowCursor(true);
  c.SetCursorShape(6, 7);
  c.SetBreakHandling(false);
  c.Present();
}

}  // namespace app
