// arc.exe, arce.com and mksarc.exe through the command lines the main program writes,
// checked the way it checks them (listing columns, files on disk), and against
// Debian's arc and nomarch where they are installed.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>

#include "arc/arc_archive.h"
#include "platform/proc/child_process.h"
#include "support/archiver_run.h"

namespace {

using archtest::Exists;
using archtest::ReadFile;
using archtest::Scratch;
using archtest::WriteFile;

// Rulers above and below the names in arc.exe's listing. The closing one starts with blanks, so
// the opening ruler does not match it.
const char kArcStart[] = "=================  ========  ";
const char kArcEnd[] = "             ====  ========  ";

// Counts what a directory holds apart from "." and ".."; one that cannot be opened counts as
// empty.
int EntriesIn(const std::string& dir) {
  int n = 0;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) n += e->d_name[0] != '.' || (e->d_name[1] && e->d_name[1] != '.');
    ::closedir(d);
  }
  return n;
}

// The name column is 12 wide, room for an 8.3 name.
std::vector<std::string> ArcNames(const std::string& listing, bool sfx) {
  return archtest::ParseListingBy(listing, kArcStart, kArcEnd, sfx, [](const std::string& l) { return l.substr(0, 12); });
}

// Each line has 14 characters before the name, which runs to the first "-". Without a dash the
// rest of the line is taken, and a line of 14 characters or fewer gives an empty name.
std::vector<std::string> ArceNames(const std::string& listing) {
  return archtest::ParseListingBy(listing, "Testing:", "=", false, [](const std::string& l) {
    std::string rest = l.size() > 14 ? l.substr(14) : "";
    return rest.substr(0, rest.find('-'));
  });
}

// Skewed letters without repeats or patterns: Huffman coding beats LZW here.
std::string SkewedLetters() {
  std::string skew;
  uint32_t x = 2463534242u;
  while (skew.size() < 8000) {
    // Xorshift steps from a fixed nonzero seed, so each run builds the same text.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    uint32_t v = x;
    int k = 0;
    // k counts the low one-bits, so about half the draws give A, a quarter B and an eighth C; low
    // bits 0111 give D. The cap at 30 keeps the letter within ASCII, 'A' + 30 being 95.
    while ((v & 1) && k < 30) {
      v >>= 1;
      ++k;
    }
    char c = static_cast<char>('A' + k);
    // A letter equal to the last one is dropped, not replaced, so run packing finds no run and the
    // loop draws on until 8000 are kept.
    if (skew.empty() || skew.back() != c) skew.push_back(c);
  }
  return skew;
}

// Each test gets its own scratch drive, six sample files in DATA and a BACKUP.ARC packed from them
// by arc.exe. SetUp does not check the archive, so a failure to create it shows in the test
// bodies.
class ArcPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!archtest::HaveInterpreter()) GTEST_SKIP() << "command.com not built";
    // The contents are picked to end up under different methods, which DebianToolsAgree checks.
    // Order matters: noise.bin is read back as files_[1].
    files_ = {{"readme.txt", archtest::Sample(1, 30000, true)},
              {"noise.bin", archtest::Sample(2, 20000, false)},
              {"runs.dat", std::string(5000, 'x') + std::string(300, '\x90') + "end"},
              {"tiny.txt", "hi"},
              {"skew.bin", SkewedLetters()},
              {"rle.txt", std::string(48, 'a') + std::string(23, 'b')}};
    for (auto& [n, d] : files_) WriteFile(s_.Host("data/" + n), d);
    std::string rsp;
    for (auto& [n, d] : files_) rsp += n + "\r\n";
    WriteFile(s_.Host("w2/rsp"), rsp);
    // The names in the response file are relative, so this needs DATA as the current directory.
    s_.Run("D:\\ARC.EXE awn C:\\DATA\\BACKUP.ARC @C:\\W2\\rsp >NUL");
  }
  // The listings are expected in name order, not in the order the files were added.
  std::vector<std::string> SortedNames() {
    std::vector<std::string> v;
    for (auto& [n, d] : files_) v.push_back(n);
    std::sort(v.begin(), v.end());
    return v;
  }
  Scratch s_;
  std::vector<std::pair<std::string, std::string>> files_;
};

