// The archive check, the command lines, the entries and the saved levels as tables.
#include <gtest/gtest.h>

#include <cstring>

#include "arch/archive_check.h"
#include "arch/archive_commands.h"
#include "arch/archive_levels.h"
#include "arch/archive_listing.h"
#include "arch/create_archive.h"
#include "platform/con/virtual_console.h"
#include "support/temp_drive.h"

namespace arch {
namespace {

// Each pair in the list reads type:extension. An extension after a colon gives the type before it,
// whatever its case (SDN gives zip); one that is not listed comes back as it is, and sd does not
// match sdn.
TEST(ArchiveCheck, ExtensionsThroughOtherArcExt) {
  const struct {
    const char* ext;
    const char* other;
    const char* type;
  } cases[] = {
      {"sdn", "zip:sdn,arj:ar1", "zip"}, {"ar1", "zip:sdn,arj:ar1", "arj"}, {"zip", "zip:sdn,arj:ar1", "zip"},
      {"txt", "zip:sdn", "txt"},         {"sd", "zip:sdn", "sd"},           {"", "zip:sdn", ""},
      {"SDN", "zip:sdn", "zip"},
  };
  for (const auto& c : cases) EXPECT_EQ(TypeForExtension(c.ext, c.other), c.type) << c.ext << " " << c.other;
}

// SARC counts only from byte 5000 on, so offset 4998 fails; the other signatures also count near
// the start. Case matters: PKWARE is found, pkware is not.
TEST(ArchiveCheck, SelfExtractingSignaturesAndWhereTheyCount) {
  auto at = [](size_t pos, const std::string& sig) {
    std::string head(7000, '\0');
    head.replace(pos, sig.size(), sig);
    return head;
  };
  EXPECT_EQ(SelfExtractingType(at(4999, "SARC")), "arc");  // byte 5000, 1-based
  EXPECT_EQ(SelfExtractingType(at(4998, "SARC")), "");
  EXPECT_EQ(SelfExtractingType(at(10, "aRJsfX")), "arj");
  EXPECT_EQ(SelfExtractingType(at(0, "LHA's SFX")), "lzh");
  EXPECT_EQ(SelfExtractingType(at(6000, "LHARC SFX")), "lzh");
  EXPECT_EQ(SelfExtractingType(at(5, "NoGate")), "pak");
  EXPECT_EQ(SelfExtractingType(at(5, "PKWARE")), "zip");
  EXPECT_EQ(SelfExtractingType(at(5, "pkware")), "");
  EXPECT_EQ(SelfExtractingType("MZ"), "");
}

// The type picks the setting to look at and the ending of that setting picks the kind. An empty
// setting gives -120 and a program not accepted for the type -135: pak.exe serves arc and zip as
// well, while arce.com is refused for a self-extracting archive.
TEST(ArchiveCheck, ArchiverKindBySettingEnding) {
  const struct {
    const char* type;
    const char* setting;
    bool sfx;
    ArchiverKind kind;
    int rc;
  } cases[] = {
      {"arc", "c:\\bin\\arc.exe", false, ArchiverKind::kArc, 0},
      {"arc", "arce.com", false, ArchiverKind::kArce, 0},
      {"arc", "arce.com", true, ArchiverKind::kNone, -135},
      {"arc", "c:\\pak.exe", false, ArchiverKind::kPak, 0},
      {"arj", "arj.exe", false, ArchiverKind::kArj, 0},
      {"lzh", "lha.exe", false, ArchiverKind::kLha, 0},
      {"lzh", "lharc.exe", false, ArchiverKind::kNone, -135},
      {"pak", "pak.exe", false, ArchiverKind::kPak, 0},
      {"zip", "pkzip.exe", false, ArchiverKind::kPkzip, 0},
      {"zip", "pak.exe", false, ArchiverKind::kPak, 0},
      {"zip", "zip.exe", false, ArchiverKind::kNone, -135},
      {"zip", "", false, ArchiverKind::kNone, -120},
  };
  for (const auto& c : cases) {
    cfg::Settings s;
    s.ARC = s.ARJ = s.LZH = s.PAK = s.ZIP = c.setting;
    // Starts without a value, so ChooseArchiverKind has to store one even when it fails: kNone is
    // compared below as well.
    ArchiverKind k;
    EXPECT_EQ(ChooseArchiverKind(s, c.type, c.sfx, &k), c.rc) << c.type << " " << c.setting;
    EXPECT_EQ(k, c.kind) << c.type << " " << c.setting;
  }
}

cfg::Settings Archivers() {
  cfg::Settings s;
  s.ARC = "c:\\a\\arc.exe";
  s.ARJ = "c:\\a\\arj.exe";
  s.LZH = "c:\\a\\lha.exe";
  s.PAK = "c:\\a\\pak.exe";
  s.ZIP = "c:\\a\\pkzip.exe";
  s.WorkDir2 = "D:\\T\\)$(\\)$(\\";
  return s;
}

// Only the first 7000 bytes of a program are read for the signatures: one that ends
// on byte 7000 counts, one that ends a byte later does not.
TEST(ArchiveCheck, ProgramsAreSearchedInTheirFirst7000Bytes) {
  const struct {
    const char* sig;
    size_t lastByte;  // 1-based position of the signature's last byte
    const char* type;
  } cases[] = {
      {"PKWARE", 7000, "zip"}, {"PKWARE", 7001, ""}, {"aRJsfX", 7000, "arj"}, {"aRJsfX", 7001, ""},
      {"SARC", 7000, "arc"},   {"SARC", 7001, ""},   {"PKWARE", 6, "zip"},
  };
  testing_support::TempDrive drive;
  con::VirtualConsole console;
  // The console is a local object, so it must be unregistered again at the end of the test, or the
  // active pointer would outlive it.
  con::SetActive(&console);
  cfg::Settings s = Archivers();
  for (const auto& c : cases) {
    // 9000 bytes, so the file goes on after the limit and the limit decides, not the end of the
    // file.
    std::string program(9000, 'M');
    // PKWARE ending on byte 7000 starts at offset 6994 (7000 - 6) and fills 6994 to 6999; ending
    // on 7001 it starts at 6995 and its last letter is outside the 7000 bytes read.
    program.replace(c.lastByte - std::strlen(c.sig), std::strlen(c.sig), c.sig);
    drive.WriteHostFile("prog.exe", program);
    const ArchiveCheck check = CheckArchive(s, "prog.exe");
    EXPECT_EQ(check.type, c.type) << c.sig << " ending on byte " << c.lastByte;
    EXPECT_EQ(check.selfExtracting, *c.type != 0) << c.sig << " ending on byte " << c.lastByte;
  }
  drive.WriteHostFile("short.exe", std::string(100, 'M') + "PKWARE");
  EXPECT_EQ(CheckArchive(s, "short.exe").type, "zip");  // a shorter program is read whole
  con::SetActive(nullptr);
}


// The program's directory comes from a setting, but the program run may differ: the ZIP setting
// names pkzip.exe and the list line runs pkunzip.exe.
TEST(ArchiveCommands, ListExtractDeleteAndUpdateLines) {
  const cfg::Settings s = Archivers();
  const std::string rsp = "D:\\T\\)$(\\)$(\\rsp";
  EXPECT_EQ(ListCommand(s, ArchiverKind::kPkzip, "zip", "d.zip", "L"), "c:\\a\\pkunzip.exe -v d.zip >L");
  EXPECT_EQ(ListCommand(s, ArchiverKind::kArce, "arc", "d.arc", "L"), "c:\\a\\arc.exe d.arc /t >L");
  EXPECT_EQ(ListCommand(s, ArchiverKind::kLha, "lzh", "my file.lzh", "L"), "c:\\a\\lha.exe l \"my file.lzh\" >L");
  EXPECT_EQ(ListCommand(s, ArchiverKind::kArj, "arj", "a\"b.arj", "L"), "");  // no quoting can carry it
  EXPECT_EQ(ListCommand(s, ArchiverKind::kPkzip, "zip", "-rf.zip", "L"), "c:\\a\\pkunzip.exe -v .\\-rf.zip >L");
  EXPECT_EQ(ListCommand(s, ArchiverKind::kPkzip, "zip", "/t x.zip", "L"), "c:\\a\\pkunzip.exe -v \".\\/t x.zip\" >L");
  const ExtractPlan zip = ExtractCommands(s, ArchiverKind::kPkzip, "zip", "d.zip", "C:\\X\\", rsp, {"a"});
  ASSERT_EQ(zip.commands.size(), 1u);
  EXPECT_EQ(zip.commands[0], "c:\\a\\pkunzip.exe -o -Jhsr d.zip @" + rsp + " C:\\X\\ >NUL");
  EXPECT_EQ(zip.responsePrefix, "");
  const ExtractPlan arc = ExtractCommands(s, ArchiverKind::kArc, "arc", "d.arc", "C:\\X\\", rsp, {"a"});
  EXPECT_EQ(arc.commands[0], "c:\\a\\arc.exe eown d.arc @" + rsp + " >NUL");
  EXPECT_EQ(arc.responsePrefix, "C:\\X\\");
  const ExtractPlan arce = ExtractCommands(s, ArchiverKind::kArce, "arc", "d.arc", "C:\\X\\", rsp, {"a", "b>c"});
  // ARCE gets no response file: each member has its own command, and b>c is quoted so that > is
  // not taken as redirection.
  ASSERT_EQ(arce.commands.size(), 2u);
  EXPECT_FALSE(arce.usesResponse);
  EXPECT_EQ(arce.commands[1], "c:\\a\\arc.exe d.arc \"b>c\" C:\\X\\ /RQ >NUL");
  cfg::Settings pakForZip = s;
  pakForZip.ZIP = "c:\\p\\pak.exe";
  EXPECT_EQ(ListCommand(pakForZip, ArchiverKind::kPak, "zip", "d.zip", "L"), "c:\\p\\pak.exe l d.zip >L");
  // Listing ran the program of the ZIP setting (c:\p); extraction takes its directory from the PAK
  // setting (c:\a).
  EXPECT_EQ(ExtractCommands(pakForZip, ArchiverKind::kPak, "zip", "d.zip", "T\\", rsp, {"a"}).commands[0],
            "c:\\a\\pak.exe e /wa d.zip @" + rsp + " >NUL");
  int err = 0;
  EXPECT_EQ(DeleteCommand(s, ArchiverKind::kArj, "arj", "d.arj", rsp, &err), "c:\\a\\arj.exe d -ywD: d.arj !" + rsp + " >NUL");
  EXPECT_EQ(DeleteCommand(s, ArchiverKind::kLha, "lzh", "d.lzh", rsp, &err), "c:\\a\\lha.exe d /n2m1 d.lzh @" + rsp + " > NUL");
  EXPECT_EQ(DeleteCommand(s, ArchiverKind::kPkzip, "zip", "d.zip", rsp, &err), "c:\\a\\pkzip.exe -dbD: d.zip @" + rsp + " >NUL");
  // There is no delete line for ARCE: the result is empty, with -121 in err.
  EXPECT_EQ(DeleteCommand(s, ArchiverKind::kArce, "arc", "d.arc", rsp, &err), "");
  EXPECT_EQ(err, -121);
  // The extension alone picks the archiver here, which is why C:\D.ZIP can stand in every row. err
  // still holds -121 from the delete above, so the zeros also show that a success resets it.
  const struct {
    const char* ext;
    const char* line;
    int error;
  } updates[] = {
      {"zip", "c:\\a\\pkzip.exe -abD: C:\\D.ZIP C:\\W\\m.txt >NUL", 0},
      {"arj", "c:\\a\\arj.exe a -eawD: C:\\D.ZIP C:\\W\\m.txt >NUL", 0},
      {"lzh", "c:\\a\\lha.exe a /n2m1a1c1 C:\\D.ZIP C:\\W\\m.txt >NUL", 0},
      {"pak", "c:\\a\\pak.exe a /wa/t=D: C:\\D.ZIP C:\\W\\m.txt >NUL", 0},
      {"arc", "c:\\a\\arc.exe awn C:\\D.ZIP C:\\W\\m.txt >NUL", 0},
      {"sdn", "", -120},
  };
  for (const auto& u : updates) {
    EXPECT_EQ(UpdateCommand(s, u.ext, "C:\\D.ZIP", "C:\\W\\m.txt", &err), u.line) << u.ext;
    EXPECT_EQ(err, u.error) << u.ext;
  }
  EXPECT_EQ(SettingDirectory("pkzip.exe"), "");
  EXPECT_EQ(SettingDirectory("c:pkzip.exe"), "c:");
  EXPECT_EQ(SettingDirectory("c:\\bin\\pkzip.exe"), "c:\\bin");
}

// An entry has 13 columns, with the dot turned into a gap. Where the name does not fit, its first
// 12 characters are kept: docs/readme.txt becomes docs/readme. and the way back gives that, not
// the full name.
TEST(ArchiveEntries, ShapingSortingAndNamesBack) {
  const struct {
    const char* name;
    const char* entry;
    const char* back;
  } cases[] = {
      {"readme.txt", "readme   txt ", "readme.txt"}, {"README", "readme       ", "readme"},
      {"verylongname", "verylongname ", "verylongname"}, {"docs/readme.txt", "docs/readme. ", "docs/readme."},
      {"abcdefgh.c", "abcdefgh c   ", "abcdefgh.c"},  {"a.b", "a        b   ", "a.b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MemberEntry(c.name), c.entry) << c.name;
    EXPECT_EQ(EntryMemberName(c.entry), c.back) << c.name;
  }
  // The header stays first and is not sorted. Order 2 goes by extension: none, bat, c, h.
  const std::vector<std::string> byExt = BuildEntries("zip", {"z.bat", "readme", "b.c", "a.h"}, 2);
  EXPECT_EQ(byExt, (std::vector<std::string>{"ZIPINFO      ", "readme       ", "z        bat ", "b        c   ",
                                             "a        h   "}));
  EXPECT_FALSE(IsSafeMemberName("..\\x"));
  // a/../../x climbs out although it starts inside; a..b.txt passes because its dots are only part
  // of a name.
  EXPECT_FALSE(IsSafeMemberName("a/../../x"));
  EXPECT_FALSE(IsSafeMemberName("c:x"));
  EXPECT_FALSE(IsSafeMemberName("/etc/x"));
  EXPECT_TRUE(IsSafeMemberName("a..b.txt"));
  EXPECT_EQ(WithDefaultExtension("backup", ".zip"), "backup.zip");
  EXPECT_EQ(WithDefaultExtension("backup.old", ".zip"), "backup.old");
  EXPECT_EQ(WithDefaultExtension("c:\\my.dir\\backup", ".arj"), "c:\\my.dir\\backup.arj");
  EXPECT_EQ(WithDefaultExtension("backup.", ".lzh"), "backup.lzh");
}

TEST(ArchiveLevels, ColumnsHoldAnyNumberOfMembersAndRefuseDamage) {
  LevelState l;
  l.entries.push_back(HeaderEntry("zip"));
  for (int i = 0; i < 10000; ++i) l.entries.push_back(MemberEntry("m" + std::to_string(i) + ".txt"));
  // Count includes the header: 10000 members make 10001.
  l.Count = static_cast<int>(l.entries.size());
  l.Top = 9000;
  l.Current = 9001;
  l.TagCount = 3;
  l.type = "zip";
  l.archiveName = "inner.zip";
  l.kind = ArchiverKind::kPkzip;
  l.locked = true;
  std::vector<std::string> column = SaveLevelColumn(l);
  LevelState back;
  ASSERT_TRUE(LoadLevelColumn(column, &back));
  EXPECT_EQ(back.entries, l.entries);
  EXPECT_EQ(back.Count, 10001);
  EXPECT_EQ(back.Top, 9000);
  EXPECT_EQ(back.Current, 9001);
  EXPECT_EQ(back.TagCount, 3);
  EXPECT_EQ(back.archiveName, "inner.zip");
  EXPECT_EQ(back.kind, ArchiverKind::kPkzip);
  EXPECT_TRUE(back.locked);
  EXPECT_EQ(HeaderName(back), "ZIPINFO");
  // With its last string cut off the column must be refused, as must an empty one, rather than
  // load in part.
  column.pop_back();
  EXPECT_FALSE(LoadLevelColumn(column, &back));
  EXPECT_FALSE(LoadLevelColumn({}, &back));
}

}  // namespace
}  // namespace arch
