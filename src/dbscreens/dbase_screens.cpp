/*
 * Runs the two dBASE commands that take over the screen: a scrolling window about an open table,
 * and the creation of a new table from a structure typed in the user's editor. The window saves
 * the screen, then repeats drawing 16 lines and turning a key, click or drag into a scroll step
 * until Esc or a right click. The creation asks for a name, runs the editor on an empty structure
 * file, and builds the table only if something was written and the user agrees. Both draw on the
 * one active console and take colours and paths from the settings.
 */
#include "dbscreens/dbase_screens.h"

#include <algorithm>

#include "cfg/write_test.h"
#include "dbase/dbf_info.h"
#include "dbase/dbf_structure.h"
#include "platform/con/console.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/typed_path.h"
#include "run/run_external.h"
#include "ui/delay_sound.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/line_input.h"
#include "ui/messages.h"
#include "ui/row25.h"
#include "ui/screen.h"
#include "ui/yes_no_prompt.h"

namespace dbscreens {

namespace {

// The text fills screen rows 5 to 20, between the two rows that carry the arrows.
constexpr int kInfoRows = 16;

// A directory of that name does not count, so it never leads to the overwrite question.
bool FileExists(const std::string& name) {
  uint8_t attributes = 0;
  return dos::GetAttributes(name, &attributes) == 0 && !(attributes & dos::kAttrDirectory);
}

// The window stays where it is on a larger screen; its prompt is on the bar row.
void DrawInformationWindow(const cfg::Settings& s) {
  con::Console& console = con::Active();
  console.HidePointer();
  // The shadow lies one row down and two columns right of the box, and is painted first so that
  // the box covers the rest of it.
  if (s.Shadow != 0) ui::PaintRect(4, 7, 23, 78, 8);
  ui::ClearRect(4, 6, 21, 75, s.HMBarColor);
  ui::DrawBox(3, 5, 22, 76, s.LBBorder, s.HMBarColor);
  ui::PutText("\x1e", 4, 76, s.HMBarColor);
  ui::PutText("\x1f", 21, 76, s.HMBarColor);
  ui::PutText(" dBASE Information ", 3, 31, s.HMBarColor);
  ui::PutText(ui::PadRight(" Press ESC To Cancel", ui::ScreenCols()), ui::BarRow(), 1, s.HMBarColor);
  console.ShowPointer();
}

}  // namespace

void ShowDbfInformation(const cfg::Settings& s, const dbase::DbfTable& dbf) {
  con::Console& console = con::Active();
  ui::ScreenBuffer saved;
  const int rows = ui::ScreenRows(), cols = ui::ScreenCols();
  // The whole screen is saved, not just the window, because the prompt on the bar row is
  // overwritten too.
  ui::SaveRect(1, 1, rows, cols, &saved);
  DrawInformationWindow(s);

  const std::vector<std::string> text = dbase::BuildDbfInformation(dbf);
  const int last = static_cast<int>(text.size());
  // As wide as the inside of the window, to wipe old text from rows past the last line.
  static const std::string kBlank(70, ' ');
  // Number of the first line shown, counted from 1; row i shows text[top - 1 + i].
  int top = 1;
  int reference = 0;  // the row a held left button drags from: its press, then each step
  bool resized = false;
  for (;;) {
    console.HidePointer();
    for (int i = 0; i < kInfoRows; ++i) {
      const size_t line = static_cast<size_t>(top - 1 + i);
      ui::PutText(line < text.size() ? text[line] : kBlank, 5 + i, 6, s.HMBarColor);
    }
    console.ShowPointer();

    int key = 0;
    con::MouseState m = ui::ReadMouse();
    if (m.buttons == con::kLeftButton && !ui::KeyEndsPress()) {
      // A held button drags the text: more than 3 rows from the reference row is a step.
      if (reference == 0) reference = m.row;
      // With the press on row 10, row 13 does nothing yet; row 14 scrolls one step and becomes the
      // new reference, so the next step down needs row 18.
      if (m.row > reference + 3) {
        key = ui::kKeyDown;
        reference = m.row;
      } else if (m.row < reference - 3) {
        key = ui::kKeyUp;
        reference = m.row;
      }
      if (key == 0) {
        console.WaitForInput(10);
        continue;
      }
      // Sets the pace of the scrolling while the button is held.
      ui::Delay(s.MouseLBSS);
    } else {
      int row = 0, col = 0;
      const int event = ui::WaitKeyOrClick(&row, &col, true);
      if (event == ui::kEventResize) {
        resized = true;
        // The frame is drawn again at once; the lines follow at the top of the loop, with top
        // unchanged.
        DrawInformationWindow(s);
        continue;
      }
      // Remembers where the press began, so a drag that follows is measured from there.
      if (event == ui::kEventLeft) reference = row;
      if (event == ui::kEventRight) key = ui::kKeyEsc;
      else if (event == ui::kEventLeft && col >= 5 && col <= 76 && (row == 3 || row == 4)) key = ui::kKeyUp;
      else if (event == ui::kEventLeft && col >= 5 && col <= 76 && (row == 21 || row == 22)) key = ui::kKeyDown;
      else if (event < ui::kEventLeft) key = event;
      // Only the edge clicks wait for the release: a press in the text may become a drag.
      if (key == ui::kKeyUp || key == ui::kKeyDown) ui::WaitRelease();
    }
    if (key == ui::kKeyEsc) break;
    top = dbase::ScrollInformation(top, key, last);
  }
  // Waits until the button is up, so the click that closed the window is not still held when the
  // screen below takes over.
  ui::WaitRelease();
  // After a resize the screen below lays itself out again instead.
  if (resized) ui::PassResizeOn();
  else ui::RestoreRect(1, 1, rows, cols, saved);
  console.Present();
}

void CreateDbfCommand(const cfg::Settings& s) {
  uint8_t attributes = 0;
  // Checked before anything is asked, since the structure can't be typed without the editor.
  if (s.Editor.empty() || dos::GetAttributes(s.Editor, &attributes) != 0) {
    ui::ShowMessage(s, ui::kMsgEditorNotFound);
    return;
  }
  std::string name;
  for (;;) {
    ui::ShowRow25Text(s, " DBF Name:");
    int exitKey = 0, col = 12;
    ui::EditField(name, 64, 64, ui::kFilterAny, exitKey, ui::BarRow(), col, s.HMBarColor, s.HMBarColor);
    // After Esc the typed text is not converted, so a half-typed path brings no error message.
    if (exitKey != 27 && dos::TypedPathToDos(name, &name) != 0) {
      ui::ShowMessage(s, ui::kMsgPathNotFound);
      continue;
    }
    if (name.find(".dbf") == std::string::npos) name += ".dbf";
    if (FileExists(name)) {
      // A no ends the whole command and leaves the existing file as it is.
      if (!ui::AskYesNo(s, " File Exists.  Overwrite [Y/n]?", 33, 26, 27, true)) return;
      // Attributes are cleared first, because a read-only file could not be deleted.
      dos::SetAttributes(name, 0);
      dos::Delete(name);
    }
    if (exitKey == ui::kKeyEsc) return;
    // Other keys that end the input bring the prompt back with the name kept.
    if (exitKey != ui::kKeyEnter) continue;
    if (cfg::TestWritable(name, true)) break;
    ui::ShowMessage(s, ui::kMsgPathNotFound);
  }

  const std::string structure = s.WorkDir2 + "dbfstruc";
  dos::Handle h = -1;
  // Created empty before the editor starts, so a structure from an earlier run can't be taken for
  // the new one.
  if (dos::Create(structure, 0, &h) == 0) dos::Close(h);
  ui::ShowRow25Text(s, " Loading Editor....");
  // Drive and directory are noted because the external program may change them.
  const char drive = dos::CurrentDrive();
  const std::string dir = dos::CurrentDir();
  run::RunExternal(s, s.Editor + " " + structure, run::kRunModeInteractive, "");
  dos::FindData fd;
  // Two bytes or fewer count as nothing typed, such as a file holding a single CR LF.
  const bool written = dos::FindFirst(structure, dos::kAnyFileMask, &fd) == 0 && fd.size64 > 2;
  dos::FindClose(&fd);
  if (written && ui::AskYesNo(s, " Create DBF Structure [Y/n]?", 30, 23, 24, true)) {
    ui::ShowRow25Text(s, " Creating DBF File....");
    // Puts the message on the screen before the build begins.
    con::Active().Present();
    dbase::BuildDbfFromStructure(name, structure);
  }
  // Back where the user was: the new name is relative to that directory.
  dos::SetCurrentDrive(drive);
  // The drive letter is given as well, as in C: followed by the saved directory, so the path names
  // the same drive that was just selected.
  dos::ChangeDir(std::string(1, drive) + ":" + dir);
  con::Active().ShowPointer();
}

}  // namespace dbscreens