TEST_F(ArcPrograms, CreateListExtractThroughTheirCommandLines) {
  ASSERT_TRUE(Exists(s_.Host("data/backup.arc")));
  s_.Run("D:\\ARC.EXE vw C:\\DATA\\BACKUP.ARC >C:\\W2\\arcinfo");
  EXPECT_EQ(ArcNames(ReadFile(s_.Host("w2/arcinfo")), false), SortedNames());
  EXPECT_TRUE(archtest::AllLinesCrLf(ReadFile(s_.Host("w2/arcinfo"))));
  s_.Run("D:\\ARCE.COM C:\\DATA\\BACKUP.ARC /t >C:\\W2\\arcinfo");
  EXPECT_EQ(ArceNames(ReadFile(s_.Host("w2/arcinfo"))), SortedNames());
  EXPECT_TRUE(archtest::AllLinesCrLf(ReadFile(s_.Host("w2/arcinfo"))));

  std::string rsp;
  // For extraction the response file holds full target paths, where the one used for packing held
  // bare names.
  for (auto& [n, d] : files_) rsp += "C:\\OUT\\" + n + "\r\n";
  WriteFile(s_.Host("w2/rsp"), rsp);
  s_.Run("D:\\ARC.EXE eown C:\\DATA\\BACKUP.ARC @C:\\W2\\rsp >NUL");
  for (auto& [n, d] : files_) EXPECT_EQ(ReadFile(s_.Host("out/" + n)), d) << n;

  // ARCE: one member per run into the target
  ::unlink(s_.Host("out/noise.bin").c_str());
  s_.Run("D:\\ARCE.COM C:\\DATA\\BACKUP.ARC noise.bin C:\\OUT\\ /RQ >NUL");
  EXPECT_EQ(ReadFile(s_.Host("out/noise.bin")), files_[1].second);
  // existing files are kept without the replace option, never asked about
  WriteFile(s_.Host("out/tiny.txt"), "mine");
  s_.Run("D:\\ARCE.COM C:\\DATA\\BACKUP.ARC tiny.txt C:\\OUT\\ /Q >NUL");
  EXPECT_EQ(ReadFile(s_.Host("out/tiny.txt")), "mine");
}

// ARCE's test listing ends a name at its first "-": such a member is listed and
// extracted under a name without one.
TEST_F(ArcPrograms, ArceNamesWithDash) {
  WriteFile(s_.Host("data/a-b.txt"), "dash");
  WriteFile(s_.Host("data/a_b.txt"), "underscore");
  s_.Run("D:\\ARC.EXE awn C:\\DATA\\DASH.ARC C:\\DATA\\A-B.TXT C:\\DATA\\A_B.TXT >NUL");
  s_.Run("D:\\ARCE.COM C:\\DATA\\DASH.ARC /t >C:\\W2\\arcinfo");
  std::vector<std::string> names = ArceNames(ReadFile(s_.Host("w2/arcinfo")));
  ASSERT_EQ(names.size(), 2u);
  // "-" sorts before "_", so the member with the dash comes first and its substitute is names[0].
  // That must differ from a_b.txt, or one of the two could not be picked by name.
  EXPECT_EQ(names[1], "a_b.txt");
  for (const std::string& n : names) {
    EXPECT_EQ(n.find('-'), std::string::npos) << n;
    s_.Run("D:\\ARCE.COM C:\\DATA\\DASH.ARC " + n + " C:\\OUT\\ /RQ >NUL");
  }
  EXPECT_EQ(ReadFile(s_.Host("out/a_b.txt")), "underscore");
  EXPECT_EQ(ReadFile(s_.Host("out/" + names[0])), "dash") << names[0];
}

