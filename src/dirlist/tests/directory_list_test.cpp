/*
 * Runs the directory list against a temporary DOS drive and a virtual console, and checks what it
 * shows, what it changes on disk and what it leaves in `st`. A test first queues key presses,
 * clicks and `Call` checks as one script, then starts `RunDirectoryList`, which consumes the
 * script until an input makes it leave. Checks inside `Call` therefore see the screen and disk at
 * that point of the script, while checks after the run see the final state. Each script needs an
 * input that ends the list, mostly ESC with `ExitOnEsc` set to 1. Row numbers and counts of Down
 * presses depend on the files the fixture creates.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>

#include "cfg/default_file.h"
#include "cfg/load_configuration.h"
#include "cfg/settings.h"
#include "dirlist/directory_list.h"
#include "dirlist/tests/list_records.h"
#include "platform/dos/dos_drives.h"
#include "platform/snd/sound.h"
#include "platform/con/virtual_console.h"
#include "support/screen_check.h"
#include "support/temp_drive.h"
#include "ui/keys.h"

namespace {

class DirectoryList : public ::testing::Test {
 protected:
  DirectoryList() : drive('C', "D=" + other) {
    con::SetActive(&console);
    snd::StartRecording();
    st.cfg = cfg::DefaultSettings();
    // With this value the expected files come by extension: readme without one, then z.bat, b.c
    // and ro.txt. Adding a file here shifts the rows and the Down counts in the tests.
    st.cfg.FileSort = 2;
    st.cfg.ExitOnEsc = 1;
    // Two hard drives and no floppy give the list one drive entry, for the drive that is not
    // current: [-D-] while on C, [-C-] while on D.
    st.cfg.HardDriveCount = 2;
    st.cfg.FloppyDriveCount = 0;
    st.cfg.WorkDir1 = "C:\\TMP\\)$(\\";
    drive.MakeHostDir("sub");
    drive.MakeHostDir("old.dir");
    drive.WriteHostFile("readme", "r");
    drive.WriteHostFile("z.bat", "z");
    drive.WriteHostFile("b.c", "b");
    drive.WriteHostFile(".hidden", "h");
    drive.WriteHostFile("ro.txt", "o");
    // Mode 0444 is what makes the file read-only to the list, which then puts a mark before its
    // extension and refuses to delete it on its own.
    chmod(drive.Host("ro.txt").c_str(), 0444);
  }
  ~DirectoryList() override {
    snd::StopRecording();
    // The body of the destructor runs before the members are destroyed, so the active console is
    // cleared while `console` still exists; otherwise the pointer would outlive it.
    con::SetActive(nullptr);
    testing_support::RemoveTree(other);
  }
  // Keys without a character, such as the arrows, HOME, END and DELETE, have `ascii` 0 and are
  // told apart by their scan code alone.
  con::Key Key(uint8_t ascii, uint8_t scan, uint8_t mods = 0) { return {ascii, scan, mods}; }
  con::Key Down() { return {0, 80, 0}; }
  con::Key Enter() { return {13, 28, 0}; }
  con::Key Esc() { return {27, 1, 0}; }
  // Moves the highlight to the entry whose text starts with `prefix`.
  void GoTo(const std::string& prefix, int from = 1) {
    (void)from;
    console.PressKey({0, 71, 0});
    pendingPrefix = prefix;
  }

  // Must stay declared before `drive`: members are initialised in declaration order, and the
  // constructor builds the drive's "D=" mapping from this path.
  std::string other = testing_support::MakeTempDir();
  testing_support::TempDrive drive;
  con::VirtualConsole console;
  dirlist_test::ListRecords st;
  std::string pendingPrefix;
};

TEST_F(DirectoryList, ShowsParentDirectoriesFilesAndDrives) {
  drive.MakeHostDir("top");
  // The list starts in the current DOS directory, so changing it before the run decides what is
  // listed first.
  ASSERT_EQ(dos::ChangeDir("\\TOP"), 0);
  // Files of a sub-directory, so that ".." is listed.
  drive.MakeHostDir("top/sub");
  drive.MakeHostDir("top/old.dir");
  drive.WriteHostFile("top/readme", "r");
  drive.WriteHostFile("top/z.bat", "z");
  drive.WriteHostFile("top/b.c", "b");
  drive.WriteHostFile("top/.hidden", "h");
  drive.WriteHostFile("top/ro.txt", "o");
  chmod(drive.Host("top/ro.txt").c_str(), 0444);
  console.Call([&] {
    EXPECT_TRUE(ScreenText(console, 3, 67, " DOS "));
    EXPECT_TRUE(ScreenText(console, 24, 1, " C:\\TOP"));
    EXPECT_TRUE(ScreenText(console, 25, 1, " Press ENTER To Select File (Or ESC To Quit)"));
    EXPECT_TRUE(ScreenText(console, 4, 63, "..           "));
    EXPECT_TRUE(ScreenText(console, 5, 63, "OLD.DIR      "));
    EXPECT_TRUE(ScreenText(console, 6, 63, "SUB          "));
    // The hidden file's alias has no extension, so it sorts first, with its mark.
    EXPECT_EQ(ScreenTextAt(console.Screen(), 7, 63, 13)[8], '\xb0');
    // An item is 13 cells wide: name in 8, mark in 1, extension in 3, tag in 1. So "z" is padded
    // to 9 cells before "bat", and the read-only mark of ro.txt sits at index 8.
    EXPECT_TRUE(ScreenText(console, 8, 63, "readme       "));
    EXPECT_TRUE(ScreenText(console, 9, 63, "z        bat "));
    EXPECT_TRUE(ScreenText(console, 10, 63, "b        c   "));
    EXPECT_TRUE(ScreenText(console, 11, 63, "ro      \x07txt "));
    EXPECT_TRUE(ScreenText(console, 12, 63, "[-D-]        "));
  });
  console.PressKey(Esc());
  dirlist::RunDirectoryList(st);
  EXPECT_EQ(st.file.HaveFile, 0);
}

TEST_F(DirectoryList, EnterOnDirectoryAndFileThenTheSameListComesBack) {
  // Root: OLD.DIR, SUB, then the hidden file's alias, readme, z.bat, b.c, ro.txt.
  console.PressKey(Down()).PressKey(Enter());  // into SUB
  console.Call([&] { EXPECT_TRUE(ScreenText(console, 4, 63, "..           ")); });
  console.PressKey(Enter());  // back up
  // Coming back up puts the highlight on OLD.DIR, the first entry, so four steps reach z.bat, the
  // fifth. Tagging leaves the highlight there, and one more Down gives b.c.
  for (int i = 0; i < 4; ++i) console.PressKey(Down());        // z.bat
  console.PressKey(Key(' ', 57));                              // tag it
  // ENTER takes the highlighted file even though another one is tagged.
  console.PressKey(Down()).PressKey(Enter());                  // choose b.c
  dirlist::RunDirectoryList(st);
  EXPECT_EQ(st.file.HaveFile, 1);
  EXPECT_EQ(st.file.FileName, "b.c");
  EXPECT_EQ(st.file.ChosenPath, "C:\\B.C");
  EXPECT_EQ(st.file.CurrentDosPath, "C:\\");

  // The disk changes, but coming back shows the saved list, highlight and tag.
  drive.WriteHostFile("new.txt", "n");
  // The second run gets the same `st`, which carries the list from one run to the next. b.c was
  // the sixth entry, so with the first on row 4 it is on row 9, and the tagged z.bat is on row 8.
  // The remaining tag is also why the bottom row offers commands instead of ENTER.
  console.Call([&] {
    EXPECT_TRUE(ScreenCells(console, 9, 63, "b        c   ", static_cast<uint8_t>(st.cfg.LBCsrColor)));
    EXPECT_TRUE(ScreenText(console, 8, 63, "z        bat\x11"));
    EXPECT_TRUE(ScreenText(console, 25, 1, " Enter Archive, Delete, Or Slide-Show Command (Or ESC To Quit)"));
  });
  console.PressKey(Esc());
  st.file.HaveFile = 0;
  dirlist::RunDirectoryList(st);
  EXPECT_EQ(st.file.HaveFile, 0);
}

TEST_F(DirectoryList, TagAllAndDeleteTaggedFilesIncludingReadOnly) {
  // The modifier is both held on the console and set in the key itself; `Hold(0)` releases it so
  // that the later keys come without CTRL.
  console.Hold(con::kCtrl).PressKey(Key(' ', 57, con::kCtrl)).Hold(0);
  console.Call([&] { EXPECT_TRUE(ScreenText(console, 25, 1, " Enter Archive")); });
  console.PressKey({0, 83, 0}).PressKey(Key('y', 21));
  console.Call([&] {
    EXPECT_FALSE(drive.HostExists("ro.txt"));
    EXPECT_FALSE(drive.HostExists("readme"));
    // Tagging everything takes in files only: the folder survives the delete.
    EXPECT_TRUE(drive.HostExists("sub"));
  });
  console.PressKey(Esc());
  dirlist::RunDirectoryList(st);
}

TEST_F(DirectoryList, DeleteOfALoneReadOnlyFileIsRefused) {
  // Root order: OLD.DIR SUB <hidden> readme z.bat b.c ro.txt
  for (int i = 0; i < 6; ++i) console.PressKey(Down());
  // Being tagged makes the difference: untagged, the same file that goes along with a tagged set
  // is turned down.
  console.PressKey({0, 83, 0}).PressKey(Enter());
  console.Call([&] { EXPECT_TRUE(ScreenText(console, 25, 1, " Access Denied")); });
  console.PressKey(Esc());  // acknowledges the message
  console.PressKey(Esc());
  dirlist::RunDirectoryList(st);
  EXPECT_TRUE(drive.HostExists("ro.txt"));
}

TEST_F(DirectoryList, DeleteAnsweredNoKeepsTheFileAndReadsAgain) {
  console.PressKey(Down()).PressKey(Down()).PressKey({0, 83, 0}).PressKey(Key('n', 49));
  // Two Downs had moved the highlight to the third entry. Finding it on the first again is the
  // sign that the directory was read anew.
  console.Call([&] { EXPECT_TRUE(ScreenCells(console, 4, 63, "OLD.DIR      ", static_cast<uint8_t>(st.cfg.LBCsrColor))); });
  console.PressKey(Esc());
  dirlist::RunDirectoryList(st);
  EXPECT_TRUE(drive.HostExists("readme"));
}

TEST_F(DirectoryList, DriveEntrySwitchesDrivesAndRemembersThePath) {
  ASSERT_EQ(dos::ChangeDir("\\SUB"), 0);
  console.PressKey({0, 79, 0}).PressKey(Enter());  // [-D-], the last entry
  console.Call([&] {
    EXPECT_EQ(dos::CurrentDrive(), 'D');
    // Leaving C stores its full path, so that returning to C lands in \SUB instead of the root.
    // The return uses the path up, hence the empty string checked later.
    EXPECT_EQ(st.list.RememberedPath, "C:\\SUB");
    EXPECT_TRUE(ScreenText(console, 24, 1, " D:\\ "));
  });
  console.PressKey({0, 79, 0}).PressKey(Enter());  // [-C-]: the work directories' drive
  console.Call([&] {
    EXPECT_EQ(dos::CurrentDrive(), 'C');
    EXPECT_EQ(st.file.CurrentDosPath, "C:\\SUB");
    EXPECT_TRUE(st.list.RememberedPath.empty());
  });
  console.PressKey(Esc());
  dirlist::RunDirectoryList(st);
}

TEST_F(DirectoryList, DriveThatDoesNotAnswerShowsDriveNotReady) {
  testing_support::RemoveTree(other);  // drive D no longer answers
  // Seven steps from OLD.DIR already reach [-D-], the eighth entry, and END leaves the highlight
  // there.
  for (int i = 0; i < 7; ++i) console.PressKey(Down());
  console.PressKey({0, 79, 0}).PressKey(Enter());
  console.Call([&] { EXPECT_TRUE(ScreenText(console, 25, 1, " Drive Not Ready")); });
  // The first ESC dismisses the message, the second leaves the list, which has stayed on drive C.
  console.PressKey(Esc()).PressKey(Esc());
  dirlist::RunDirectoryList(st);
  EXPECT_EQ(dos::CurrentDrive(), 'C');
}

TEST_F(DirectoryList, AFolderDeletedWhileListedIsReportedAndItsParentListed) {
  ASSERT_EQ(dos::ChangeDir("\\SUB"), 0);
  // Queued rather than done at once, so the folder vanishes only after the list has read and shown
  // it.
  console.Call([&] { testing_support::RemoveTree(drive.Host("sub")); });
  console.PressCtrl('R');
  console.Type(" ").Call([&] { EXPECT_TRUE(ScreenText(console, 25, 1, " Path Not Found")); });
  console.PressKey(Esc());
  console.Call([&] {
    EXPECT_EQ(st.file.CurrentDosPath, "C:\\");
    EXPECT_TRUE(ScreenText(console, 4, 63, "OLD.DIR      "));
  });
  console.PressKey(Esc());
  dirlist::RunDirectoryList(st);
}

// True when an entry of the list window starts with `entry`.
bool ListShows(con::Console& c, const std::string& entry) {
  // These rows cover all item rows of the box at 80x25. Comparing just `entry.size()` cells from
  // column 63, where items begin, makes this a prefix test.
  for (int row = 4; row <= 22; ++row)
    if (ScreenTextAt(c.Screen(), row, 63, static_cast<int>(entry.size())) == entry) return true;
  return false;
}

// Each hooked key reaches its command, and the list reads the directory again only
// where the command may have changed the files.
TEST_F(DirectoryList, HookedKeysReachTheirCommandsAndReadAgainOnlyWhenTold) {
  using dirlist::AfterCommand;
  struct Case {
    con::Key key;
    // The answer the command gives the list, which for some commands is not what the list goes by.
    AfterCommand after;
    std::string called;
    bool listsNewFile;
  };
  // For dbf, slides and archive the answer decides: `kReread` brings new.txt into the list,
  // `kRedraw` and `kNothing` do not. The shell and "printer 1" rows answer `kReread` and still
  // expect no new file, so their answer must not cause a read.
  const Case cases[] = {
      {{4, 32, con::kCtrl}, AfterCommand::kReread, "shell", false},  // a shell only redraws
      {{7, 34, con::kCtrl}, AfterCommand::kReread, "printer 1", false},
      {{20, 20, con::kCtrl}, AfterCommand::kRedraw, "printer 2", false},
      {{2, 48, con::kCtrl}, AfterCommand::kReread, "dbf", true},
      {{2, 48, con::kCtrl}, AfterCommand::kRedraw, "dbf", false},
      {{23, 17, con::kCtrl}, AfterCommand::kReread, "slides", true},
      {{23, 17, con::kCtrl}, AfterCommand::kNothing, "slides", false},
      {{0, 60, 0}, AfterCommand::kReread, "archive " + std::to_string(ui::kKeyF2), true},
      {{0, 96, con::kCtrl}, AfterCommand::kRedraw, "archive " + std::to_string(ui::kKeyCtrlF3), false},
      {{0, 89, con::kLeftShift}, AfterCommand::kReread, "archive " + std::to_string(ui::kKeyShiftF6), true},
  };
  for (const Case& c : cases) {
    std::string called;
    // Each command leaves a new file behind and says what the list must do.
    auto did = [&](const std::string& what) {
      called = what;
      drive.WriteHostFile("new.txt", "n");
      return c.after;
    };
    // The hooks capture `did` by reference, and it lives for one pass of the loop only. They must
    // be set again in every pass before the list runs.
    st.hooks.dosShell = [&] { return did("shell"); };
    st.hooks.printerConfiguration = [&](int mode) { return did("printer " + std::to_string(mode)); };
    st.hooks.createDbfStructure = [&] { return did("dbf"); };
    st.hooks.slideShow = [&](dirlist::DirListState&) { return did("slides"); };
    st.hooks.createArchive = [&](dirlist::DirListState&, int key, std::string&) {
      return did("archive " + std::to_string(key));
    };
    console.Hold(c.key.mods).PressKey(c.key).Hold(0);
    console.Call([&] {
      EXPECT_EQ(called, c.called);
      EXPECT_EQ(ListShows(console, "new      txt"), c.listsNewFile) << c.called;
    });
    console.PressKey(Esc());
    dirlist::RunDirectoryList(st);
    EXPECT_EQ(st.file.HaveFile, cfg::kNoFile);
    // The next case has to start without new.txt, or its presence would prove nothing. The removal
    // also fails if no command ran, since only `did` creates the file.
    ASSERT_EQ(std::remove(drive.Host("new.txt").c_str()), 0);
  }
}

// The ways out of the list without a file, and an ESC that does not leave.
TEST_F(DirectoryList, QuitKeysAndClicksLeaveWithoutAFile) {
  struct Case {
    int exitOnEsc;
    std::function<void()> press;
    bool leaves;
  };
  const Case cases[] = {
      {1, [&] { console.PressCtrl('Q'); }, true},
      {1, [&] { console.Click(10, 10, con::kMiddleButton); }, true},
      {1, [&] { console.Click(10, 10, con::kRightButton); }, true},
      {1, [&] { console.PressKey(Esc()); }, true},
      {0, [&] { console.PressKey(Esc()); }, false},
  };
  for (const Case& c : cases) {
    st.cfg.ExitOnEsc = c.exitOnEsc;
    // Starts from the opposite value, so `kNoFile` after the run can only come from the list
    // itself.
    st.file.HaveFile = cfg::kFileOpen;
    bool stillThere = false;
    c.press();
    // The marker runs inside the list only if the input before it did not leave. With `exitOnEsc`
    // 0, ESC is ignored, the marker sets `stillThere`, and CTRL+Q then ends the run.
    console.Call([&] { stillThere = true; }).PressCtrl('Q');
    dirlist::RunDirectoryList(st);
    EXPECT_EQ(st.file.HaveFile, cfg::kNoFile);
    // Checked before the leftover script is drained, because the unread marker would still set
    // `stillThere`. Draining must also stay within this pass, as the marker refers to a local
    // variable.
    EXPECT_EQ(stillThere, !c.leaves) << c.exitOnEsc;
    // What the list left unread goes before the next case.
    for (con::Key key; !console.ScriptDone();) console.PollKey(&key);
  }
}

// CTRL with a double click tags the entry instead of opening it.
TEST_F(DirectoryList, CtrlDoubleClickTagsInsteadOfOpening) {
  // Root order: OLD.DIR SUB <hidden> readme z.bat b.c ro.txt; b.c is on row 9.
  console.Hold(con::kCtrl).Click(9, 65).Click(9, 65).Hold(0);
  console.Call([&] { EXPECT_TRUE(ScreenText(console, 9, 63, "b        c  \x11")); });
  console.PressKey(Esc());
  dirlist::RunDirectoryList(st);
  EXPECT_EQ(st.file.HaveFile, cfg::kNoFile);
}

}  // namespace
