/*
 * Runs real child programs through RunExternal on a temporary drive and a virtual console, then
 * checks the files they leave and the state of the screen, cursor and pointer. The fixture sets
 * the environment, the settings and the active console before each test, and TearDown takes the
 * environment and console back. The response file test at the end needs no interpreter and stands
 * outside the fixture.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "platform/con/console.h"
#include "platform/dos/dos_drives.h"
#include "platform/con/virtual_console.h"
#include "run/response_list.h"
#include "run/run_external.h"
#include "support/temp_drive.h"
#include "ui/screen.h"

namespace {

class RunExternalTest : public testing::Test {
 protected:
  void SetUp() override {
    drive_ = std::make_unique<testing_support::TempDrive>('C');
    // The interpreter is a child: it must see the same drive map.
    setenv("DROVER_DRIVES", ("C=" + drive_->Root()).c_str(), 1);
    setenv("COMSPEC", (std::string(DROVER_BIN_DIR) + "/command.com").c_str(), 1);
    // Folder names made of characters that a Unix shell treats specially: the batch file's path
    // must reach the interpreter unharmed.
    drive_->MakeHostDir(")$(");
    drive_->MakeHostDir(")$(/)$(");
    s_.ProgramDir = "C:\\";
    s_.WorkDir2 = "C:\\)$(\\)$(\\";
    s_.HMBarColor = 27;
    s_.MouseCsrColor = 71;
    con::SetActive(&console_);
    if (access((std::string(DROVER_BIN_DIR) + "/command.com").c_str(), X_OK) != 0)
      GTEST_SKIP() << "command.com not built";
    // Each row gets its own letter and colour, so a row restored wrongly or in the wrong place
    // shows up in the comparison.
    for (int r = 1; r <= 25; ++r) ui::PutText(std::string(80, static_cast<char>('A' + r)), r, 1, r);
  }
  void TearDown() override {
    // The console is a member of the fixture, so it must stop being the active one before it is
    // destroyed.
    con::SetActive(nullptr);
    unsetenv("DROVER_DRIVES");
    unsetenv("COMSPEC");
  }
  ui::ScreenBuffer Screen() {
    ui::ScreenBuffer b;
    ui::SaveRect(1, 1, 25, 80, &b);
    return b;
  }
  std::unique_ptr<testing_support::TempDrive> drive_;
  run::Setup s_;
  con::VirtualConsole console_;
};

TEST_F(RunExternalTest, RunsThroughTheBatchFileAndPutsEverythingBack) {
  ui::ScreenBuffer before = Screen();
  int pointer = console_.PointerVisible();
  for (int mode : {run::kRunModeQuiet, run::kRunModeInteractive}) {
    // A Unix shell would expand or split at $x, ; & and the backquotes; the output file must hold
    // them as plain text.
    std::string line = "echo mode " + std::to_string(mode) + " $x;&`y` >>C:\\out.txt";
    EXPECT_EQ(run::RunExternal(s_, line, mode, ""), 0);
    EXPECT_EQ(drive_->ReadHostFile(")$(/)$(/cl.bat"), "@Echo off\r\n" + line + "\r\n");
    EXPECT_EQ(Screen(), before);
    EXPECT_FALSE(console_.CursorVisible());
    EXPECT_EQ(console_.PointerVisible(), pointer);
  }
  // Both runs append, and quiet mode (2) comes first in the loop, hence this order.
  EXPECT_EQ(drive_->ReadHostFile("out.txt"), "mode 2 $x;&`y`\r\nmode 1 $x;&`y`\r\n");
  EXPECT_EQ(console_.suspendCount, 2);
  EXPECT_EQ(console_.resumeCount, 2);
}

TEST_F(RunExternalTest, OneHundredTwentyEightRunsOneMoreOverflows) {
  std::string cmd = "echo x >C:\\len.txt ";
  // cmd has 19 characters, so 109 of 'y' fill the line to exactly 128, the longest that passes for
  // any program.
  std::string at128 = cmd + std::string(128 - cmd.size(), 'y');
  EXPECT_EQ(run::RunExternal(s_, at128, run::kRunModeQuiet, ""), 0);
  EXPECT_TRUE(drive_->HostExists("len.txt"));
  std::string seen;
  // Queued before the call: the callback copies row 25 while the message is up, then Esc dismisses
  // it.
  console_.Call([&] { seen = console_.TextAt(25, 1, 80); }).PressKey({27, 1});
  EXPECT_EQ(run::RunExternal(s_, at128 + "z", run::kRunModeQuiet, ""), -144);
  EXPECT_EQ(seen.substr(0, 22), " Command Line Overflow");
  // The batch file is still the one from the 128-character run.
  EXPECT_EQ(drive_->ReadHostFile(")$(/)$(/cl.bat").find('z'), std::string::npos);  // nothing ran
}

// The project's own programs, run by its own interpreter, take longer lines: a long
// host folder name in a path must not stop them.
TEST_F(RunExternalTest, OwnProgramsTakeLinesBeyondOneHundredTwentyEight) {
  const std::string bin = DROVER_BIN_DIR;
  // The child reads the drive map from the environment, while this process needs SetDriveMap; both
  // must know D:.
  setenv("DROVER_DRIVES", ("C=" + drive_->Root() + ",D=" + bin).c_str(), 1);
  dos::SetDriveMap("C=" + drive_->Root() + ",D=" + bin, drive_->Root());
  // With the program directory on D:, the interpreter and the line's first word share its host
  // folder, which raises the limit to 4,096.
  s_.ProgramDir = "D:\\";
  const std::string line = "d:\\command.com /c echo " + std::string(150, 'y') + " >C:\\long.txt";
  ASSERT_GT(line.size(), 128u);
  EXPECT_EQ(run::RunExternal(s_, line, run::kRunModeQuiet, ""), 0);
  EXPECT_TRUE(drive_->HostExists("long.txt"));
  // Another program (here a command of the interpreter) keeps the limit.
  console_.PressKey({27, 1});
  // The first word, "echo", does not lead to the program directory, so 128 applies.
  EXPECT_EQ(run::RunExternal(s_, "echo " + std::string(150, 'y') + " >C:\\other.txt", run::kRunModeQuiet, ""), -144);
  EXPECT_FALSE(drive_->HostExists("other.txt"));
}

TEST_F(RunExternalTest, InteractiveShellShowsTheNoteFirst) {
  setenv("SHELL", "/bin/true", 1);
  ui::ScreenBuffer before = Screen();
  EXPECT_EQ(run::RunExternal(s_, "", run::kRunModeInteractive, "Type EXIT to return to DeskROVER."), 0);
  // The clear-screen sequence comes before the note, so the note is not wiped.
  EXPECT_EQ(console_.teletype, "\x1b[H\x1b[2J\r\nType EXIT to return to DeskROVER.\r\n");
  EXPECT_EQ(Screen(), before);
}

TEST(WriteResponseFile, LinesWithPrefixAndWriteFailure) {
  testing_support::TempDrive drive('C');
  EXPECT_EQ(run::WriteResponseFile("C:\\rsp", "C:\\T\\", {"a.txt", "b.zip"}), 0);
  EXPECT_EQ(drive.ReadHostFile("rsp"), "C:\\T\\a.txt\r\nC:\\T\\b.zip\r\n");
  // An empty list still replaces the earlier file, leaving it with no lines.
  EXPECT_EQ(run::WriteResponseFile("C:\\rsp", "", {}), 0);
  EXPECT_EQ(drive.ReadHostFile("rsp"), "");
  // The missing directory makes the create fail.
  EXPECT_EQ(run::WriteResponseFile("C:\\NODIR\\rsp", "", {"x"}), -142);
}

}  // namespace
