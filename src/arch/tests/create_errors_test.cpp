// What CreateArchive and UpdateArchiveMember leave when something goes wrong, and the
// archivers standing in for others (ARCE for ARC, PAK for ZIP).
#include "arch/archive_browser.h"
#include "arch/create_archive.h"
#include "arch/tests/browse_fixture.h"
#include "arch/update_archive.h"
#include "platform/dos/dos_files.h"

namespace archive_test {
namespace {

// Each row breaks one archiver setting and expects CreateArchive to report it on row 25 while
// a.txt stays in place, even with MoveFiles on.
TEST_F(BrowseTest, CreateErrorsShowTheirMessageAndKeepTheFiles) {
  const struct {
    const char* what;
    int key;
    // A pointer to the Settings string this case overrides, so one loop can break ZIP, ARJ, LZH or
    // ARC without a branch for each.
    std::string cfg::Settings::*setting;
    const char* value;
    const char* message;
    const char* left;  // a file that must exist afterwards ("" none)
  } cases[] = {
      {"archiver missing", -64, &cfg::Settings::ZIP, "d:\\none\\pkzip.exe", " Error Archiving (Disk Full Or Bad Archive)", ""},
      {"empty setting", -61, &cfg::Settings::ARJ, "", " Archiver Not Found", ""},
      {"unknown archiver", -62, &cfg::Settings::LZH, "d:\\lharc.exe", " Archiver Not Recognized", ""},
      {"ARCE cannot add", -60, &cfg::Settings::ARC, "d:\\arce.com", " Defined 'Archiver' Not An Archiver", ""},
      {"PAK as ARC: no SFX", -95, &cfg::Settings::ARC, "d:\\pak.exe", " Archiver Does Not Support Self-Extracting Archives", "pack.arc"},
      {"no converter", -99, &cfg::Settings::ZIP, "c:\\pkzip.exe", " Error Creating Self-Extracting Archive (Converter Not Found)", ""},
  };
  // a pkzip.exe without zip2exe.exe beside it
  ASSERT_TRUE(Host(*drive_, "cp '" DROVER_BIN_DIR "/pkzip.exe' ."));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write("a.txt", "alpha\n");
    // The whole record is copied because both the archiver and MoveFiles change below; putting it
    // back at the end keeps one case from leaking into the next.
    const cfg::Settings saved = st_.cfg;
    st_.cfg.*c.setting = c.value;
    st_.cfg.MoveFiles = 1;
    std::string msg;
    // Queued before the call, since CreateArchive takes its keys from this console: the callback
    // copies row 25 while the message is up, then ESC answers it.
    console_.Call([&] { msg = console_.TextAt(25, 1, 80); }).PressKey(kEsc);
    CreateArchive(st_.cfg, "pack", "", {"a.txt"}, c.key);
    // TextAt returns all 80 columns, so only the leading part as long as the message is compared.
    EXPECT_EQ(msg.substr(0, std::string(c.message).size()), c.message);
    EXPECT_TRUE(Exists("a.txt"));  // MoveFiles is not applied after an error
    // An empty string starts with its terminator, so this is skipped for it. Only the PAK as ARC
    // case names a file: pack.arc is made and stays, though the self-extracting step is refused.
    if (*c.left) {
      EXPECT_TRUE(Exists(c.left));
    }
    EXPECT_FALSE(Exists("pack.exe"));
    st_.cfg = saved;
    // Without this, the pack.arc left by one case would still be there when the next one creates
    // its archive.
    Host(*drive_, "rm -f pack.*");
  }
}

// Both the archive and the added file lack write permission, so the add has to get past the first
// and the move past the second.
TEST_F(BrowseTest, ReadOnlyArchiveTakesMoreFilesAndMoveFilesRemovesThem) {
  Write("a.txt", "alpha\n");
  Write("b.txt", "bravo\n");
  // a.txt is deleted from the drive once it is zipped, so finding it in the later listing shows
  // that the old member survived the add.
  ASSERT_TRUE(Host(*drive_, "zip -q pack.zip a.txt && rm a.txt && chmod a-w pack.zip b.txt"));
  st_.cfg.MoveFiles = 1;
  CreateArchive(st_.cfg, "pack.zip", "", {"b.txt"}, -64);
  EXPECT_FALSE(Exists("b.txt"));
  const std::string listing = HostOutput(*drive_, "unzip -l pack.zip");
  EXPECT_NE(listing.find("a.txt"), std::string::npos);
  EXPECT_NE(listing.find("b.txt"), std::string::npos);
}

// Calls the overload that takes the settings, archive path, type and member name directly, so no
// browser session is needed.
TEST_F(BrowseTest, FailedUpdateKeepsTheArchiveAndItsAttributes) {
  Write("a.txt", "alpha\n");
  ASSERT_TRUE(Host(*drive_, "zip -q d.zip a.txt"));
  const std::string before = Read("d.zip");
  Write(")$(/a.txt", "changed\n");
  // Set before the update so that the check at the end can tell whether the attribute is still
  // there after a failure.
  dos::SetAttributes("C:\\D.ZIP", dos::kAttrReadOnly);
  st_.cfg.ZIP = "d:\\none\\pkzip.exe";
  std::string msg;
  console_.Call([&] { msg = console_.TextAt(25, 1, 51); }).PressKey(kEsc);
  arch::UpdateArchiveMember(st_.cfg, "C:\\D.ZIP", "zip", "a.txt");
  EXPECT_EQ(msg, " Error Updating Archive (Disk Full Or Bad Archive) ");
  uint8_t attr = 0;
  // Asserted rather than expected, because attr holds a real value only when the call returns 0.
  ASSERT_EQ(dos::GetAttributes("C:\\D.ZIP", &attr), 0);
  EXPECT_TRUE(attr & dos::kAttrReadOnly);
  EXPECT_EQ(Read("d.zip"), before);
}

// ARCE can list and extract but its delete is refused, and the list must stay usable after that
// message.
TEST_F(BrowseTest, ArceListsAndExtractsButDoesNotDeleteAndPakServesZip) {
  Write("a.txt", "alpha\n");
  Write("b.txt", "bravo\n");
  ASSERT_TRUE(Host(*drive_, "'" DROVER_BIN_DIR "/arc.exe' a d.arc a.txt b.txt && zip -q z.zip a.txt b.txt"));
  st_.cfg.ARC = "d:\\arce.com";
  Open("d.arc");
  std::string rows, msg;
  // Row 1 of the list is the header entry, so the two members are on rows 2 and 3.
  console_.Call([&] { rows = ListRow(2) + ListRow(3); })
      .PressKey(kDown).PressKey(kDelete).Type("y").Call([&] { msg = console_.TextAt(25, 1, 36); }).PressKey(kEsc)
      .PressKey(kDown).PressKey(kDown).PressKey(kEnter);  // the list was read again: first entry current
  arch::BrowseArchive(st_);
  EXPECT_EQ(rows, "a        txt b        txt ");
  EXPECT_EQ(msg, " Defined 'Archiver' Not An Archiver ");
  EXPECT_EQ(st_.file.FileName, "b.txt");
  EXPECT_EQ(Read(")$(/b.txt"), "bravo\n");
  // The last call returned with a member retrieved, so the browser is called again just to take
  // ESC and close d.arc. The level must be -27 before another archive is opened.
  console_.PressKey(kEsc);
  arch::BrowseArchive(st_);
  ASSERT_EQ(st_.archive.ArchiveLevel, -27);

  st_.cfg.ZIP = "d:\\pak.exe";
  Open("z.zip");
  // One step down from the header reaches a.txt, and ENTER retrieves it through PAK.
  console_.Call([&] { rows = ListRow(2) + ListRow(3); }).PressKey(kDown).PressKey(kEnter);
  arch::BrowseArchive(st_);
  EXPECT_EQ(rows, "a        txt b        txt ");
  EXPECT_EQ(Read(")$(/a.txt"), "alpha\n");
}

}  // namespace
}  // namespace archive_test
