/*
 * Feeds scripted keys, mouse events and screen checks to the main loop and to whole program runs,
 * then compares the commands, the program state and the screen. The MainLoop tests fill st by hand
 * and make single passes, so they need no start-up. The Program tests go through RunDroverWith,
 * which loads the configuration and takes the command-line file itself. Input must be queued
 * before the code under test runs, because that code reads it until it is satisfied. A Call queued
 * between two keys looks at the screen at that point of the run, before later keys change it.
 */
#include "app/main_loop.h"

#include <filesystem>
#include <fstream>

#include "app/commands.h"
#include "app/startup.h"
#include "app/tests/shell_fixture.h"
#include "platform/dos/dos_drives.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace {

using MainLoop = ShellTest;

// On the frame a click becomes a movement: row 1 gives -72, row 24 gives -80, column 1 gives -75
// and column 80 gives -77. A click inside the window, or on row 25 at column 40, comes back as the
// event itself.
TEST_F(MainLoop, EventsBecomeCommands) {
  struct Case {
    int event, row, col;
    bool capture;
    int want;
  } cases[] = {
      {27, 0, 0, false, 15},     {13, 0, 0, false, 0},      {13, 0, 0, true, 13},
      {1000, 1, 40, false, -72}, {1002, 1, 1, false, -72},  {1000, 24, 80, false, -80},
      {1000, 10, 1, false, -75}, {1002, 10, 80, false, -77}, {1000, 10, 40, false, 1000},
      {1002, 10, 40, false, 1002}, {1000, 25, 40, false, 1000}, {-80, 0, 0, false, -80},
      {6, 0, 0, false, 6},       {17, 0, 0, false, 17},     {-59, 0, 0, false, -59},
      {3, 0, 0, false, 3},       {8, 0, 0, false, 8},
  };
  for (const Case& c : cases) {
    // ENTER depends on this flag: event 13 gives 0 with capture off and 13 with it on.
    st.capture.CaptureOn = c.capture;
    EXPECT_EQ(app::CommandForEvent(st, c.event, c.row, c.col), c.want) << c.event << " " << c.row << "," << c.col;
  }
}

// Whichever way the bar is opened, the queued q picks Quit, so 17 proves that the bar was open and
// read the key.
TEST_F(MainLoop, MenuOpensForMRightClickMenuCtrlSAndCtrlM) {
  struct Case {
    std::function<void()> open;
    int event, row, col;
  } cases[] = {
      {[&] {}, 'M', 0, 0},
      {[&] {}, 'm', 0, 0},
      {[&] {}, 1001, 10, 10},
      {[&] {}, 1000, 25, 28},
      {[&] { console.Hold(con::kCtrl).PressKey(con::CharKey('M', con::kCtrl)); }, 13, 0, 0},
  };
  for (const Case& c : cases) {
    bool barShown = false;
    c.open();
    if (c.event == 13) {  // the CTRL state comes with the key
      con::Key k;
      int row, col;
      (void)row, (void)col;
      // The polled key leaves the script here, since the event number is passed to CommandForEvent
      // directly. Left in the queue, it would reach the open bar before the q.
      ASSERT_TRUE(console.PollKey(&k));
    }
    console.Call([&] { barShown = ScreenText(console, 25, 1, " Open   Edit"); }).Type("q");
    EXPECT_EQ(app::CommandForEvent(st, c.event, c.row, c.col), 17) << c.event;
    EXPECT_TRUE(barShown) << c.event;
    // Lets go of CTRL, so that the held state does not carry over into later input.
    console.Hold(0);
  }
  console.PressCtrl('G');
  EXPECT_EQ(app::CommandForEvent(st, 19, 0, 0), 7);  // CTRL+S: the Utils bar at once
}

// A column of any width keeps a blank before the percentage at column 76.
TEST_F(MainLoop, WideColumnsKeepABlankBeforeThePercentage) {
  // The indicator grows to the left and its last digit stays in column 74: six digits start "Col:"
  // at column 65, nine start it at column 62. Column 75 stays blank.
  st.file.HaveFile = 1;
  st.file.FileName = "a.txt";
  st.view.FileSize = 3145744;
  st.view.BottomLine = 3;
  st.view.TotalLines = 3;
  const struct {
    int32_t offset;
    int column;
    const char* text;
  } cases[] = {
      {999999, 65, "Col:999999 100%"},
      {3145655, 63, " Col:3145655 100%"},
      {123456789, 61, " Col:123456789 100%"},
  };
  for (const auto& c : cases) {
    st.view.HorizOffset = c.offset;
    console.Type("x");
    ASSERT_TRUE(app::MainLoopPass(st));
    EXPECT_TRUE(ScreenText(console, 25, c.column, c.text)) << c.offset;
  }
}