TEST_F(ArcPrograms, UpdateAndDeleteRewriteTheArchive) {
  WriteFile(s_.Host("w1/readme.txt"), "changed text");
  // The file comes from another directory but has the same base name, so it must replace the
  // member instead of joining it.
  s_.Run("D:\\ARC.EXE awn C:\\DATA\\BACKUP.ARC C:\\W1\\README.TXT >NUL");
  s_.Run("D:\\ARC.EXE p C:\\DATA\\BACKUP.ARC readme.txt >C:\\OUT\\p");
  EXPECT_EQ(ReadFile(s_.Host("out/p")), "changed text");

  size_t before = ReadFile(s_.Host("data/backup.arc")).size();
  WriteFile(s_.Host("w2/rsp"), "noise.bin\r\nruns.dat\r\nskew.bin\r\nrle.txt\r\n");
  s_.Run("D:\\ARC.EXE dwn C:\\DATA\\BACKUP.ARC @C:\\W2\\rsp >NUL");
  EXPECT_LT(ReadFile(s_.Host("data/backup.arc")).size(), before);
  s_.Run("D:\\ARC.EXE vw C:\\DATA\\BACKUP.ARC >C:\\W2\\arcinfo");
  EXPECT_EQ(ArcNames(ReadFile(s_.Host("w2/arcinfo")), false), (std::vector<std::string>{"readme.txt", "tiny.txt"}));

  // a name that is not there: nothing changes
  std::string kept = ReadFile(s_.Host("data/backup.arc"));
  // tiny.txt is present but absent.txt is not; the whole request is dropped, so tiny.txt stays
  // too.
  WriteFile(s_.Host("w2/rsp"), "tiny.txt\r\nabsent.txt\r\n");
  s_.Run("D:\\ARC.EXE dwn C:\\DATA\\BACKUP.ARC @C:\\W2\\rsp >NUL");
  EXPECT_EQ(ReadFile(s_.Host("data/backup.arc")), kept);

  // the last member gone: so is the archive
  WriteFile(s_.Host("w2/rsp"), "tiny.txt\r\nreadme.txt\r\n");
  s_.Run("D:\\ARC.EXE dwn C:\\DATA\\BACKUP.ARC @C:\\W2\\rsp >NUL");
  EXPECT_FALSE(Exists(s_.Host("data/backup.arc")));
}

TEST_F(ArcPrograms, SelfExtractingProgram) {
  s_.Run("D:\\MKSARC.EXE C:\\DATA\\BACKUP.ARC >NUL");
  ASSERT_TRUE(Exists(s_.Host("data/backup.exe")));
  std::string exe = ReadFile(s_.Host("data/backup.exe"));
  // The mark must start between offsets 4999 and 6996: the search begins at 4999 and the text is
  // cut at 7000.
  size_t at = exe.substr(0, 7000).find("SARC", 4999);
  EXPECT_NE(at, std::string::npos);
  for (const char* other : {"aRJsfX", "LHA's SFX", "LHARC SFX", "NoGate", "PKWARE"})
    EXPECT_EQ(exe.substr(0, 7000).find(other), std::string::npos) << other;
  s_.Run("D:\\ARC.EXE vw C:\\DATA\\BACKUP.EXE >C:\\W2\\arcinfo");
  EXPECT_EQ(ArcNames(ReadFile(s_.Host("w2/arcinfo")), true), SortedNames());
  // run it: it unpacks into the current directory
  ASSERT_EQ(s_.Shell(s_.Host("data/backup.exe"), "out"), 0);
  for (auto& [n, d] : files_) EXPECT_EQ(ReadFile(s_.Host("out/" + n)), d) << n;
}

