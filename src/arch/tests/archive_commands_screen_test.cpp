// The commands of the archive list over real archives, and what bad input leaves.
#include "arch/archive_browser.h"
#include "arch/tests/browse_fixture.h"
#include "arch/update_archive.h"
#include "platform/dos/dos_drives.h"
#include "ui/screen.h"

namespace archive_test {
namespace {

// Messages and prompts come up on row 25. The text keeps its trailing blanks, so the tests cut it
// to the length they compare.
std::string Row25(const con::VirtualConsole& c) { return c.TextAt(25, 1, 80); }

// Keys and callbacks are queued first and BrowseArchive then works through them; a callback runs
// at its place in the queue, while the screen still shows what it reads. The first call returns
// once the text member is retrieved, and the second goes on from the same st_ at level 2.
TEST_F(BrowseTest, ZipInsideZipOpensLevelTwoAndEscBringsTheFirstBack) {
  Write("in.txt", "inner text\n");
  ASSERT_TRUE(Host(*drive_, "zip -q inner.zip in.txt && zip -q outer.zip inner.zip && rm inner.zip"));
  Open("outer.zip");
  std::string level2Row2, path;
  console_.PressKey(kDown).PressKey(kEnter)
      .Call([&] { level2Row2 = ListRow(2); path = console_.TextAt(24, 1, 30); })
      .PressKey(kDown).PressKey(kEnter);
  arch::BrowseArchive(st_);
  // An entry fills 13 columns: the name padded to 8, a blank, the extension padded to 3, a blank.
  EXPECT_EQ(level2Row2, "in       txt ");
  EXPECT_EQ(path, " C:\\OUTER.ZIP\\INNER.ZIP       ");
  ASSERT_EQ(st_.archive.ArchiveLevel, 2);
  EXPECT_EQ(Read(")$(/in.txt"), "inner text\n");
  EXPECT_TRUE(Exists(")$(/)$(/1"));  // the outer listing, parked
  // ESC at level 2: the outer list with its listing file back
  std::string outerRow2;
  console_.PressKey(kEsc).Call([&] { outerRow2 = ListRow(2); }).PressKey(kEsc);
  arch::BrowseArchive(st_);
  EXPECT_EQ(outerRow2, "inner    zip ");
  // -27 is what ArchiveLevel holds once the browser has closed. The retrieved inner.zip and the
  // parked listing must be gone by then, while the outer archive's own listing file remains.
  EXPECT_EQ(st_.archive.ArchiveLevel, -27);
  EXPECT_FALSE(Exists(")$(/inner.zip"));
  EXPECT_FALSE(Exists(")$(/)$(/1"));
  EXPECT_TRUE(Exists(")$(/)$(/zipinfo"));
  EXPECT_EQ(dos::CurrentDir(), "\\");
}

// The cursor starts on the header, so ENTER without DOWN picks it. The view then gets ZIPINFO from
// the nested )$( directory, which ExtractedToSecond marks, and the level is 1 as for a retrieved
// member.
TEST_F(BrowseTest, HeaderEntryShowsTheListingItself) {
  Write("a.txt", "a\n");
  ASSERT_TRUE(Host(*drive_, "zip -q d.zip a.txt"));
  Open("d.zip");
  console_.PressKey(kEnter);
  arch::BrowseArchive(st_);
  EXPECT_EQ(st_.archive.ArchiveLevel, 1);
  EXPECT_TRUE(st_.archive.ExtractedToSecond);
  EXPECT_EQ(st_.file.FileName, "ZIPINFO");
  EXPECT_NE(Read(")$(/)$(/zipinfo").find(" ------  ------  "), std::string::npos);
}

TEST_F(BrowseTest, CtrlEnterAndCtrlUExtractTaggedMembers) {
  Write("a.txt", "a\n");
  Write("b.txt", "bb\n");
  Write("c.txt", "ccc\n");
  ASSERT_TRUE(Host(*drive_, "zip -q d.zip a.txt b.txt c.txt && rm a.txt b.txt c.txt"));
  drive_->MakeHostDir("here");
  Open("d.zip");
  // CTRL+ENTER on the header: the first member into the extract directory (WorkDir)
  console_.PressKey(kCtrlEnter)
      // CTRL+U into C:\HERE with b and c tagged
      .PressKey(kDown).PressKey(kDown).PressKey(kSpace).PressKey(kDown).PressKey(kSpace)
      .PressCtrl('U').PressKey({0, 46, 0}).Type("c:\\here\\").PressKey(kEnter)
      // the next CTRL+ENTER goes to the same place
      .PressKey({0, 72, 0}).PressKey(kCtrlEnter)
      .PressKey(kEsc);
  arch::BrowseArchive(st_);
  EXPECT_EQ(Read("out/a.txt"), "a\n");
  EXPECT_EQ(Read("here/b.txt"), "bb\n");
  EXPECT_EQ(Read("here/c.txt"), "ccc\n");
  EXPECT_EQ(st_.archive.ExtractDir, "c:\\here");
}

// Three answers are tried: n leaves both members, y removes a.txt, and a bare ENTER takes the
// default Y for b.txt. With its last member gone the archive file is deleted too, and no ESC is
// queued because the browser has to close by itself.
TEST_F(BrowseTest, DeleteAsksRemovesAndTheLastMemberClosesTheBrowser) {
  Write("a.txt", "a\n");
  Write("b.txt", "bb\n");
  ASSERT_TRUE(Host(*drive_, "zip -q d.zip a.txt b.txt"));
  Open("d.zip");
  std::string prompt, rowsAfter;
  console_.PressKey(kDown).PressKey(kDelete).Call([&] { prompt = Row25(console_).substr(0, 14); })
      .Type("n")
      .PressKey(kDelete).Type("y").Call([&] { rowsAfter = ListRow(2) + ListRow(3); })
      .PressKey(kDown).PressKey(kDelete).PressKey(kEnter);
  arch::BrowseArchive(st_);
  EXPECT_EQ(prompt, " Delete [Y/n]?");
  EXPECT_EQ(rowsAfter, "b        txt              ");
  EXPECT_EQ(st_.archive.ArchiveLevel, -27);
  EXPECT_FALSE(Exists("d.zip"));
  EXPECT_EQ(st_.archive.ArchivePathTail, "");
}

// The edit is made by overwriting the retrieved copy in )$(. UpdateArchiveMember(st_) gets the
// archive and the member from the state the browser left, so it has to follow a browse that ended
// on a retrieved member.
TEST_F(BrowseTest, EditedMemberGoesBackIntoItsArchive) {
  Write("a.txt", "old\n");
  ASSERT_TRUE(Host(*drive_, "zip -q d.zip a.txt && rm a.txt"));
  Open("d.zip");
  console_.PressKey(kDown).PressKey(kEnter);
  arch::BrowseArchive(st_);
  ASSERT_EQ(st_.file.FileName, "a.txt");
  Write(")$(/a.txt", "new text\n");
  arch::UpdateArchiveMember(st_);
  EXPECT_EQ(HostOutput(*drive_, "unzip -p d.zip a.txt"), "new text\n");
  // an archive through OtherArcExt is not updated
  std::string msg;
  console_.Call([&] { msg = Row25(console_).substr(0, 19); }).PressKey(kEsc);
  arch::UpdateArchiveMember(st_.cfg, st_.file.ChosenPath, "sdn", "a.txt");
  EXPECT_EQ(msg, " Archiver Not Found");
}

// If a name reached a shell unquoted, $(touch x) would create a file x and > would redirect
// output.
TEST_F(BrowseTest, MemberNamesWithBlanksAndShellCharactersStayNames) {
  // host names the listing shows as 8.3 aliases; retrieving one runs nothing else
  Write("a b;$(touch x)&.txt", "odd\n");
  Write("q>r.txt", "odd2\n");
  ASSERT_TRUE(Host(*drive_, "zip -q d.zip 'a b;$(touch x)&.txt' 'q>r.txt' && rm 'a b;$(touch x)&.txt' 'q>r.txt'"));
  Open("d.zip");
  std::string names;
  console_.Call([&] { names = ListRow(2) + "|" + ListRow(3); }).PressKey(kDown).PressKey(kEnter);
  arch::BrowseArchive(st_);
  ASSERT_EQ(st_.archive.ArchiveLevel, 1) << names;
  EXPECT_EQ(Read(")$(/" + st_.file.FileName), "odd\n") << names;
  EXPECT_FALSE(Exists("x"));
  EXPECT_FALSE(Exists(")$(/x"));
  // an archive whose name looks like an option is still the archive
  console_.PressKey(kEsc);
  arch::BrowseArchive(st_);
  ASSERT_EQ(st_.archive.ArchiveLevel, -27);
  Write("a.txt", "plain\n");
  // Without ./ the host's zip would read -rf.zip as options.
  ASSERT_TRUE(Host(*drive_, "zip -q ./-rf.zip a.txt"));
  Open("-rf.zip");
  console_.PressKey(kDown).PressKey(kEnter);
  arch::BrowseArchive(st_);
  EXPECT_EQ(st_.archive.ArchiveLevel, 1);
  EXPECT_EQ(Read(")$(/a.txt"), "plain\n");
}

struct BadCase {
  const char* name;
  // A pointer to member, so a row names the setting it replaces and the loop assigns it through
  // st_.cfg.*c.setting.
  std::string cfg::Settings::*setting;
  const char* value;
  const char* message;  // row 25, "" when none is expected
  // ArchiveLevel after a refused opening: 0, unlike the -27 left by closing an opened list.
  int level;
};

TEST_F(BrowseTest, MissingOrUnknownArchiversAndOrdinaryPrograms) {
  Write("a.txt", "a\n");
  ASSERT_TRUE(Host(*drive_, "zip -q d.zip a.txt && cp /bin/true prog.exe && cp d.zip e.zip"));
  // An empty ZIP setting and one whose program is not accepted for zip give different messages.
  // The ordinary program must be passed over without a word, which its empty message stands for.
  const BadCase cases[] = {
      {"d.zip", &cfg::Settings::ZIP, "", " Archiver Not Found", 0},
      {"d.zip", &cfg::Settings::ZIP, "d:\\zip.exe", " Archiver Not Recognized", 0},
      {"prog.exe", &cfg::Settings::ZIP, "d:\\pkzip.exe", "", 0},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.value);
    cfg::Settings saved = st_.cfg;
    st_.cfg.*c.setting = c.value;
    Open(c.name);
    std::string msg;
    // The callback and ESC are queued only when a message is due. Without one, BrowseArchive has
    // to return without a key, and leftover keys would be taken by the next call.
    if (*c.message) console_.Call([&] { msg = Row25(console_); }).PressKey(kEsc);
    arch::BrowseArchive(st_);
    EXPECT_EQ(st_.archive.ArchiveLevel, c.level);
    if (*c.message) {
      EXPECT_EQ(msg.substr(0, std::string(c.message).size()), c.message);
    }
    st_.cfg = saved;
  }
  // an archiver that does not exist lists nothing: the header alone, retrieval fails
  st_.cfg.ZIP = "d:\\nothere\\pkzip.exe";
  Open("e.zip");
  std::string rows, msg;
  console_.Call([&] { rows = ListRow(1) + ListRow(2); }).PressKey(kEsc);
  arch::BrowseArchive(st_);
  // The name pkzip.exe is still recognized, so the list opens with its header and a blank second
  // row; that is why ESC then leaves -27 and not 0.
  EXPECT_EQ(rows, "ZIPINFO                   ");
  EXPECT_EQ(st_.archive.ArchiveLevel, -27);
}

// The archive disappears after the list is up, and the retrieval finds it missing. The single ESC
// answers the message; the browser then closes without a second one.
TEST_F(BrowseTest, ArchiveDeletedWhileBrowsedClosesWithAMessage) {
  Write("a.txt", "a\n");
  ASSERT_TRUE(Host(*drive_, "zip -q d.zip a.txt"));
  Open("d.zip");
  std::string msg;
  console_.Call([&] { Host(*drive_, "rm d.zip"); })
      .PressKey(kDown).PressKey(kEnter)
      .Call([&] { msg = Row25(console_).substr(0, 15); })
      .PressKey(kEsc);
  arch::BrowseArchive(st_);
  EXPECT_EQ(msg, " File Not Found");
  EXPECT_EQ(st_.archive.ArchiveLevel, -27);
}

}  // namespace
}  // namespace archive_test