// The percentage comes from the lines in a text view and from the records in a dBASE view: 22 of
// 88 lines and record 3 of 12 both give 25%. TotalLines is already 0 when the record figure is
// checked, so it cannot come from the lines.
TEST_F(MainLoop, IndicatorsOfTextAndDbaseViews) {
  st.file.HaveFile = 1;
  st.file.FileName = "a.txt";
  st.view.FileSize = 123456;
  st.view.BottomLine = 22;
  st.view.TotalLines = 88;
  st.view.HorizOffset = 12;
  console.Type("x");
  ASSERT_TRUE(app::MainLoopPass(st));
  EXPECT_TRUE(ScreenCells(console, 25, 65, "Col:12     ", 27));  // six blanks, the last under 76
  EXPECT_TRUE(ScreenCells(console, 25, 76, "25%  ", 27));
  st.view.TotalLines = 0;  // an empty file
  console.Type("x");
  ASSERT_TRUE(app::MainLoopPass(st));
  EXPECT_TRUE(ScreenText(console, 25, 76, "100% "));

  st.view.DbaseMode = true;
  st.view.RecordNo = 3;
  st.view.RecordCount = 12;
  st.view.RecordDeleted = true;
  console.Type("x");
  ASSERT_TRUE(app::MainLoopPass(st));
  // The indicator ends in column 79, beside the corner: this one has 16 characters and starts at
  // 64, while " 3/12 " has 6 and starts at 74. The frame line must be redrawn where the longer one
  // stood.
  EXPECT_TRUE(ScreenCells(console, 1, 64, " [DELETED] 3/12 ", 27));
  EXPECT_TRUE(ScreenUtf8(console, 1, 80, "┐"));
  EXPECT_TRUE(ScreenText(console, 25, 76, "25%  "));
  st.view.RecordDeleted = false;
  console.Type("x");
  ASSERT_TRUE(app::MainLoopPass(st));
  EXPECT_TRUE(ScreenText(console, 1, 74, " 3/12 "));
  EXPECT_TRUE(ScreenUtf8(console, 1, 64, "──"));  // the longer indicator is gone

  // With no records the pass stops at a message. ESC closes it, and the x then gives the pass its
  // event.
  st.view.RecordCount = 0;
  bool message = false;
  console.Call([&] { message = ScreenText(console, 25, 1, " No DBF Records To Display"); })
      .PressKey(Esc())
      .Type("x");
  ASSERT_TRUE(app::MainLoopPass(st));
  EXPECT_TRUE(message);
  EXPECT_TRUE(ScreenText(console, 25, 2, "a.txt"));
}

TEST_F(MainLoop, DragScrollsWhileTheLeftButtonIsHeld) {
  st.file.HaveFile = 1;
  st.cfg.MouseSS = 12;
  // Press at row 10, move to row 15 (more than 3 below): DOWN, and the press row
  // follows to 12; holding still keeps DOWN; the release ends it.
  console.MouseDown(10, 40, con::kLeftButton).MouseMove(15, 40).MouseMove(15, 40).MouseUp();
  ASSERT_TRUE(app::MainLoopPass(st));
  EXPECT_EQ(st.Event, 1000);
  EXPECT_EQ(st.Command, -80);
  EXPECT_EQ(st.MouseRow, 12);
  EXPECT_EQ(st.DragButtons, 1);
  // The pointer is now exactly 3 rows below the stored row 12, which is no longer more than 3, so
  // this -80 is the running drag going on and not a new step.
  ASSERT_TRUE(app::MainLoopPass(st));
  EXPECT_EQ(st.Command, -80);
  EXPECT_EQ(st.DragButtons, 1);
  ASSERT_TRUE(app::MainLoopPass(st));
  EXPECT_EQ(st.DragButtons, 0);
  // Sideways: more than 7 columns.
  console.MouseDown(10, 40, con::kLeftButton).MouseMove(10, 30).MouseUp();
  ASSERT_TRUE(app::MainLoopPass(st));
  EXPECT_EQ(st.Command, -75);
  // The press column follows the pointer at the limit of 7 columns: 30 + 7 = 37.
  EXPECT_EQ(st.MouseCol, 37);
  ASSERT_TRUE(app::MainLoopPass(st));
  console.Type("x");
  ASSERT_TRUE(app::MainLoopPass(st));
  EXPECT_TRUE(console.ScriptDone());
}

