// The dBASE information window: scrolling by a held left button, and a resize while
// it is shown.
#include "dbscreens/dbase_screens.h"

#include "dbase/dbf_info.h"
#include "dbase/dbf_table.h"
#include "support/screen_fixture.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace {

class DbaseScreens : public ScreenTest {
 protected:
  // A table of 30 character fields F1..F30 without records: 41 lines of information.
  void OpenWideTable() {
    std::string h(32, '\0');
    h[0] = 3;
    const int header = 32 * 30 + 33;
    h[8] = static_cast<char>(header & 0xFF), h[9] = static_cast<char>(header >> 8);
    h[10] = 31;
    for (int i = 1; i <= 30; ++i) {
      std::string d(32, '\0');
      d.replace(0, std::to_string(i).size() + 1, "F" + std::to_string(i));
      d[11] = 'C';
      d[16] = 1;
      h += d;
    }
    drive.WriteHostFile("wide.dbf", h + "\r\x1a");
    ASSERT_EQ(dbase::OpenDbf("wide.dbf", &dbf), 0);
    text = dbase::BuildDbfInformation(dbf);
  }
  ~DbaseScreens() override { dbase::CloseDbf(&dbf); }
  std::vector<std::string> text;
  dbase::DbfTable dbf;  // the table the information window shows
};

TEST_F(DbaseScreens, PressAndDragScrollsFromThePress) {
  OpenWideTable();
  bool afterDrag = false, afterHold = false, afterEdge = false;
  // (Each first move, buttons up, is what the wait for a release before a click sees.)
  // Pressed on row 10 and dragged to row 14: one line down.
  console.MouseMove(10, 30).MouseDown(10, 30, con::kLeftButton).MouseMove(10, 30).MouseMove(14, 30);
  console.MouseUp().Call([&] { afterDrag = ScreenText(console, 5, 6, text[1]); });
  // Pressed again on row 20 and held there: no move, whatever the last drag did.
  console.MouseMove(20, 30).MouseDown(20, 30, con::kLeftButton).MouseMove(20, 30).MouseMove(20, 30);
  console.MouseUp().Call([&] { afterHold = ScreenText(console, 5, 6, text[1]); });
  // A click on the top edge: one line up.
  console.MouseMove(3, 40).Click(3, 40).Call([&] { afterEdge = ScreenText(console, 5, 6, text[0]); });
  console.PressKey(Esc());
  dbscreens::ShowDbfInformation(cfg, dbf);
  EXPECT_TRUE(afterDrag);
  EXPECT_TRUE(afterHold);
  EXPECT_TRUE(afterEdge);
  EXPECT_TRUE(console.ScriptDone());
}

TEST_F(DbaseScreens, AResizeRedrawsTheWindowAndIsPassedOnToTheScreenBelow) {
  OpenWideTable();
  bool redrawn = false, scrolled = false;
  // (The check waits for the key after the resize, so it sees the window drawn again.)
  console.ResizeTo(40, 120).Type("x").Call([&] {
    redrawn = ScreenText(console, 40, 1, ui::PadRight(" Press ESC To Cancel", 120)) &&
              ScreenText(console, 3, 31, " dBASE Information ") && ScreenText(console, 5, 6, text[0]);
  });
  console.PressKey(Pad(con::Pad::kDown)).Call([&] { scrolled = ScreenText(console, 5, 6, text[1]); });
  console.PressKey(Esc());
  dbscreens::ShowDbfInformation(cfg, dbf);
  EXPECT_TRUE(redrawn);
  EXPECT_TRUE(scrolled);
  EXPECT_TRUE(console.ScriptDone());
  // The screen below lays itself out at its next wait.
  int row = 0, col = 0;
  EXPECT_EQ(ui::WaitEvent(&row, &col, true), ui::kEventResize);
}

}  // namespace