TEST_F(ArcPrograms, DebianToolsAgree) {
  if (!archtest::HaveProgram("nomarch") || !archtest::HaveProgram("arc")) GTEST_SKIP() << "arc or nomarch missing";
  s_.Run("D:\\ARC.EXE vw C:\\DATA\\BACKUP.ARC >C:\\W2\\arcinfo");
  std::string ours = ReadFile(s_.Host("w2/arcinfo"));
  // Shows that the fixture made arc.exe use four methods, so the two checks below cover each of
  // them.
  for (const char* m : {"Stored", "Packed", "Squeezed", "Squashed"}) EXPECT_NE(ours.find(m), std::string::npos) << m;
  EXPECT_EQ(s_.Shell("nomarch -t backup.arc"), 0);
  EXPECT_EQ(s_.Shell("arc t backup.arc"), 0);
  // Debian's arc writes it; arc.exe and arce.com read it back byte for byte
  EXPECT_EQ(s_.Shell("arc a debian.arc readme.txt noise.bin runs.dat tiny.txt skew.bin rle.txt"), 0);
  EXPECT_EQ(s_.Shell("arc aq debianq.arc readme.txt runs.dat"), 0);
  ASSERT_EQ(std::system(("cd '" + s_.Host("data") + "' && arc v debian.arc > ../w2/v1 && arc v debianq.arc > ../w2/v2").c_str()), 0);
  std::string methods = ReadFile(s_.Host("w2/v1")) + ReadFile(s_.Host("w2/v2"));
  for (const char* m : {"Packed", "Squeezed", "Crunched", "Squashed"}) EXPECT_NE(methods.find(m), std::string::npos) << m;
  for (const char* archive : {"DEBIAN.ARC", "DEBIANQ.ARC"}) {
    ::system(("rm -f " + s_.Host("out/*")).c_str());
    s_.Run(std::string("D:\\ARC.EXE eown C:\\DATA\\") + archive + " C:\\OUT\\*.* >NUL");
    int extracted = 0;
    for (auto& [n, d] : files_)
      if (Exists(s_.Host("out/" + n))) {
        ++extracted;
        EXPECT_EQ(ReadFile(s_.Host("out/" + n)), d) << archive << " " << n;
      }
    // Members that were not written are passed over in the loop, so this floor keeps it from
    // succeeding on nothing; DEBIANQ.ARC was given only two files.
    EXPECT_GE(extracted, 2) << archive;
  }
  s_.Run("D:\\ARCE.COM C:\\DATA\\DEBIAN.ARC /t >C:\\W2\\arcinfo");
  std::string t = ReadFile(s_.Host("w2/arcinfo"));
  EXPECT_EQ(ArceNames(t), SortedNames());
  EXPECT_EQ(t.find("error -"), std::string::npos);
}

// Cases where the original programs would have asked (a file to replace, a missing
// name) end on their own with standard input open and silent.
TEST_F(ArcPrograms, NeverWaitOnStandardInput) {
  std::string bin = DROVER_BIN_DIR;
  WriteFile(s_.Host("data/tiny.txt"), "mine");
  for (std::string cmd : {bin + "/arc.exe e backup.arc tiny.txt", bin + "/arc.exe d backup.arc absent.txt",
                          bin + "/arce.com backup.arc tiny.txt", bin + "/pak.exe e backup.arc tiny.txt"}) {
    if (cmd.find("pak.exe") != std::string::npos && !Exists(bin + "/pak.exe")) continue;
    std::string line = "cd '" + s_.Host("data") + "' && " + cmd + " >/dev/null 2>&1";
    // Only -1, still running after 10 seconds, fails; an error status is a valid end.
    EXPECT_NE(archtest::RunWithSilentStdin(line, 10), -1) << cmd;
  }
  // The archive holds "hi" for this name, so "mine" shows that no run replaced the file.
  EXPECT_EQ(ReadFile(s_.Host("data/tiny.txt")), "mine");
}