TEST_F(MainLoop, AKeyEndsADragWhoseReleaseNeverCame) {
  st.file.HaveFile = 1;
  console.MouseDown(10, 40, con::kLeftButton).Type("x");
  ASSERT_TRUE(app::MainLoopPass(st));
  EXPECT_EQ(st.Event, 1000);
  // The test does not fix how many passes the key needs to end the drag; the bound of 100 makes a
  // drag that never ends fail instead of hang.
  for (int pass = 0; pass < 100 && st.DragButtons != 0; ++pass) ASSERT_TRUE(app::MainLoopPass(st));
  EXPECT_EQ(st.DragButtons, 0);
  ASSERT_TRUE(app::MainLoopPass(st));  // the key itself, and no drag after it
  EXPECT_EQ(st.Event, 'x');
  EXPECT_EQ(st.DragButtons, 0);
  // The release arrives after the drag was already ended by the key and must leave no button down.
  console.MouseUp();
  EXPECT_EQ(ui::ReadMouse().buttons, 0);
  EXPECT_TRUE(console.ScriptDone());
}

// A false result from MainLoopPass means the program is to end. F1 returns true: help is shown and
// closed within the pass, and the status line is back afterwards.
TEST_F(MainLoop, MiddleButtonAndCtrlQQuitF1ShowsHelp) {
  st.file.HaveFile = 1;
  console.Click(10, 40, con::kMiddleButton);
  EXPECT_FALSE(app::MainLoopPass(st));
  console.PressCtrl('Q');
  EXPECT_FALSE(app::MainLoopPass(st));
  bool help = false;
  console.PressKey(Pad(con::Pad::kF1))
      .Call([&] { help = ScreenText(console, 3, 33, " DeskROVER Help "); })
      .PressKey(Esc());
  EXPECT_TRUE(app::MainLoopPass(st));
  EXPECT_TRUE(help);
  EXPECT_TRUE(ScreenText(console, 25, 27, "Menu"));
}

// Runs the program from start to exit on a test drive. The file has 1234 equal characters, so the
// size on the status line and a full row of 78 cells can both be checked.
class Program : public ShellTest {
 protected:
  Program() {
    drive.MakeHostDir("prog");
    drive.MakeHostDir("docs");
    drive.WriteHostFile("docs/a.txt", std::string(1234, 'x'));
  }
  // ShellTest has filled st with default settings, so a fresh state replaces it and start-up has
  // to load its own. The run works on the fixture's st, which leaves the final values readable
  // after the return.
  int Run(const std::vector<std::string>& args) {
    app::ProgramState fresh;
    st = fresh;
    return app::RunDroverWith(st, args, "C:\\PROG\\DROVER.EXE");
  }
};

TEST_F(Program, AFileOnTheCommandLineGoesToTheMainLoopAndQuitCleansUp) {
  bool frame = false, status = false, menu = false;
  console.Call([&] {
    frame = ScreenUtf8(console, 1, 1, "┌───") && ScreenUtf8(console, 24, 80, "┘") &&
            ScreenAttr(console, 1, 1, 14, 80) && ScreenCells(console, 2, 2, std::string(78, 'x'), 7);
    status = ScreenCells(console, 25, 2, "a.txt", 31) && ScreenText(console, 25, 27, "Menu") &&
             ScreenText(console, 25, 48, "1234 Bytes") && ScreenText(console, 25, 65, "Col:1");
  });
  // The x is no menu key and closes the bar without a command, so that CTRL+Q reaches the main
  // loop.
  console.Type("M").Call([&] { menu = ScreenText(console, 25, 1, " Open   Edit"); }).Type("x");
  console.PressCtrl('Q');
  EXPECT_EQ(Run({"  C:\\DOCS\\A.TXT  "}), 0);
  EXPECT_TRUE(frame);
  EXPECT_TRUE(status);
  EXPECT_TRUE(menu);
  EXPECT_NE(console.teletype.find("\r\nDeskROVER v3.01\r\n"), std::string::npos);
  EXPECT_EQ(st.file.FileName, "a.txt");
  EXPECT_EQ(st.file.ChosenPath, "c:\\docs\\a.txt");
  EXPECT_EQ(st.file.CurrentDosPath, "c:\\docs");
  EXPECT_EQ(st.capture.CaptureFileName, "drover.cap");
  // The fixture made no configuration file, so this one was written by the run.
  EXPECT_TRUE(drive.HostExists("prog/drover.ini"));
  EXPECT_FALSE(drive.HostExists("prog/)$("));
  EXPECT_EQ(dos::CurrentDir(), "\\");  // back in the start-up directory
  EXPECT_TRUE(console.CursorVisible());
  EXPECT_TRUE(ScreenRow(console, 25, ""));
}

