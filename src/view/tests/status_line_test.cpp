/*
 * Sets fields of the shell state, draws row 25 and reads the characters and colours back from the
 * console. The bar has fixed places for the file name, the menu hint, the capture and word wrap
 * marks and the size, and what does not fit must give way before "Col:". Most checks go through
 * DrawStatusLine, which also redraws parts of the frame; the padding of a plain message is checked
 * on ShowRow25Text alone.
 */
#include "view/status_line.h"

#include "ui/row25.h"

#include "app/tests/shell_fixture.h"
#include "ui/screen.h"

namespace {

using StatusLine = ShellTest;

TEST_F(StatusLine, Layout) {
  // Leftover text on row 23 must be gone after the draw, which also restores the frame and sets
  // DragButtons back to 0.
  ui::PutText("junk", 23, 10, 0x4F);
  st.file.FileName = "readme.txt";
  st.view.FileSize = 1234;
  st.DragButtons = 1;
  view::DrawStatusLine(st);
  EXPECT_TRUE(ScreenCells(console, 25, 1, " ", 27));
  EXPECT_TRUE(ScreenCells(console, 25, 2, "readme.txt", 31));
  EXPECT_TRUE(ScreenCells(console, 25, 27, "M", 30));
  EXPECT_TRUE(ScreenCells(console, 25, 28, "enu", 27));
  EXPECT_TRUE(ScreenCells(console, 25, 34, "       ", 27));  // no CAPTURE
  EXPECT_TRUE(ScreenCells(console, 25, 48, "1234 Bytes", 27));
  EXPECT_TRUE(ScreenAttr(console, 25, 58, 27, 23));
  EXPECT_TRUE(ScreenCells(console, 23, 2, std::string(78, ' '), 7));
  EXPECT_TRUE(ScreenUtf8(console, 23, 1, "│"));
  EXPECT_TRUE(ScreenUtf8(console, 24, 1, "└──"));
  EXPECT_TRUE(ScreenUtf8(console, 1, 80, "┐"));
  EXPECT_TRUE(ScreenAttr(console, 24, 1, 14, 80));
  EXPECT_EQ(st.DragButtons, 0);

  st.capture.CaptureOn = true;
  st.view.WordWrap = 1;
  // An empty file still shows its size as "0 Bytes".
  st.view.FileSize = 0;
  view::DrawStatusLine(st);
  EXPECT_TRUE(ScreenCells(console, 25, 34, "CAPTURE", 27));
  EXPECT_TRUE(ScreenCells(console, 25, 43, "WW", 27));
  EXPECT_TRUE(ScreenText(console, 25, 48, "0 Bytes "));
}

TEST_F(StatusLine, AWiderBarShowsTheNameOnDiskOfAFileShownByItsAlias) {
  drive.WriteHostFile("A very long file name.txt", "x");
  drive.WriteHostFile("readme.txt", "x");
  st.view.FileSize = 1;
  struct Case {
    int cols;
    std::string chosen, file;
    int16_t archiveLevel;
    std::string want;  // from column 60 up to Col:
  } cases[] = {
      {120, "C:\\A very long file name.txt", "ave~a5c3.txt", 0, "A very long file name.txt"},
      {100, "C:\\A very long file name.txt", "ave~a5c3.txt", 0, "A very long file name.t\xAF"},
      {80, "C:\\A very long file name.txt", "ave~a5c3.txt", 0, ""},        // the PC bar as it was
      {120, "C:\\README.TXT", "readme.txt", 0, ""},                          // no alias
      {120, "C:\\A very long file name.txt", "ave~a5c3.txt", 1, ""},       // an archive member
  };
  for (const Case& c : cases) {
    console.Screen().Resize(25, c.cols);
    st.file.ChosenPath = c.chosen;
    st.file.FileName = c.file;
    st.archive.ArchiveLevel = c.archiveLevel;
    view::DrawStatusLine(st);
    // The name has the columns from 60 up to one blank before "Col:". At 100 columns that is 24,
    // so the 25 character name keeps 23 and ends in the \xAF mark. At 80 only 4 are left and no
    // name is shown.
    const int width = c.cols - 16 - 60;
    EXPECT_TRUE(ScreenText(console, 25, 60, ui::PadRight(c.want, width))) << c.cols << " " << c.chosen;
    // Only the name has colour 31, so cases without one skip this check.
    if (!c.want.empty()) EXPECT_TRUE(ScreenAttr(console, 25, 60, 31, static_cast<int>(c.want.size())));
  }
}

TEST_F(StatusLine, Row25TextsArePadded) {
  ui::ShowRow25Text(st.cfg, " Scanning File....");
  EXPECT_TRUE(ScreenCells(console, 25, 1, ui::PadRight(" Scanning File....", 80), 27));
}

// A size longer than the PC's ever were moves left, and shortens its unit, so that
// a blank always parts it from "Col:".
TEST_F(StatusLine, LongSizesStayClearOfTheColumn) {
  // Each text ends at column 64, right before "Col:" at 65. Twelve digits with "Bytes" need 19
  // columns and start at 46; with thirteen the unit becomes "B" and the start goes back to 48.
  struct Case {
    int64_t size;
    int column;
    const char* text;
  } cases[] = {
      {4294967295, 48, "4294967295 Bytes "},
      {10737418240, 47, "10737418240 Bytes "},
      {999999999999, 46, "999999999999 Bytes "},
      {1099511627776, 48, "1099511627776 B  "},
  };
  st.file.FileName = "big.txt";
  for (const Case& c : cases) {
    st.view.FileSize = c.size;
    view::DrawStatusLine(st);
    ui::PutText("Col:1      ", 25, 65, 27);  // as the main loop does
    EXPECT_TRUE(ScreenText(console, 25, c.column, std::string(c.text) + "Col:1")) << c.size;
  }
}

}  // namespace