// Damaged and hostile archives: a clear error, nothing left behind, archive unchanged.
TEST_F(ArcPrograms, BadArchivesFailCleanly) {
  std::string good = ReadFile(s_.Host("data/backup.arc"));
  struct Case {
    const char* what;
    std::string bytes;
    bool structural;  // the archive cannot even be read, so it is never rewritten
  };
  std::string badCrc = good;
  // The header is 29 bytes with the name at offset 2, so the data starts 27 past the start of the
  // name.
  badCrc[good.find("TINY.TXT") + 27] ^= 0x55;  // first byte of tiny.txt's data (stored)
  std::string huge = good;
  // Bytes 15 to 18 hold the packed size, low byte first; setting the lowest to 0xFF and the
  // highest to 0x7F makes it more than two billion.
  huge[2 + 13] = '\xFF';  // the first member claims more data than the file holds
  huge[2 + 16] = '\x7F';
  // a packed member that claims 1000 bytes and expands to 255000: stopped at the claim
  arc::NewMember bomb;
  // Named like the member the extraction below asks for, so that command reaches it.
  bomb.header.name = "TINY.TXT";
  bomb.header.method = 3;
  bomb.header.length = 1000;
  for (int i = 0; i < 1000; ++i) bomb.data.insert(bomb.data.end(), {'x', 0x90, 0xFF});
  std::vector<uint8_t> bombBytes = arc::BuildArchive({}, {bomb}, "");
  std::vector<Case> cases = {{"bomb", std::string(bombBytes.begin(), bombBytes.end()), false},
                             {"truncated", good.substr(0, good.size() / 2), true},
                             {"bad crc", badCrc, false},
                             {"size beyond file", huge, true},
                             {"not an archive", "hello world", true}};
  for (const Case& c : cases) {
    WriteFile(s_.Host("data/bad.arc"), c.bytes);
    ::system(("rm -rf " + s_.Host("out") + " && mkdir " + s_.Host("out")).c_str());
    // In the unreadable cases tiny.txt itself can be undamaged; it is still refused, because such
    // an archive is not read in part.
    s_.Run("D:\\ARC.EXE eown C:\\DATA\\BAD.ARC C:\\OUT\\tiny.txt >NUL");
    EXPECT_EQ(EntriesIn(s_.Host("out")), 0) << c.what << ": nothing is left behind";
    EXPECT_FALSE(ReadFile(s_.Host("w2/stderr")).empty()) << c.what;
    // A bomb or a bad CRC sits inside an archive whose structure can be read, so an update may
    // rightly rewrite it.
    if (!c.structural) continue;
    s_.Run("D:\\ARC.EXE awn C:\\DATA\\BAD.ARC C:\\DATA\\README.TXT >NUL");
    EXPECT_EQ(ReadFile(s_.Host("data/bad.arc")), c.bytes) << c.what;
    EXPECT_FALSE(ReadFile(s_.Host("w2/stderr")).empty()) << c.what;
  }
  // a missing archive, a missing file to add
  s_.Run("D:\\ARC.EXE vw C:\\DATA\\NONE.ARC >C:\\W2\\arcinfo");
  EXPECT_TRUE(ArcNames(ReadFile(s_.Host("w2/arcinfo")), false).empty());
  s_.Run("D:\\ARC.EXE awn C:\\DATA\\BACKUP.ARC C:\\DATA\\ABSENT.TXT >NUL");
  // A file that cannot be found must leave the archive byte for byte as it was.
  EXPECT_EQ(ReadFile(s_.Host("data/backup.arc")), good);
}

}  // namespace