TEST_F(Program, WithoutAFileTheDirectoryListComesFirstAndSlashIWritesOnly) {
  console.PressKey(Esc());
  EXPECT_EQ(Run({"nothing.txt"}), 0);  // ESC leaves the first list: the program ends
  EXPECT_TRUE(console.ScriptDone());
  EXPECT_FALSE(drive.HostExists("prog/)$("));
  console.PressKey(Esc());
  EXPECT_EQ(Run({"*.TXT"}), 0);  // a wildcard is no file name
  EXPECT_TRUE(console.ScriptDone());
  // The earlier runs left a configuration file. With it removed, its return proves that /I wrote
  // it; no key is queued, so that run must end without waiting in the list.
  std::filesystem::remove(drive.Host("prog/drover.ini"));
  EXPECT_EQ(Run({"/I"}), 0);
  EXPECT_TRUE(drive.HostExists("prog/drover.ini"));
}

// Renaming the host folder away makes drive D stop answering. The first CTRL+Q then shows the
// message and the program goes on; once the folder is back, the second one ends it.
TEST_F(Program, QuitOnADriveThatDoesNotAnswerStays) {
  const std::string d = testing_support::MakeTempDir();
  testing_support::TempDrive two('C', "D=" + d);
  two.MakeHostDir("prog");
  two.WriteHostFile("prog/drover.ini", "TempDir=C:\\\r\n");
  std::ofstream(d + "/b.txt") << "b";
  bool notReady = false;
  console.Call([&] { std::filesystem::rename(d, d + ".gone"); })
      .PressCtrl('Q')
      .Call([&] { notReady = ScreenText(console, 25, 1, " Drive Not Ready"); })
      .PressKey(Esc())
      .Call([&] { std::filesystem::rename(d + ".gone", d); })
      .PressCtrl('Q');
  app::ProgramState fresh;
  st = fresh;
  EXPECT_EQ(app::RunDroverWith(st, {"D:\\B.TXT"}, "C:\\PROG\\DROVER.EXE"), 0);
  EXPECT_TRUE(notReady);
  EXPECT_TRUE(console.ScriptDone());
  testing_support::RemoveTree(d);
}

TEST_F(Program, ACommandLineFileMakesItsDirectoryCurrent) {
  drive.WriteHostFile("r.txt", "r");
  struct Case {
    const char* arg;
    const char* dir;
    const char* fileName;
  } cases[] = {
      {"C:\\DOCS\\A.TXT", "\\DOCS", "a.txt"},
      {"C:\\R.TXT", "\\", "r.txt"},   // a root file: the root, not the old directory
      {"\\R.TXT", "\\", "r.txt"},
      {"DOCS\\A.TXT", "\\DOCS", "a.txt"},
  };
  for (const Case& c : cases) {
    // Starting in \PROG exposes a root file whose directory change was left out: the current
    // directory would still be \PROG and not the root.
    ASSERT_EQ(dos::ChangeDir("C:\\PROG"), 0);
    app::ProgramState fresh;
    st = fresh;
    st.cfg = cfg::DefaultSettings();
    st.CommandLine = app::BuildCommandLine({c.arg});
    if (std::string(c.arg).rfind("DOCS", 0) == 0) {
      ASSERT_EQ(dos::ChangeDir("C:\\"), 0);  // a relative name: from the root
    }
    app::TakeCommandLineFile(st);
    EXPECT_EQ(st.file.HaveFile, 1) << c.arg;
    EXPECT_EQ(dos::CurrentDir(), c.dir) << c.arg;
    EXPECT_EQ(st.file.FileName, c.fileName) << c.arg;
  }
}

// Blanks and tabs go at the front, but at the end blanks alone are cut, so "x\t" keeps its tab.
TEST(CommandLine, TrimmedAndLowerCase) {
  struct Case {
    std::vector<std::string> args;
    const char* want;
  } cases[] = {
      {{}, ""}, {{"  \tREADME.TXT  "}, "readme.txt"}, {{"A.TXT", "/BW"}, "a.txt /bw"},
      {{"\t"}, ""}, {{"x\t"}, "x\t"},
  };
  for (const Case& c : cases) EXPECT_EQ(app::BuildCommandLine(c.args), c.want);
}

}  // namespace
