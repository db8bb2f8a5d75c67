// Members of the DOS kinds (ARC, PAK, ARJ, LHA) whose stored names hold bytes of a code
// page: extracted from the archive list they land under those names as UTF-8, each kind
// through its own archiver; a retrieve still gets the listing name it opens.
#include "arch/archive_browser.h"
#include "arch/update_archive.h"
#include "arch/tests/browse_fixture.h"

namespace archive_test {
namespace {

const con::Key kCtrlU{21, 22, con::kCtrl}, kAltC{0, 46, 0}, kCtrlSpace{32, 57, con::kCtrl};
const char kIdle[] = " Press ENTER To Select File (Or ESC To Exit Archive)";
const std::string kCyrillic = "\xD0\x9F\xD1\x80\xD0\xB8.TXT";  // При.TXT, stored in code page 866

class DosCodePageNames : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    if (IsSkipped()) return;
    if (!Host(*drive_, "(command -v arc && command -v arj)")) GTEST_SKIP() << "Debian's arc or arj is not installed";
    // Debian's arc and arj, and lha.exe, store the host name's bytes as they are.
    const std::string lha = std::string(DROVER_BIN_DIR) + "/lha.exe";
    ASSERT_TRUE(Host(*drive_, "(f=\"$(printf '\\217\\340\\250.TXT')\" && printf cyr > \"$f\" && arc a cp.arc \"$f\" && "
                              "cp cp.arc cp.pak && arj a cp.arj \"$f\" && " + lha + " a cp.lzh \"$f\" && rm \"$f\")"));
    for (std::string* page : {&st_.cfg.ArcCodePage, &st_.cfg.PakCodePage, &st_.cfg.ArjCodePage, &st_.cfg.LzhCodePage})
      *page = "866";
  }
  // An empty folder C:\HERE.
  void FreshTarget() { ASSERT_TRUE(Host(*drive_, "rm -rf here && mkdir here")); }
};

TEST_F(DosCodePageNames, CtrlUPutsTheNameOnDiskAsUtf8ForEveryKind) {
  struct Case {
    const char* archive;
    const char* arcSetting;  // the ARC setting, which names arc.exe, arce.com or pak.exe
  } cases[] = {{"cp.arc", "d:\\arc.exe"}, {"cp.arc", "d:\\arce.com"}, {"cp.arc", "d:\\pak.exe"},
               {"cp.pak", "d:\\arc.exe"}, {"cp.arj", "d:\\arc.exe"},  {"cp.lzh", "d:\\arc.exe"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.archive) + " " + c.arcSetting);
    st_.cfg.ARC = c.arcSetting;
    FreshTarget();
    Open(c.archive);
    std::string prompt, after;
    console_.PressKey(kDown).PressKey(kCtrlU).Call([&] { prompt = console_.TextAt(25, 1, 16); })
        .PressKey(kAltC).Type("c:\\here").PressKey(kEnter)
        .Call([&] { after = console_.TextAt(25, 1, 52); }).PressKey(kEsc);
    arch::BrowseArchive(st_);
    EXPECT_EQ(prompt, " Work Directory:");
    EXPECT_EQ(after, kIdle);
    EXPECT_EQ(HostOutput(*drive_, "ls here"), kCyrillic + "\n");
    EXPECT_EQ(Read("here/" + kCyrillic), "cyr");
    EXPECT_EQ(st_.archive.ArchiveLevel, -27);
  }
}

