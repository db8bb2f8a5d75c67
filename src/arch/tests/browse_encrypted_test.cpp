// Encrypted members in the archive list: the password asked on row 25 (stars), a wrong
// one said and asked again, the right one remembered for the archive, ESC giving up,
// and a kind that cannot decrypt naming the reason.
#include "arch/archive_browser.h"
#include "arch/update_archive.h"
#include "arch/tests/browse_fixture.h"

namespace archive_test {
namespace {

const con::Key kCtrlU{21, 22, con::kCtrl};

TEST_F(BrowseTest, PasswordAskedOnceRetriedAfterAWrongOneAndRemembered) {
  Write("plain.txt", "open\n");
  Write("secret.txt", "hidden words\n");
  ASSERT_TRUE(Host(*drive_, "zip -q data.zip plain.txt && zip -q -P 'pass word' data.zip secret.txt"));
  Open("data.zip");
  std::vector<std::string> rows;
  const auto row25 = [&] { rows.push_back(console_.TextAt(25, 1, 30)); };
  // The plain member never asks; the encrypted one does.
  console_.PressKey(kDown).PressKey(kCtrlEnter).PressKey(kDown).PressKey(kEnter)
      .Call(row25).Type("wrong").Call(row25).PressKey(kEnter)
      .Call(row25).PressKey(kEsc)
      .Call(row25).Type("pass word").PressKey(kEnter);
  arch::BrowseArchive(st_);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], " Password:                    ");
  EXPECT_EQ(rows[1], " Password: *****              ");
  EXPECT_EQ(rows[2], " Wrong Password (Or Bad Archiv");
  EXPECT_EQ(rows[3], rows[0]);
  EXPECT_EQ(Read("out/plain.txt"), "open\n");
  ASSERT_EQ(st_.archive.ArchiveLevel, 1);
  EXPECT_EQ(st_.file.FileName, "secret.txt");
  EXPECT_EQ(Read(")$(/secret.txt"), "hidden words\n");
  EXPECT_TRUE(st_.archive.RetrievedEncrypted);
  // Edited and put back, the member stays encrypted with the same password.
  Write(")$(/secret.txt", "edited words\n");
  arch::UpdateArchiveMember(st_);
  EXPECT_EQ(HostOutput(*drive_, "unzip -p -P 'pass word' data.zip secret.txt"), "edited words\n");
  EXPECT_EQ(HostOutput(*drive_, "unzip -v data.zip | grep -c secret"), "1\n");
  EXPECT_FALSE(Host(*drive_, "unzip -p -P '' data.zip secret.txt | grep -q edited"));
  EXPECT_EQ(getenv("DROVER_ZIP_PASSWORD"), nullptr);
  // Back from the view: extraction of the same member takes the remembered password.
  rows.clear();
  console_.PressKey(kCtrlEnter).Call(row25).PressKey(kEsc);
  arch::BrowseArchive(st_);
  EXPECT_EQ(Read("out/secret.txt"), "edited words\n");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].find("Password"), std::string::npos) << rows[0];
  EXPECT_EQ(st_.archive.ArchiveLevel, -27);
  EXPECT_TRUE(st_.archive.Passwords.empty());  // forgotten with the archive
  EXPECT_EQ(getenv("DROVER_ZIP_PASSWORD"), nullptr);
}

TEST_F(BrowseTest, EscAtThePasswordGivesUpAndTheListStays) {
  Write("secret.txt", "hidden\n");
  ASSERT_TRUE(Host(*drive_, "zip -q -P pw data.zip secret.txt && rm secret.txt"));
  Open("data.zip");
  const std::string ui_idle = " Press ENTER To Select File (Or ESC To Exit Archive)        ";
  std::string row;
  console_.PressKey(kDown).PressKey(kCtrlU).PressKey(kEnter).PressKey(kEsc)
      .Call([&] { row = console_.TextAt(25, 1, 60); }).PressKey(kEsc);
  arch::BrowseArchive(st_);
  EXPECT_EQ(row, ui_idle);
  EXPECT_FALSE(Exists("out/secret.txt"));
  EXPECT_EQ(st_.archive.ArchiveLevel, -27);
}

