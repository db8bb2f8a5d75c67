/*
 * Runs the configuration loader on a temporary directory that stands for drive C and on a virtual
 * console, then checks the settings, the files left on the host and the teletype messages. A
 * fixture test first shapes the program directory, often with WriteIni, and then calls Load, which
 * fills the shared record s. Tests that load several times put a fresh record into s before each
 * case. The last test works on host paths directly and needs no fixture.
 */
#include "cfg/load_configuration.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cfg/default_file.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/host_private_dir.h"
#include "platform/dos/leftover_marks.h"
#include "platform/con/virtual_console.h"
#include "support/temp_drive.h"

namespace {

// Binary mode keeps the CR LF pairs, so files are compared byte for byte. A missing golden file
// gives an empty string, which shows up as a mismatch in the test.
std::string Golden(const char* name) {
  std::ifstream f(std::string(DROVER_SOURCE_DIR) + "/src/cfg/tests/golden/" + name, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Gives each test its own console and drive, with an empty PROG directory as the program's home.
// The destructor body runs before the members go, so the console is no longer the active one when
// it is destroyed.
class LoadTest : public ::testing::Test {
 protected:
  LoadTest() {
    con::SetActive(&console);
    drive.MakeHostDir("prog");
  }
  ~LoadTest() override { con::SetActive(nullptr); }

  // The program path is given by hand and no DROVER.EXE is put there; the tests set up just its
  // directory.
  cfg::LoadResult Load(const std::string& commandLine = "") {
    return cfg::LoadConfigurationFor(&s, "DROVER.INI", commandLine, "C:\\PROG\\DROVER.EXE");
  }
  void WriteIni(const std::string& text) { drive.WriteHostFile("prog/DROVER.INI", text); }

  con::VirtualConsole console;
  testing_support::TempDrive drive;
  cfg::Settings s;
};

// A first start in an empty program directory: the default file is written and its values then
// reach the settings in the same run.
TEST_F(LoadTest, WritesTheDefaultFileAndGoesOn) {
  ASSERT_EQ(Load(), cfg::LoadResult::kContinue);
  EXPECT_EQ(drive.ReadHostFile("prog/drover.ini"), Golden("default_colour.ini"));
  EXPECT_EQ(s.ProgramDir, "C:\\PROG\\");
  EXPECT_EQ(s.ConfigPath, "C:\\PROG\\DROVER.INI");
  EXPECT_EQ(s.StartupDir, "C:\\");
  EXPECT_EQ(s.TempDirPath, "C:\\PROG\\");
  // With no usable TempDir setting, the work directories go under the program directory.
  EXPECT_EQ(s.WorkDir1, "C:\\PROG\\)$(\\");
  EXPECT_EQ(s.WorkDir2, "C:\\PROG\\)$(\\)$(\\");
  // The second work directory lies inside the first, so this one check covers both.
  EXPECT_TRUE(drive.HostExists("prog/)$(/)$("));
  EXPECT_EQ(s.MouseSen, 12);
  EXPECT_EQ(s.HMBarColor, 27);
  EXPECT_EQ(s.MousePointerFg, 7);
  EXPECT_EQ(s.MousePointerBg, 4);
  EXPECT_EQ(s.Editor, "c:\\dos\\edit.com");
  EXPECT_EQ(s.PrnSetupDefault, "NOSETUP");
  EXPECT_EQ(s.ARC, "");  // no arc.exe in the current directory
  EXPECT_EQ(s.ViewCols, 78);
  EXPECT_EQ(s.ViewRows, 22);
  EXPECT_EQ(s.HardDriveCount, 1);
  // The count depends on the machine's speed, so no exact value can be expected.
  EXPECT_GT(s.DelayCalibration, 0);
  // A second start with the file and the work directories present.
  cfg::Settings again;
  // The file and directories of the first start must be accepted as they are, with the same paths
  // as the result.
  EXPECT_EQ(cfg::LoadConfigurationFor(&again, "DROVER.INI", "", "C:\\PROG\\DROVER.EXE"),
            cfg::LoadResult::kContinue);
  EXPECT_EQ(again.WorkDir1, s.WorkDir1);
}

// The monochrome file comes from either "/bw" or a console without colour. "/i" ends the start
// once the file is written, before any work directory is made.
TEST_F(LoadTest, SwitchesOfANewFile) {
  struct Case {
    const char* commandLine;
    bool colour;
    cfg::LoadResult result;
    const char* golden;
  } cases[] = {
      {"/i", true, cfg::LoadResult::kEndOk, "default_colour.ini"},
      {"x.txt /BW /i", true, cfg::LoadResult::kEndOk, "default_mono.ini"},
      {"", false, cfg::LoadResult::kContinue, "default_mono.ini"},
  };
  for (const Case& c : cases) {
    // The switches act on a newly written file, so the file of the previous case has to go, and
    // its work directory too, or the check for ")$(" below would find the old one.
    std::filesystem::remove_all(drive.Host("prog"));
    drive.MakeHostDir("prog");
    console.colour = c.colour;
    cfg::Settings fresh;
    s = fresh;
    EXPECT_EQ(Load(c.commandLine), c.result) << c.commandLine;
    EXPECT_EQ(drive.ReadHostFile("prog/drover.ini"), Golden(c.golden)) << c.commandLine;
    EXPECT_EQ(drive.HostExists("prog/)$("), c.result == cfg::LoadResult::kContinue);
  }
  // "/i" does nothing when the file exists.
  EXPECT_EQ(Load("/i"), cfg::LoadResult::kContinue);
}

// TabSpaces falls back to 8 when it is missing, zero, negative or no number, while Shadow simply
// stays 0. This is why the rows expect 8 and 0 for an empty file.
TEST_F(LoadTest, BadFilesGiveDefaultsOrTheFirstMatch) {
  const std::string longLine(10000, 'x');
  std::string seventy;
  for (int i = 1; i <= 69; ++i) seventy += "Pad" + std::to_string(i) + "=1\r\n";
  struct Case {
    std::string text;
    int tabSpaces, shadow;
  } cases[] = {
      {"TabSpaces=3\r\nShadow=2", 3, 2},                          // no final line end
      {"TabSpaces=3", 3, 0},                                      // one line, no line end
      {longLine + "\r\nTabSpaces=3\r\nShadow=2\r\n", 3, 2},       // a line past a block
      {std::string("\0\x01\xff\r\nShadow=\x01\r\nTabSpaces=\xff", 27), 8, 0},  // binary
      {"Shadow=4\r\nShadow=5\r\nTabSpaces=0\r\n", 8, 4},          // duplicate, 0 -> 8
      {"TabSpaces=-2\r\n", 8, 0},
      {seventy + "Shadow=3\r\nTabSpaces=5\r\n", 8, 3},            // line 70 seen, 71 not
      {"", 8, 0},
      {"\r\n\r\n\r\n", 8, 0},
      {"\n\n\nShadow=7\n", 8, 7},                                 // LF alone ends a line too
  };
  for (const Case& c : cases) {
    WriteIni(c.text);
    cfg::Settings fresh;
    // Without a fresh record, a value left by the previous case could pass for a result of this
    // one.
    s = fresh;
    ASSERT_EQ(Load(), cfg::LoadResult::kContinue);
    EXPECT_EQ(s.TabSpaces, c.tabSpaces) << c.text.substr(0, 40);
    EXPECT_EQ(s.Shadow, c.shadow) << c.text.substr(0, 40);
    EXPECT_LE(s.IniLines.size(), 70u);
  }
}

TEST_F(LoadTest, DerivedValuesAndLowerCase) {
  // The drive's root is the current directory here, so ARC.EXE is found and its name kept.
  // NONE.EXE does not exist, and ZIP ends up empty.
  drive.WriteHostFile("arc.exe", "");
  WriteIni("MouseCsrColor=200\r\nEditor=C:\\EDIT.COM  \r\nARC=ARC.EXE\r\nZIP=NONE.EXE\r\n"
           "WorkDir=C:\\WORK\r\nOtherArcExt=ZIP:JAR\r\n");
  ASSERT_EQ(Load(), cfg::LoadResult::kContinue);
  EXPECT_EQ(s.MousePointerFg, 24);
  EXPECT_EQ(s.MousePointerBg, 4);
  EXPECT_EQ(s.Editor, "c:\\edit.com");
  EXPECT_EQ(s.ARC, "arc.exe");
  EXPECT_EQ(s.ZIP, "");
  // WorkDir keeps its case and gains a closing backslash, unlike Editor and ARC, which are
  // lower-cased.
  EXPECT_EQ(s.WorkDir, "C:\\WORK\\");
  EXPECT_EQ(s.WorkDirNoSlash, "C:\\WORK");
  EXPECT_EQ(s.OtherArcExt, "zip:jar");
  // 71 is 4 * 16 + 7 and gives background 4 and foreground 7. 200 is 128 + 4 * 16 + 8: the
  // background is 4 again, and the 128 shows up as 16 more in the foreground, 8 + 16 = 24.
  for (auto [c, fg, bg] : {std::tuple{71, 7, 4}, {200, 24, 4}, {-1, 112, -2}, {0, 0, 0}}) {
    s.MouseCsrColor = static_cast<int16_t>(c);
    cfg::DeriveMousePointerColours(&s);
    EXPECT_EQ(s.MousePointerFg, fg) << c;
    EXPECT_EQ(s.MousePointerBg, bg) << c;
  }
}

// Accepted spellings of one directory all end as the same upper-case DOS path with a single
// backslash. An unusable directory gives the program directory, but one where just the name ")$("
// is taken gives a folder of the user's own inside it.
TEST_F(LoadTest, TempDirFallsBackToTheProgramDirectory) {
  drive.MakeHostDir("tmp");
  drive.WriteHostFile("afile", "x");
  drive.MakeHostDir("ro");
  chmod(drive.Host("ro").c_str(), 0555);
  drive.MakeHostDir("foreign");
  drive.MakeHostDir("foreign/)$(");
  // Only root can hand a directory to another user; others skip that case.
  const bool foreignMade = chown(drive.Host("foreign/)$(").c_str(), 4242, 4242) == 0;
  drive.MakeHostDir("linked");
  // The link leads to a directory that the C:\TMP rows show to be usable, so it is turned down for
  // being a link and not for its target.
  std::filesystem::create_directory_symlink(drive.Host("tmp"), drive.Host("linked/)$("));
  struct Case {
    const char* tempDir;
    const char* want;
  } cases[] = {
      {"C:\\TMP", "C:\\TMP\\"},
      {"c:\\tmp\\", "C:\\TMP\\"},
      {"/tmp", "C:\\TMP\\"},
      {"/tmp/", "C:\\TMP\\"},
      {"C:\\TMP\\\\", "C:\\TMP\\"},
      {"", "C:\\PROG\\"},
      {"C:\\MISSING", "C:\\PROG\\"},
      {"C:\\AFILE", "C:\\PROG\\"},
      {"C:\\RO", "C:\\PROG\\"},
      // The name taken by what this user may not use: the user's own folder beside it.
      {"C:\\FOREIGN", "C:\\FOREIGN\\<user>\\"},  // a work directory another user made
      {"C:\\LINKED", "C:\\LINKED\\<user>\\"},    // a link in place of the work directory
  };
  char user[16];
  // "DU" and the low 24 bits of the user number in hex make eight characters, a full DOS name:
  // user 1000 is 0x3E8 and gives DU0003E8.
  std::snprintf(user, sizeof user, "DU%06X", static_cast<unsigned>(geteuid()) & 0xFFFFFFu);
  for (const Case& c : cases) {
    // If chown failed, the directory still belongs to this user and the case would not test a
    // foreign one.
    if (!foreignMade && std::string(c.tempDir) == "C:\\FOREIGN") continue;
    WriteIni(std::string("TempDir=") + c.tempDir + "\r\n");
    cfg::Settings fresh;
    s = fresh;
    ASSERT_EQ(Load(), cfg::LoadResult::kContinue) << c.tempDir;
    std::string want = c.want;
    if (want.find("<user>") != std::string::npos) want.replace(want.find("<user>"), 6, user);
    EXPECT_EQ(s.TempDirPath, want) << c.tempDir;
    EXPECT_EQ(s.WorkDir1, want + ")$(\\") << c.tempDir;
  }
  struct stat st;
  ASSERT_EQ(stat(drive.Host("tmp/)$(").c_str(), &st), 0);
  // Both levels must be open to their owner alone. The mask takes in the set-id and sticky bits,
  // so these have to be clear as well.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  ASSERT_EQ(stat(drive.Host("tmp/)$(/)$(").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
}

// A run killed with a marked temporary beside a user's file (a compressed file being
// written back, say) left it in a folder nobody lists: the next start, taking over the
// work directory, is led there by the run's log and removes it.
TEST_F(LoadTest, TheNextStartRemovesWhatAKilledRunLeftBesideTheUsersFiles) {
  drive.MakeHostDir("docs");
  drive.WriteHostFile("docs/notes.gz", "the user's file");
  drive.WriteHostFile("docs/~drz0000.tmp", "half written");
  drive.WriteHostFile("docs/~drz0001.tmp", "the user's own file of that name");
  // The killed run needs a process of its own, so that whatever it holds ends with it while its
  // files stay behind.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A failed check in the child would not reach the parent's test result, so the exit status
    // carries it.
    if (Load() != cfg::LoadResult::kContinue) _exit(1);
    static dos::LeftoverMark mark;  // never cleared: the run ends without cleaning up
    mark.Set("C:\\DOCS\\~DRZ0000.TMP", "drz");
    // _exit skips destructors and exit handlers, so nothing gets a chance to tidy up, as in a
    // killed run.
    _exit(0);
  }
  int status = 0;
  // The child must have ended before the parent loads, or its work directory would still belong to
  // a running copy.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Three files were written above; the fourth entry was added by the child's run.
  ASSERT_EQ(std::distance(std::filesystem::directory_iterator(drive.Host("docs")), {}), 4);
  ASSERT_EQ(Load(), cfg::LoadResult::kContinue);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(drive.Host("docs"))) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  // "~drz0001.tmp" fits the same name pattern but was never marked. Its survival shows that the
  // clean-up goes by the record and not by the name.
  EXPECT_EQ(left, (std::vector<std::string>{"notes.gz", "~drz0001.tmp"}));
}

TEST_F(LoadTest, AProgramDirectoryThatCannotBeWrittenEndsWithABell) {
  cfg::Settings t;
  EXPECT_EQ(cfg::LoadConfigurationFor(&t, "DROVER.INI", "", "C:\\NOPE\\DROVER.EXE"),
            cfg::LoadResult::kEndFailed);
  EXPECT_NE(console.teletype.find("\a"), std::string::npos);
  EXPECT_NE(console.teletype.find("C:\\NOPE\\DROVER.INI"), std::string::npos);
  console.teletype.clear();
  // An empty program path names no drive at all. The start must fail without writing a default
  // file into the current directory, which the last check confirms.
  EXPECT_EQ(cfg::LoadConfigurationFor(&t, "DROVER.INI", "", ""), cfg::LoadResult::kEndFailed);
  EXPECT_NE(console.teletype.find("On No DOS Drive\r\n\a"), std::string::npos);
  EXPECT_FALSE(drive.HostExists("drover.ini"));
}

// The message tells the two failures apart: "Cannot Write" when no file was found and the default
// could not be made, "Cannot Read" when a file is there but refuses to open.
TEST_F(LoadTest, AFileThatCannotBeOpenedEndsWithAMessage) {
  drive.MakeHostDir("prog/DROVER.INI");  // found by name, but no file to read
  drive.MakeHostDir("prog2");
  drive.WriteHostFile("prog2/drover.ini", "Shadow=3\r\n");
  cfg::Settings t;
  // A directory of that name is no configuration file: the default cannot be written.
  EXPECT_EQ(Load(), cfg::LoadResult::kEndFailed);
  EXPECT_NE(console.teletype.find("DeskROVER Cannot Write C:\\PROG\\DROVER.INI"), std::string::npos);
  EXPECT_EQ(cfg::LoadConfigurationFor(&t, "DROVER.INI", "", "C:\\PROG2\\DROVER.EXE"),
            cfg::LoadResult::kContinue);
  // The value proves that the lower-case host file was found through the upper-case DOS path.
  EXPECT_EQ(t.Shadow, 3);
  // An unreadable file (where the host refuses it: not as root).
  chmod(drive.Host("prog2/drover.ini").c_str(), 0);
  if (geteuid() != 0) {
    console.teletype.clear();
    EXPECT_EQ(cfg::LoadConfigurationFor(&t, "DROVER.INI", "", "C:\\PROG2\\DROVER.EXE"),
              cfg::LoadResult::kEndFailed);
    EXPECT_NE(console.teletype.find("DeskROVER Cannot Read C:\\PROG2\\DROVER.INI"), std::string::npos);
  }
}

TEST_F(LoadTest, HardDrivesCountUpFromCToTheFirstGap) {
  // This drive set replaces the fixture's for the test and needs its own PROG directory. C and D
  // exist, E is the gap, so F is not counted and the result is 2.
  testing_support::TempDrive d('C', "D=/tmp,F=/tmp");
  d.MakeHostDir("prog");
  cfg::Settings t;
  ASSERT_EQ(cfg::LoadConfigurationFor(&t, "DROVER.INI", "", "C:\\PROG\\DROVER.EXE"),
            cfg::LoadResult::kContinue);
  EXPECT_EQ(t.HardDriveCount, 2);
  // Counting the drives must leave the current one as it was.
  EXPECT_EQ(dos::CurrentDrive(), 'C');
}

TEST(MakePrivateHostDir, OnlyOwnRealDirectoriesInSafeParents) {
  const std::string root = testing_support::MakeTempDir();
  const std::string mine = root + "/mine";
  EXPECT_EQ(dos::MakePrivateHostDir(mine.c_str()), 0);
  EXPECT_EQ(dos::MakePrivateHostDir(mine.c_str()), 0);  // present already
  // The link points to a directory accepted just above, so the refusal is due to the link alone.
  std::filesystem::create_directory_symlink(mine, root + "/link");
  EXPECT_NE(dos::MakePrivateHostDir((root + "/link").c_str()), 0);
  std::ofstream(root + "/file") << "x";
  EXPECT_NE(dos::MakePrivateHostDir((root + "/file").c_str()), 0);
  std::filesystem::create_directory(root + "/open");
  // In such a parent, another user could rename or replace the new directory. The sticky bit set
  // further down limits that to the owners, and the same name is then accepted.
  chmod((root + "/open").c_str(), 0777);  // others may write, no sticky bit
  EXPECT_NE(dos::MakePrivateHostDir((root + "/open/w").c_str()), 0);
  chmod((root + "/open").c_str(), 01777);  // as /tmp
  EXPECT_EQ(dos::MakePrivateHostDir((root + "/open/w").c_str()), 0);
  // No fixture cleans up here. The checks above are EXPECTs, which do not leave the test, so this
  // line is reached even when one fails.
  testing_support::RemoveTree(root);
}

}  // namespace