// ENTER retrieves the member under its listing name, which the view opens; edited, the
// copy goes back under the member's stored name (Debian's tool reads it there); back
// from the view, and after a wrong folder was given, extraction puts the UTF-8 name on
// disk.
TEST_F(DosCodePageNames, RetrieveKeepsTheListingNameAndExtractionAfterItDoesNot) {
  struct Case {
    const char* archive;
    std::string storedText;  // a Debian tool's output of the member under its stored name
  } cases[] = {{"cp.arc", "arc p cp.arc \"$(printf '\\217\\340\\250.TXT')\" | tr -d '\\f'"},  // it ends with a form feed
               {"cp.arj", "arj e -y cp.arj chk/ >/dev/null && cat chk/*"}};
  for (const Case& c : cases) {
    const char* archive = c.archive;
    SCOPED_TRACE(archive);
    ASSERT_TRUE(Host(*drive_, "rm -rf chk && mkdir chk"));
    FreshTarget();
    Open(archive);
    console_.PressKey(kDown).PressKey(kEnter);
    arch::BrowseArchive(st_);
    ASSERT_EQ(st_.archive.ArchiveLevel, 1);
    const std::string retrieved = st_.file.FileName;
    EXPECT_EQ(retrieved.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789~."), std::string::npos) << retrieved;
    EXPECT_EQ(Read(")$(/" + retrieved), "cyr");
    EXPECT_FALSE(Exists(")$(/" + kCyrillic));
    Write(")$(/" + retrieved, "edited");
    arch::UpdateArchiveMember(st_);
    EXPECT_EQ(HostOutput(*drive_, c.storedText), "edited");
    // Back from the view: CTRL+U into a folder that is not there, then into C:\HERE.
    std::string wrong, after;
    console_.PressKey(kCtrlU).PressKey(kAltC).Type("c:\\nothere").PressKey(kEnter)
        .Call([&] { wrong = console_.TextAt(25, 1, 16); }).PressKey(kEsc)
        .PressKey(kAltC).Type("c:\\here").PressKey(kEnter)
        .Call([&] { after = console_.TextAt(25, 1, 52); }).PressKey(kEsc);
    arch::BrowseArchive(st_);
    EXPECT_EQ(wrong, " Path Not Found ");
    EXPECT_EQ(after, kIdle);
    EXPECT_EQ(Read("here/" + kCyrillic), "edited");
    EXPECT_EQ(HostOutput(*drive_, "ls here"), kCyrillic + "\n");
    EXPECT_EQ(st_.archive.ArchiveLevel, -27);
  }
}

// Two members of one stored name: the first takes it, the second its listing name, and
// the list says that one came out under a short name; ASCII names are as before.
TEST_F(DosCodePageNames, TwinNamesAndPlainNamesTogether) {
  // An ARC archive by hand: two stored members "\x8F\xE0\xA8.TXT" and one "PLAIN.TXT".
  const std::string make =
      "python3 -c \"import struct\n"
      "def m(n,d):\n"
      " c=0\n"
      " for b in d:\n"
      "  c^=b\n"
      "  for _ in range(8): c=(c>>1)^0xA001 if c&1 else c>>1\n"
      " return b'\\x1a\\x02'+n.ljust(13,b'\\0')+struct.pack('<IHHHI',len(d),0x5A21,0,c,len(d))+d\n"
      "n=bytes([0x8f,0xe0,0xa8])+b'.TXT'\n"
      "open('twin.arc','wb').write(m(n,b'one')+m(n,b'two')+m(b'PLAIN.TXT',b'plain')+b'\\x1a\\0')\"";
  ASSERT_TRUE(Host(*drive_, make));
  FreshTarget();
  st_.archive.ExtractDir = "C:\\HERE";
  st_.archive.ExtractDirSet = true;
  Open("twin.arc");
  std::string said;
  console_.PressKey(kCtrlSpace).PressKey(kCtrlEnter).Call([&] { said = console_.TextAt(25, 1, 62); })
      .PressKey(kEsc).PressKey(kEsc);
  arch::BrowseArchive(st_);
  EXPECT_EQ(said, " Extracted Under A Short Name (Own Name Taken Or Impossible)  ");
  const std::string listing = HostOutput(*drive_, "ls here");
  EXPECT_NE(listing.find(kCyrillic + "\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("plain.txt\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("x~"), std::string::npos) << listing;
  EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 3) << listing;
  const std::string first = Read("here/" + kCyrillic);
  EXPECT_TRUE(first == "one" || first == "two") << first;
}

}  // namespace
}  // namespace archive_test