TEST_F(BrowseTest, EncryptedMemberOfAKindThatCannotDecryptSaysSo) {
  if (!Host(*drive_, "command -v 7z")) GTEST_SKIP() << "7z is not installed";
  st_.cfg.ROARC = "d:\\anyarc.exe";
  st_.cfg.ReadOnlyArcExt = "7z";
  Write("secret.txt", "hidden\n");
  ASSERT_TRUE(Host(*drive_, "7z a -ppw -bd data.7z secret.txt >/dev/null && rm secret.txt"));
  Open("data.7z");
  std::string row;
  console_.PressKey(kDown).PressKey(kEnter).Call([&] { row = console_.TextAt(25, 1, 30); })
      .PressKey(kEsc).PressKey(kEsc);
  arch::BrowseArchive(st_);
  EXPECT_EQ(row, " Archived File Is Encrypted   ");
  EXPECT_EQ(st_.archive.ArchiveLevel, -27);
}

// A DOS archive's name in code page 866: the kind's code page from the settings reads it
// (on the path line and on disk), 437 when none is set.
TEST_F(BrowseTest, MemberNamesGoThroughTheKindsCodePage) {
  const std::string make =
      "python3 -c \"import struct,zlib\n"
      "n=bytes([0x8f,0xe0,0xa8,0xa2,0xa5,0xe2])+b'.txt';d=b'data'\n"
      "c=zlib.crc32(d)\n"
      "h=struct.pack('<HHHHHIIIHH',20,0,0,0,0x21,c,4,4,len(n),0)\n"
      "l=b'PK\\x03\\x04'+h+n+d\n"
      "cd=b'PK\\x01\\x02'+struct.pack('<H',20)+h+struct.pack('<HHHII',0,0,0,0,0)+n\n"
      "e=b'PK\\x05\\x06'+struct.pack('<HHHHIIH',0,0,1,1,len(cd),len(l),0)\n"
      "open('dos.zip','wb').write(l+cd+e)\"";
  ASSERT_TRUE(Host(*drive_, make));
  st_.cfg.ZipCodePage = "866";
  Open("dos.zip");
  std::string row24;
  console_.PressKey(kDown).Call([&] { row24 = console_.TextAt(24, 1, 80); }).PressKey(kCtrlEnter).PressKey(kEsc);
  arch::BrowseArchive(st_);
  EXPECT_EQ(Read("out/\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt"), "data");  // Привет.txt
  EXPECT_NE(row24.find(".txt "), std::string::npos) << row24;
  st_.cfg.ZipCodePage.clear();
  Open("dos.zip");
  console_.PressKey(kDown).PressKey(kCtrlEnter).PressKey(kEsc);
  arch::BrowseArchive(st_);
  EXPECT_EQ(Read("out/\xC3\x85\xCE\xB1\xC2\xBF\xC3\xB3\xC3\x91\xCE\x93.txt"), "data");  // as 437
}

// An ARC member's name that is not ASCII is shown on the path line through the kind's
// code page, 437 when none is set (the cells of 80x25 hold code page 437), and lands on
// disk under that name as UTF-8; the list hands the archiver its listing name.
TEST_F(BrowseTest, ArcMemberNamesGoThroughTheKindsCodePage) {
  if (!Host(*drive_, "command -v arc")) GTEST_SKIP() << "Debian's arc is not installed";
  ASSERT_TRUE(Host(*drive_, "python3 -c \"open(bytes([0x8f,0xe0,0xa8])+b'.TXT','wb').write(b'cyr')\" && "
                            "arc a cp.arc \"$(printf '\\217\\340\\250.TXT')\" >/dev/null"));
  struct Case {
    const char* page;
    std::string shown, landed;
  } cases[] = {{"866", "???.TXT", "\xD0\x9F\xD1\x80\xD0\xB8.TXT"},  // При, which the 80x25 screen's code page 437 cannot show
               {"", "\x8F\xE0\xA8.TXT", "\xC3\x85\xCE\xB1\xC2\xBF.TXT"}};  // Åα¿ in those cells
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    st_.cfg.ArcCodePage = c.page;
    Open("cp.arc");
    std::string row24;
    console_.PressKey(kDown).Call([&] { row24 = console_.TextAt(24, 1, 80); }).PressKey(kCtrlEnter).PressKey(kEsc);
    arch::BrowseArchive(st_);
    EXPECT_NE(row24.find(c.shown), std::string::npos) << row24;
    EXPECT_EQ(Read("out/" + c.landed), "cyr");
    EXPECT_FALSE(Exists("out/x~8b.txt"));  // the listing name
  }
}

}  // namespace
}  // namespace archive_test
