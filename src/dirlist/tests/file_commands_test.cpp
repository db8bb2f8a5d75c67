/*
 * Tests the folder, delete, copy and move commands of the directory list, its search by typed
 * letters, and the texts of its questions and progress line. Each fixture test queues keys and
 * `Call` checks on a virtual console, then runs the list, which works through them in order
 * against a temporary drive. Prompts and messages are read from row 25, results from the files on
 * the host. Many commands put the highlight back on the first entry, so the Down presses after
 * them count from there. The text tests call the formatting functions directly, without a console.
 */
#include "dirlist/file_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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

namespace {

constexpr con::Key kF7{0, 65, 0}, kF8{0, 66, 0}, kF9{0, 67, 0}, kDelete{0, 83, 0}, kDown{0, 80, 0},
    kEnter{13, 28, 0}, kEsc{27, 1, 0};

class FileCommands : public ::testing::Test {
 protected:
  FileCommands() {
    con::SetActive(&console);
    snd::StartRecording();
    st.cfg = cfg::DefaultSettings();
    st.cfg.FileSort = 2;
    st.cfg.ExitOnEsc = 1;
    st.cfg.HardDriveCount = 1;
    st.cfg.FloppyDriveCount = 0;
    st.cfg.WorkDir1 = "C:\\";
    drive.MakeHostDir("tree/sub");
    drive.WriteHostFile("tree/one.txt", "1");
    drive.WriteHostFile("tree/sub/two.txt", "22");
    // The tree holds three files in two folders, counting `tree` itself, and the delete question
    // quotes these numbers.
    drive.WriteHostFile("tree/sub/three.txt", "333");
    drive.WriteHostFile("a.txt", "new a");
    drive.MakeHostDir("dst");
    // Both files are called a.txt but differ in content, so a test can tell whether the copy
    // replaced the target or left it.
    drive.WriteHostFile("dst/a.txt", "old a");
  }
  ~FileCommands() override {
    snd::StopRecording();
    con::SetActive(nullptr);
  }
  std::string Row25() { return console.TextAt(25, 1, 80); }
  // Root list: DST, TREE, then a.txt.
  void Run() {
    // Adds the final ESC that ends the list, so everything a test wants done must be queued before
    // `Run`.
    console.PressKey(kEsc);
    dirlist::RunDirectoryList(st);
  }
  testing_support::TempDrive drive;
  con::VirtualConsole console;
  dirlist_test::ListRecords st;
};

TEST_F(FileCommands, MakeFolderAsksItsNameAndHighlightsIt) {
  console.PressKey(kF7).Call([&] { EXPECT_EQ(Row25().substr(0, 14), " Folder Name: "); });
  console.Type("newdir").PressKey(kEnter);
  console.Call([&] {
    EXPECT_TRUE(drive.HostExists("newdir"));
    // The new folder sorts between DST and TREE, which puts it on row 5.
    EXPECT_TRUE(ScreenCells(console, 5, 63, "NEWDIR       ", static_cast<uint8_t>(st.cfg.LBCsrColor)));
  });
  // A name that is there already is refused with the DOS layer's message.
  console.PressKey(kF7).Type("dst").PressKey(kEnter);
  console.Call([&] { EXPECT_EQ(Row25().substr(0, 15), " Access Denied "); });
  console.PressKey(kEsc).PressKey(kEsc);  // the message, then the prompt
  Run();
}

TEST_F(FileCommands, DeleteFolderNamesWhatGoesAndDefaultsToNo) {
  console.PressKey(kDown);  // TREE
  console.PressKey(kDelete).Call([&] { EXPECT_EQ(Row25().substr(0, 36), " Delete 3 Files In 2 Folders [y/N]? "); });
  // ENTER alone takes the capital N of [y/N], so nothing is deleted.
  console.PressKey(kEnter).Call([&] { EXPECT_TRUE(drive.HostExists("tree/sub/two.txt")); });
  // The list was read again: back to TREE and answer yes.
  console.PressKey(kDown).PressKey(kDelete).Type("y");
  console.Call([&] {
    EXPECT_FALSE(drive.HostExists("tree"));
    // With TREE gone, a.txt moves up from row 6 to row 5.
    EXPECT_TRUE(ScreenText(console, 5, 63, "a        txt "));
  });
  Run();
}

TEST_F(FileCommands, DeleteFolderWithAReadOnlyFileIsRefusedAndSaid) {
  chmod(drive.Host("tree/sub/two.txt").c_str(), 0444);
  console.PressKey(kDown).PressKey(kDelete);
  // The refusal comes in place of the question and names the file that caused it, even though that
  // file lies one folder deeper.
  console.Call([&] { EXPECT_EQ(Row25().substr(0, 40), " Access Denied (two.txt Is Read-Only)   "); });
  console.PressKey(kEsc);
  Run();
  // A file that is not read-only survives too, so the refusal comes before anything in the tree is
  // deleted.
  EXPECT_TRUE(drive.HostExists("tree/one.txt"));
}

TEST_F(FileCommands, CopyAsksBeforeReplacingAndOffersTheLastTarget) {
  console.PressKey(kDown).PressKey(kDown);  // a.txt
  console.PressKey(kF8).Call([&] { EXPECT_EQ(Row25().substr(0, 10), " Copy To: "); });
  console.Type("dst").PressKey(kEnter);
  console.Call([&] { EXPECT_EQ(Row25().substr(0, 22), " Replace a.txt [y/N]? "); });
  console.PressKey(kEnter);  // no
  console.Call([&] { EXPECT_EQ(drive.ReadHostFile("dst/a.txt"), "old a"); });
  // After the declined copy the highlight is on DST again, so two steps are needed to get back to
  // a.txt.
  console.PressKey(kDown).PressKey(kDown).PressKey(kF8);
  console.Call([&] { EXPECT_EQ(Row25().substr(0, 13), " Copy To: dst"); });
  // ENTER accepts the offered target as it stands. The question about replacing needs a typed "y",
  // because ENTER there would mean no.
  console.PressKey(kEnter).Type("y");
  console.Call([&] {
    EXPECT_EQ(drive.ReadHostFile("dst/a.txt"), "new a");
    EXPECT_EQ(drive.ReadHostFile("a.txt"), "new a");
  });
  Run();
  EXPECT_EQ(st.list.CopyTarget, "dst");
}

TEST_F(FileCommands, MoveRenamesAFolderAndMovesTaggedFilesIntoAFolder) {
  console.PressKey(kDown).PressKey(kF9).Call([&] { EXPECT_EQ(Row25().substr(0, 10), " Move To: "); });
  // No entry is called "moved" yet, so the target becomes the folder's new name. Further down the
  // same word names an existing folder, and the tagged file goes into it.
  console.Type("moved").PressKey(kEnter);
  console.Call([&] {
    EXPECT_FALSE(drive.HostExists("tree"));
    EXPECT_EQ(drive.ReadHostFile("moved/sub/three.txt"), "333");
  });
  console.PressKey(kDown).PressKey(kDown).PressKey({' ', 57, 0});  // tag a.txt
  console.PressKey(kF9).Call([&] { EXPECT_EQ(Row25().substr(0, 15), " Move To: moved"); });
  console.PressKey(kEnter);
  console.Call([&] {
    EXPECT_FALSE(drive.HostExists("a.txt"));
    EXPECT_EQ(drive.ReadHostFile("moved/a.txt"), "new a");
  });
  Run();
}

// Letters move the highlight to the next entry that starts with them; a pause starts
// a new name; the same letter again steps on.
// New names keep the case they were typed in, DOS paths and host paths alike; a new
// folder with a long name is highlighted by its alias.
TEST_F(FileCommands, NewNamesKeepTheCaseTheyWereTypedIn) {
  console.PressKey(kF7).Type("Mixed Case").PressKey(kEnter);
  console.Call([&] {
    EXPECT_TRUE(drive.HostExists("Mixed Case"));
    EXPECT_TRUE(ScreenCells(console, 5, 63, "MIX", static_cast<uint8_t>(st.cfg.LBCsrColor))) << console.Screen().Dump();
  });
  // The highlight is on the new folder in row 5, so two steps pass TREE and reach a.txt.
  console.PressKey(kDown).PressKey(kDown).PressKey(kF8).Type("dst\\Copy Of A.txt").PressKey(kEnter);
  console.Call([&] { EXPECT_EQ(drive.ReadHostFile("dst/Copy Of A.txt"), "new a"); });
  // The copy has put the highlight back on DST, and the new folder is an entry too: a.txt is now
  // three steps away.
  console.PressKey(kDown).PressKey(kDown).PressKey(kDown).PressKey(kF9).Type("ReadMe.TXT").PressKey(kEnter);
  console.Call([&] {
    EXPECT_EQ(drive.ReadHostFile("ReadMe.TXT"), "new a");
    EXPECT_FALSE(drive.HostExists("a.txt"));
  });
  Run();
}

TEST_F(FileCommands, TypedLettersFindTheNextEntry) {
  drive.WriteHostFile("tea.txt", "t");
  // Root: DST, TREE, a.txt, tea.txt.
  const uint8_t high = static_cast<uint8_t>(st.cfg.LBCsrColor);
  // From DST on row 4, "t" finds TREE on row 5. "e" typed soon after makes the search "te", which
  // only tea.txt on row 7 matches.
  console.Type("t").Call([&] { EXPECT_TRUE(ScreenCells(console, 5, 63, "TREE         ", high)); });
  console.Type("e").Call([&] { EXPECT_TRUE(ScreenCells(console, 7, 63, "tea      txt ", high)); });
  // After the pause "t" is a new search. It goes on from tea.txt, the last entry, and so wraps
  // round to TREE.
  console.WaitMs(1500).Type("t").Call([&] { EXPECT_TRUE(ScreenCells(console, 5, 63, "TREE         ", high)); });
  console.Type("t").Call([&] { EXPECT_TRUE(ScreenCells(console, 7, 63, "tea      txt ", high)); });
  // No entry starts with "q", and the highlight stays where it was.
  console.WaitMs(1500).Type("q").Call([&] { EXPECT_TRUE(ScreenCells(console, 7, 63, "tea      txt ", high)); });
  // ENTER chooses the file and thereby leaves the list, so no ESC is queued and the list is run
  // directly.
  console.WaitMs(1500).Type("a").PressKey(kEnter);
  dirlist::RunDirectoryList(st);
  EXPECT_EQ(st.file.FileName, "a.txt");
}

TEST(FileCommandTexts, QuestionsAndProgress) {
  EXPECT_EQ(dirlist::DeleteFolderQuestion(12, 3), " Delete 12 Files In 3 Folders [y/N]?");
  EXPECT_EQ(dirlist::DeleteFolderQuestion(1, 1), " Delete 1 File In 1 Folder [y/N]?");
  // The percentage follows the bytes, 1,500,000 of 3,000,000, and not the files, which would give
  // 30%.
  EXPECT_EQ(dirlist::ProgressLine("Copying", 3, 10, 1500000, 3000000),
            " Copying 3 Of 10 Files, 1,500,000 Of 3,000,000 Bytes (50%)  ESC To Stop");
  // With a total of 0 bytes the byte part is left out and the percentage comes from the files: 1
  // of 4 is 25%.
  EXPECT_EQ(dirlist::ProgressLine("Deleting", 1, 4, 0, 0), " Deleting 1 Of 4 Files (25%)  ESC To Stop");
  // Ten thousand files and gigabytes: the percentage stays on the 80 columns, the hint goes.
  EXPECT_EQ(dirlist::ProgressLine("Copying", 5000, 10000, 536870912, 1073741824),
            " Copying 5000 Of 10000 Files, 536,870,912 Of 1,073,741,824 Bytes (50%)");
  EXPECT_EQ(dirlist::ProgressLine("Copying", 5000, 10000, 536870912, 1073741824, 120),
            " Copying 5000 Of 10000 Files, 536,870,912 Of 1,073,741,824 Bytes (50%)  ESC To Stop");
}

}  // namespace