namespace archive_test {
namespace {

// A member that comes out with no bytes is treated as a failed extraction, so an intact archive
// holding an empty file gives this message too. The cursor stays on e.txt: after ESC, one DOWN
// reaches f.txt.
TEST_F(BrowseTest, EmptyMemberIsReportedAndTheListStays) {
  Write("e.txt", "");
  Write("f.txt", "f\n");
  ASSERT_TRUE(Host(*drive_, "zip -q d.zip e.txt f.txt"));
  Open("d.zip");
  std::string msg;
  console_.PressKey(kDown).PressKey(kEnter).Call([&] { msg = Row25(console_).substr(0, 44); })
      .PressKey(kEsc).PressKey(kDown).PressKey(kEnter);
  arch::BrowseArchive(st_);
  EXPECT_EQ(msg, " Error Extracting (Disk Full Or Bad Archive)");
  EXPECT_EQ(st_.archive.ArchiveLevel, 1);
  EXPECT_EQ(st_.file.FileName, "f.txt");
}

}  // namespace
}  // namespace archive_test

namespace archive_test {
namespace {

TEST_F(BrowseTest, FiveLevelsDeepTheSixthArchiveIsShownAsAFile) {
  Write("t.txt", "deep\n");
  // z6.zip holds t.txt, and each round wraps the archive before it: z5.zip holds z6.zip, and so on
  // down to z1.zip, which holds z2.zip.
  ASSERT_TRUE(Host(*drive_, "zip -q z6.zip t.txt && for i in 5 4 3 2 1; do zip -q z$i.zip z$((i + 1)).zip; done"));
  Open("z1.zip");
  // Rounds 1 to 4 open z2.zip to z5.zip as levels 2 to 5; round 5 picks z6.zip, which is retrieved
  // as a file and leaves the level at 5.
  for (int i = 0; i < 5; ++i) console_.PressKey(kDown).PressKey(kEnter);
  arch::BrowseArchive(st_);
  EXPECT_EQ(st_.archive.ArchiveLevel, 5);
  EXPECT_EQ(st_.file.FileName, "z6.zip");
  EXPECT_EQ(st_.archive.ArchivePathTail, "\\z1.zip\\z2.zip\\z3.zip\\z4.zip\\z5.zip");
  for (int level = 1; level <= 4; ++level) EXPECT_TRUE(Exists(")$(/)$(/" + std::to_string(level))) << level;
  // back from the view, then out level by level
  std::string paths[5];
  // i is captured by value, since the callbacks run inside BrowseArchive after the loop has ended.
  // paths[0] is read at level 5, and paths[4] at level 1 after four ESCs; the fifth ESC closes the
  // browser.
  for (int i = 0; i < 5; ++i) console_.Call([&, i] { paths[i] = console_.TextAt(24, 1, 40); }).PressKey(kEsc);
  arch::BrowseArchive(st_);
  EXPECT_EQ(st_.archive.ArchiveLevel, -27);
  EXPECT_EQ(paths[4], ui::PadRight(" C:\\Z1.ZIP", 40));
  EXPECT_EQ(paths[0], ui::PadRight(" C:\\Z1.ZIP\\Z2.ZIP\\Z3.ZIP\\Z4.ZIP\\Z5.ZIP", 40));
  for (int level = 1; level <= 4; ++level) EXPECT_FALSE(Exists(")$(/)$(/" + std::to_string(level))) << level;
  EXPECT_FALSE(Exists(")$(/z2.zip"));
  EXPECT_EQ(dos::CurrentDir(), "\\");
}

// Extraction writes each member under its own name, as its archiver does; only a name
// an earlier member took comes out under its short name, and the program says so.
TEST_F(BrowseTest, ExtractWritesOwnNamesAndSaysWhenOneCannotHaveIt) {
  drive_->MakeHostDir("ztree");
  drive_->MakeHostDir("ztree/sub");
  drive_->MakeHostDir("ztree/other");
  Write("ztree/sub/two.txt", "two\n");
  Write("ztree/sub/same.txt", "first\n");
  Write("ztree/other/same.txt", "second\n");
  Write("ztree/A long name, here.text", "long\n");
  ASSERT_TRUE(Host(*drive_, "zip -qr d.zip ztree && rm -r ztree"));
  Open("d.zip");
  std::string said;
  console_.PressKey({32, 57, con::kCtrl}).PressKey(kCtrlEnter)
      .Call([&] { said = console_.TextAt(25, 1, 62); }).PressKey(kEsc).PressKey(kEsc);
  arch::BrowseArchive(st_);
  EXPECT_EQ(said, " Extracted Under A Short Name (Own Name Taken Or Impossible)  ");
  EXPECT_EQ(Read("out/two.txt"), "two\n");
  EXPECT_EQ(Read("out/A long name, here.text"), "long\n");
  const std::string first = Read("out/same.txt");
  // Which same.txt comes first depends on the order in the archive, so either text is accepted
  // under the plain name; the other file must show up with same~ in its name.
  EXPECT_TRUE(first == "first\n" || first == "second\n") << first;
  const std::string listing = HostOutput(*drive_, "ls out");
  EXPECT_EQ(listing.find("two~"), std::string::npos) << listing;
  EXPECT_NE(listing.find("same~"), std::string::npos) << listing;
  // One member on its own: its own name, and nothing said.
  drive_->MakeHostDir("one");
  // With the directory and its flag set beforehand, CTRL+ENTER extracts there without asking.
  st_.archive.ExtractDir = "C:\\ONE";
  st_.archive.ExtractDirSet = true;
  std::string row;
  console_.PressKey(kDown).PressKey(kCtrlEnter).Call([&] { row = console_.TextAt(25, 1, 20); }).PressKey(kEsc);
  arch::BrowseArchive(st_);
  EXPECT_EQ(row.find("Short Name"), std::string::npos) << row;
  EXPECT_EQ(HostOutput(*drive_, "ls one").find("~"), std::string::npos) << HostOutput(*drive_, "ls one");
}

// CTRL+Y: extraction with folders, beside the flat one: the work directory asked, each
// member under its stored path below it; a kind whose archiver cannot says so.
TEST_F(BrowseTest, CtrlYExtractsWithTheMembersFolders) {
  drive_->MakeHostDir("ztree");
  drive_->MakeHostDir("ztree/sub");
  Write("ztree/sub/two.txt", "two\n");
  Write("ztree/one.txt", "one\n");
  Write("top.txt", "top\n");
  ASSERT_TRUE(Host(*drive_, "zip -qr d.zip ztree top.txt && rm -r ztree top.txt"));
  drive_->MakeHostDir("here");
  Open("d.zip");
  std::string prompt;
  console_.PressKey({32, 57, con::kCtrl}).PressCtrl('Y').Call([&] { prompt = console_.TextAt(25, 1, 16); })
      .PressKey({0, 46, 0}).Type("c:\\here\\").PressKey(kEnter).PressKey(kEsc);
  arch::BrowseArchive(st_);
  EXPECT_EQ(prompt, " Work Directory:");
  // The stored path is rebuilt below the typed directory: ztree/sub/two.txt lands in
  // here/ztree/sub, where a flat extraction would put two.txt straight into here.
  EXPECT_EQ(Read("here/ztree/sub/two.txt"), "two\n");
  EXPECT_EQ(Read("here/ztree/one.txt"), "one\n");
  EXPECT_EQ(Read("here/top.txt"), "top\n");
  // An ARJ archive: its archiver here extracts flat only.
  Write("a.txt", "a\n");
  ASSERT_TRUE(Host(*drive_, "arj a -i d.arj a.txt"));
  Open("d.arj");
  std::string said;
  console_.PressKey(kDown).PressCtrl('Y').Call([&] { said = console_.TextAt(25, 1, 36); }).PressKey(kEsc).PressKey(kEsc);
  arch::BrowseArchive(st_);
  EXPECT_EQ(said, " Not Supported For This Archive Type");
}

}  // namespace
}  // namespace archive_test