namespace {

// Names that are not ASCII (Debian's arc stores a host name's bytes) follow each
// listing as "<listing name> is <name>", through the code page the main program hands
// over when they are not UTF-8 (437 when none); a rewrite keeps their stored bytes.
TEST(ArcCodePage, ListingsNameMembersInTheHandedOverCodePage) {
  if (!archtest::HaveProgram("arc")) GTEST_SKIP() << "Debian's arc is not installed";
  const std::string dos = "\x81" "BER.TXT", cyr = "\x8F\xE0\xA8.TXT";  // 437 über, 866 При
  struct Case {
    const char* page;  // "" for none
    std::string dosShown, cyrShown;
  } cases[] = {
      {"", "\xC3\xBC" "BER.TXT", "\xC3\x85\xCE\xB1\xC2\xBF.TXT"},
      {"866", "\xD0\x91" "BER.TXT", "\xD0\x9F\xD1\x80\xD0\xB8.TXT"},
  };
  const std::vector<std::vector<std::string>> listings = {
      {"arc.exe", "l"}, {"arc.exe", "v"}, {"pak.exe", "v"}, {"arce.com", "", "/T"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    const std::string d = archtest::ScratchDir(std::string("arc_codepage") + c.page);
    WriteFile(d + "/" + dos, "dos\n");
    WriteFile(d + "/" + cyr, "cyr\n");
    WriteFile(d + "/plain.txt", "plain\n");
    ASSERT_EQ(archtest::Run({"arc", "a", "cp.arc", dos, cyr, "plain.txt"}, d), 0);
    if (*c.page) ::setenv("DROVER_NAME_CODEPAGE", c.page, 1);
    std::vector<std::string> texts;
    for (const std::vector<std::string>& l : listings) {
      std::vector<std::string> argv = {archtest::Bin(l[0])};
      if (!l[1].empty()) argv.push_back(l[1]);
      argv.push_back("cp.arc");
      if (l.size() > 2) argv.push_back(l[2]);
      archtest::Run(argv, d, d + "/list.txt");
      texts.push_back(ReadFile(d + "/list.txt"));
    }
    WriteFile(d + "/new.txt", "new\n");
    EXPECT_EQ(archtest::Run({archtest::Bin("arc.exe"), "a", "cp.arc", "new.txt"}, d), 0);
    ::unsetenv("DROVER_NAME_CODEPAGE");
    for (size_t k = 0; k < texts.size(); ++k) {
      SCOPED_TRACE(listings[k][0] + " " + listings[k][1]);
      EXPECT_NE(texts[k].find(" is " + c.dosShown + "\r\n"), std::string::npos) << texts[k];
      EXPECT_NE(texts[k].find(" is " + c.cyrShown + "\r\n"), std::string::npos) << texts[k];
      EXPECT_EQ(texts[k].find("plain.txt is"), std::string::npos) << texts[k];
    }
    const std::string archive = ReadFile(d + "/cp.arc");
    EXPECT_NE(archive.find(dos), std::string::npos);
    EXPECT_NE(archive.find(cyr), std::string::npos);
    EXPECT_EQ(archtest::Run({"arc", "t", "cp.arc"}, d), 0);
  }
}

// The files of a directory, sorted.
std::vector<std::string> NamesIn(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The listing name a listing gives the (last) member shown as `full` ("<listing name>
// is <full>").
std::string ListingNameOf(const std::string& listing, const std::string& full) {
  const size_t at = listing.rfind(" is " + full + "\r\n");
  if (at == std::string::npos) return "";
  const size_t start = listing.rfind('\n', at);
  return listing.substr(start == std::string::npos ? 0 : start + 1, at - (start == std::string::npos ? 0 : start + 1));
}

// Extracted, such names land under them as UTF-8 (arc.exe, arce.com and pak.exe, on ARC
// and PAK archives, with names or without); ASCII names keep their listing names; a
// retrieve of the main program asks for listing names throughout.
TEST(ArcCodePage, MembersExtractUnderTheirNamesAsUtf8) {
  if (!archtest::HaveProgram("arc")) GTEST_SKIP() << "Debian's arc is not installed";
  const std::string dos = "\x81" "BER.TXT", cyr = "\x8F\xE0\xA8.TXT";  // 437 über, 866 При
  struct Page {
    const char* page;  // "" for none
    std::string dosShown, cyrShown;
  } pages[] = {
      {"", "\xC3\xBC" "BER.TXT", "\xC3\x85\xCE\xB1\xC2\xBF.TXT"},
      {"866", "\xD0\x91" "BER.TXT", "\xD0\x9F\xD1\x80\xD0\xB8.TXT"},
  };
  const std::string d = archtest::ScratchDir("arc_extract_codepage");
  WriteFile(d + "/" + dos, "dos\n");
  WriteFile(d + "/" + cyr, "cyr\n");
  WriteFile(d + "/plain.txt", "plain\n");
  ASSERT_EQ(archtest::Run({"arc", "a", "cp.arc", dos, cyr, "plain.txt"}, d), 0);
  ASSERT_EQ(std::system(("cp '" + d + "/cp.arc' '" + d + "/cp.pak'").c_str()), 0);
  for (const Page& p : pages) {
    SCOPED_TRACE(p.page);
    if (*p.page) ::setenv("DROVER_NAME_CODEPAGE", p.page, 1);
    archtest::Run({archtest::Bin("arc.exe"), "l", "cp.arc"}, d, d + "/list.txt");
    const std::string listing = ReadFile(d + "/list.txt");
    const std::string cyrListed = ListingNameOf(listing, p.cyrShown), dosListed = ListingNameOf(listing, p.dosShown);
    ASSERT_FALSE(cyrListed.empty()) << listing;
    ASSERT_FALSE(dosListed.empty()) << listing;
    const std::vector<std::string> own = {"plain.txt", p.cyrShown, p.dosShown};
    const std::vector<std::string> listed = {dosListed, "plain.txt", cyrListed};
    struct Run {
      std::vector<std::string> argv;  // "A" the archive as a host path, "O" the target
      bool listingNames;
      std::vector<std::string> expected;
    } runs[] = {
        {{"arc.exe", "x", "A"}, false, own},
        {{"arc.exe", "eo", "A", cyrListed, dosListed, "plain.txt"}, false, own},
        {{"arc.exe", "x", "A"}, true, listed},
        {{"arce.com", "A", "O"}, false, own},
        {{"arce.com", "A", cyrListed, "O"}, false, {p.cyrShown}},
        {{"arce.com", "A", cyrListed, "O"}, true, {cyrListed}},
        {{"pak.exe", "e", "A"}, false, own},
        {{"pak.exe", "x", "A", cyrListed}, false, {p.cyrShown}},
        {{"pak.exe", "e", "/wa", "A", "*.*"}, true, listed},
    };
    for (const char* archive : {"cp.arc", "cp.pak"}) {
      for (const Run& r : runs) {
        std::string line;
        const std::string out = d + "/out";
        ASSERT_EQ(std::system(("rm -rf '" + out + "' && mkdir '" + out + "'").c_str()), 0);
        std::vector<std::string> argv = {archtest::Bin(r.argv[0])};
        for (size_t k = 1; k < r.argv.size(); ++k) {
          argv.push_back(r.argv[k] == "A" ? d + "/" + archive : r.argv[k] == "O" ? out + "/" : r.argv[k]);
          line += " " + r.argv[k];
        }
        SCOPED_TRACE(std::string(archive) + ": " + r.argv[0] + line + (r.listingNames ? " (listing names)" : ""));
        if (r.listingNames) ::setenv("DROVER_LISTING_NAMES", "1", 1);
        EXPECT_EQ(archtest::Run(argv, out), 0);
        ::unsetenv("DROVER_LISTING_NAMES");
        std::vector<std::string> expected = r.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(NamesIn(out), expected);
        if (std::find(r.expected.begin(), r.expected.end(), p.cyrShown) != r.expected.end()) {
          EXPECT_EQ(ReadFile(out + "/" + p.cyrShown), "cyr\n");
        }
      }
    }
    ::unsetenv("DROVER_NAME_CODEPAGE");
  }
}

// Stored names are outside input: decoded, they never lead out of the target, a ":"
// becomes "_" (a control byte makes the archive unreadable), and a member whose name an earlier one took keeps its
// listing name (said on standard error); an existing file stays unless replacing is asked.
TEST(ArcCodePage, HostileAndRepeatedNamesStayInsideTheTarget) {
  const std::string d = archtest::ScratchDir("arc_hostile_codepage");
  std::vector<arc::NewMember> members;
  for (const char* name : {"..\\\x8F.TXT", "\x8F\xE0\xA8.TXT", "\x8F\xE0\xA8.TXT", "A/\x81.T", "\x81:.T", "/\x81"}) {
    arc::NewMember m;
    m.header.name = name;
    m.header.method = 2;
    m.data = {'d', 'a', 't', 'a'};
    m.header.length = 4;
    m.header.packedSize = 4;
    m.header.crc = 0x06A8;  // CRC-16 of "data"
    m.header.date = 0x5A21;  // 2025-01-01
    members.push_back(m);
  }
  std::vector<uint8_t> bytes = arc::BuildArchive({}, members, "");
  WriteFile(d + "/hostile.arc", std::string(bytes.begin(), bytes.end()));
  ::mkdir((d + "/in").c_str(), 0755);
  ::mkdir((d + "/in/out").c_str(), 0755);
  const std::string out = d + "/in/out";
  EXPECT_EQ(archtest::Run({archtest::Bin("arc.exe"), "t", "../../hostile.arc"}, out), 0);
  archtest::Run({archtest::Bin("arc.exe"), "l", "../../hostile.arc"}, out, d + "/list.txt");
  const std::string listing = ReadFile(d + "/list.txt");
  const std::string second = ListingNameOf(listing, "\xC3\x85\xCE\xB1\xC2\xBF.TXT");  // the later twin's line
  proc::Redirect r;
  r.stdinPath = "/dev/null";
  r.stdoutPath = "/dev/null";
  r.stderrPath = d + "/err.txt";
  EXPECT_EQ(proc::RunAndWait({archtest::Bin("arc.exe"), "x", "../../hostile.arc"}, r, out), 0);
  std::vector<std::string> expected = {"\xC3\x85.TXT", "\xC3\x85\xCE\xB1\xC2\xBF.TXT", "\xC3\xBC.T", "\xC3\xBC_.T",
                                       "\xC3\xBC", second};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(NamesIn(out), expected) << listing;
  EXPECT_EQ(NamesIn(d + "/in"), std::vector<std::string>{"out"});
  EXPECT_EQ(NamesIn(d), (std::vector<std::string>{"err.txt", "hostile.arc", "in", "list.txt"}));
  EXPECT_EQ(ReadFile(out + "/" + second), "data");
  EXPECT_NE(ReadFile(d + "/err.txt").find("extracted as " + second + " (another member took its name)"), std::string::npos)
      << ReadFile(d + "/err.txt");
  // Again: every file is there already and stays, unless "o" replaces them.
  WriteFile(out + "/\xC3\xBC.T", "mine");
  EXPECT_EQ(archtest::Run({archtest::Bin("arc.exe"), "x", "../../hostile.arc"}, out), 0);
  EXPECT_EQ(ReadFile(out + "/\xC3\xBC.T"), "mine");
  EXPECT_EQ(archtest::Run({archtest::Bin("arc.exe"), "xo", "../../hostile.arc"}, out), 0);
  EXPECT_EQ(ReadFile(out + "/\xC3\xBC.T"), "data");
}

// Shift-JIS (932): a second byte 0x5C is part of a letter, not a path separator, and
// the full-width solidus is a letter too; read as 437 the same bytes hold a "\", and
// the member keeps its listing name rather than lose its folder part.
TEST(ArcCodePage, DoubleByteNamesSplitOnlyAtRealSeparators) {
  const std::string d = archtest::ScratchDir("arc_codepage_932");
  std::vector<arc::NewMember> members;
  for (const char* name : {"\x95\x5C.TXT", "A\x81\x5E" "B.T"}) {
    arc::NewMember m;
    m.header.name = name;
    m.data = {'d', 'a', 't', 'a'};
    m.header.length = m.header.packedSize = 4;
    m.header.crc = 0x06A8;  // CRC-16 of "data"
    m.header.date = 0x5A21;
    members.push_back(m);
  }
  std::vector<uint8_t> bytes = arc::BuildArchive({}, members, "");
  WriteFile(d + "/sjis.arc", std::string(bytes.begin(), bytes.end()));
  struct Case {
    const char* page;
    std::string first, second;  // on disk; "" for the member's listing name
  } cases[] = {{"932", "\xE8\xA1\xA8.TXT", "A\xEF\xBC\x8F" "B.T"},  // 表.TXT, A／B.T
               {"437", "", "A\xC3\xBC^B.T"}};                            // (ò\.TXT), Aü^B.T
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    const std::string out = d + "/out" + c.page;
    ::mkdir(out.c_str(), 0755);
    ::setenv("DROVER_NAME_CODEPAGE", c.page, 1);
    EXPECT_EQ(archtest::Run({archtest::Bin("arc.exe"), "x", "../sjis.arc"}, out), 0);
    archtest::Run({archtest::Bin("arc.exe"), "l", "../sjis.arc"}, out, d + "/list.txt");
    ::unsetenv("DROVER_NAME_CODEPAGE");
    std::vector<std::string> expected = {c.first, c.second};
    if (c.first.empty()) expected[0] = ListingNameOf(ReadFile(d + "/list.txt"), "\xC3\xB2\\.TXT");
    EXPECT_FALSE(expected[0].empty()) << ReadFile(d + "/list.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(NamesIn(out), expected);
  }
  EXPECT_EQ(NamesIn(d), (std::vector<std::string>{"list.txt", "out437", "out932", "sjis.arc"}));
}

}  // namespace
