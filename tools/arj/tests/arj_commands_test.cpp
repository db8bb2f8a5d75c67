// arj.exe through the command lines the main program builds, run by the command
// interpreter from cl.bat, with Debian's arj checking what it writes and writing
// archives for it to read.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <ctime>

#include "arj/arj_archive.h"
#include "common/crc32.h"
#include "support/archiver_run.h"

namespace {

using archtest::DosWorld;
using archtest::Exists;
using archtest::ReadFile;
using archtest::WriteFile;

// The rule line of a listing: 12 dashes for the name column, a blank, 10 for the size column, a
// blank. It marks both the start and the end of the member lines, and the widths here must agree
// with the 0 and 12 passed to ParseListing.
const char kSep[] = "------------ ---------- ";

// Runs the list command through the command interpreter with its output redirected to a file, then
// cuts the 12-character name column out of the lines between the two rules. The names come back in
// listing order, which callers rely on when they index them; text, if given, receives the whole
// listing.
std::vector<std::string> ListNames(const DosWorld& w, const std::string& archive,
                                   std::string* text = nullptr) {
  // The same file is written under its DOS name (kWork2) and read back below under its host name
  // (w.work2).
  w.RunCl("D:\\arj.exe l " + archive + " >" + DosWorld::kWork2 + "arjinfo", w.data);
  std::string t = ReadFile(w.work2 + "/arjinfo");
  EXPECT_NE(t.find(kSep), std::string::npos) << t;
  if (text) *text = t;
  return archtest::ParseListing(t, kSep, kSep, 0, 12);
}

// Runs the system's arj directly, not through the interpreter, so its arguments and cwd are host
// paths. Returns the exit code, which is 0 on success; out, if given, names a file for its output.
int DebianArj(const std::vector<std::string>& args, const std::string& cwd, const std::string& out = "") {
  std::vector<std::string> argv = {"arj"};
  argv.insert(argv.end(), args.begin(), args.end());
  return archtest::Run(argv, cwd, out);
}

// One archive goes through its whole life, and each step depends on the state the one before left:
// three members are added, a comment is set, one member is taken out, edited and put back, then
// two and finally the last are deleted. Debian's arj reads the archive between steps, so an error
// shared by this program's own writer and reader would still show.
TEST(ArjCommands, CreateCommentListExtractUpdateDeleteAsTheMainProgramDoes) {
  // The three options of the main program, and the fastest method.
  for (const char* option : {" a -eaym3w", " a -eaym2w", " a -eayjmw", " a -eaym4w"}) {
    SCOPED_TRACE(option);
    DosWorld w("arj_cycle");
    std::string readme = archtest::SampleData(40000, 1), bin = archtest::SampleData(90000, 2);
    WriteFile(w.data + "/readme.txt", readme);
    WriteFile(w.data + "/data.bin", bin);
    WriteFile(w.data + "/notes.txt", "short\r\n");
    WriteFile(w.data + "/comment.txt", "Backup of the 1993 books\r\n");
    std::string rsp = std::string(DosWorld::kWork2) + "rsp";
    std::string archive = w.data + "/backup.arj";

    w.WriteRsp({"readme.txt", "data.bin", "notes.txt"});
    // The option ends in "w", which takes the work directory glued on: " a -eaym3w" and "C:" make
    // "a -eaym3wC:".
    w.RunCl("D:\\arj.exe" + std::string(option) + "C: backup.arj !" + rsp + " >NUL", w.data);
    ASSERT_TRUE(Exists(archive));
    EXPECT_EQ(DebianArj({"t", archive}, "/"), 0);
    EXPECT_EQ(archtest::Run({"lsar", "-t", archive}, "/"), 0);
    // The two large files come to 130000 bytes, so an archive that merely stored them, with its
    // headers and notes.txt on top, would be larger and fail here.
    EXPECT_LT(ReadFile(archive).size(), readme.size() + bin.size());

    w.RunCl("D:\\arj.exe c -zcomment.txt backup.arj >NUL", w.data);
    DebianArj({"l", archive}, "/", w.work1 + "/deb.txt");
    EXPECT_NE(ReadFile(w.work1 + "/deb.txt").find("Backup of the 1993 books"), std::string::npos);
    std::string listing;
    EXPECT_EQ(ListNames(w, "backup.arj", &listing),
              (std::vector<std::string>{"readme.txt", "data.bin", "notes.txt"}));
    EXPECT_NE(listing.find("Backup of the 1993 books"), std::string::npos);

    // The response file is rewritten before each command that uses it; here it limits the
    // extraction to one of the three members.
    w.WriteRsp({"data.bin"});
    w.RunCl("D:\\arj.exe e -ay backup.arj " + std::string(DosWorld::kWork1) + " !" + rsp + " >NUL",
            w.data);
    EXPECT_EQ(ReadFile(w.work1 + "/data.bin"), bin);

    WriteFile(w.work1 + "/data.bin", "changed\r\n");
    // The archive is named by a full upper-case DOS path although the file on disk is backup.arj,
    // so the name must be matched without regard to case.
    w.RunCl("D:\\arj.exe a -eawC: C:\\DATA\\BACKUP.ARJ " + std::string(DosWorld::kWork1) +
                "data.bin >NUL",
            w.data);
    // Still three: the edited data.bin, given with its directory, must replace the member of that
    // name and not become a fourth.
    EXPECT_EQ(ListNames(w, "backup.arj").size(), 3u);
    std::string out = archtest::ScratchDir("arj_cycle_out");
    ASSERT_EQ(DebianArj({"e", "-y", archive}, out), 0);
    EXPECT_EQ(ReadFile(out + "/data.bin"), "changed\r\n");
    EXPECT_EQ(ReadFile(out + "/readme.txt"), readme);

    w.WriteRsp({"notes.txt", "data.bin"});
    // The size is taken just before the delete, because the earlier steps have already changed it.
    size_t size = ReadFile(archive).size();
    w.RunCl("D:\\arj.exe d -ywC: backup.arj !" + rsp + " >NUL", w.data);
    EXPECT_NE(ReadFile(archive).size(), size);
    EXPECT_EQ(ListNames(w, "backup.arj"), (std::vector<std::string>{"readme.txt"}));
    EXPECT_EQ(DebianArj({"t", archive}, "/"), 0);
    w.WriteRsp({"readme.txt"});
    w.RunCl("D:\\arj.exe d -ywC: backup.arj !" + rsp + " >NUL", w.data);
    // Deleting the last member removes the archive file itself instead of leaving an empty one.
    EXPECT_FALSE(Exists(archive));
  }
}

// For each of the two program models, an archive is turned into a program that must run by itself,
// still be readable as an archive by both programs, and survive a delete.
TEST(ArjCommands, SelfExtractingProgramsBothModels) {
  for (const char* model : {" y -yjew", " y -yje1w"}) {
    SCOPED_TRACE(model);
    DosWorld w("arj_sfx");
    std::string doc = archtest::SampleData(30000, 4);
    WriteFile(w.data + "/doc.txt", doc);
    WriteFile(w.data + "/old.txt", "outdated");
    w.WriteRsp({"doc.txt", "old.txt"});
    w.RunCl("D:\\arj.exe a -eayjmwC: pack.arj !" + std::string(DosWorld::kWork2) + "rsp >NUL", w.data);
    w.RunCl("D:\\arj.exe" + std::string(model) + "C: pack.arj >NUL", w.data);
    std::string exe = w.data + "/pack.exe";
    ASSERT_TRUE(Exists(exe));
    // The signature has to stand near the front, within the first 7000 bytes; one found only in
    // the archive data behind would not count.
    EXPECT_NE(ReadFile(exe).substr(0, 7000).find("aRJsfX"), std::string::npos);
    std::string out = archtest::ScratchDir("arj_sfx_run");
    // The program is started with the scratch directory as its current directory, since that is
    // where it extracts to.
    EXPECT_EQ(archtest::Run({exe}, out), 0);
    EXPECT_EQ(ReadFile(out + "/doc.txt"), doc);
    EXPECT_EQ(DebianArj({"t", exe}, "/"), 0);
    EXPECT_EQ(ListNames(w, "pack.exe"), (std::vector<std::string>{"doc.txt", "old.txt"}));
    // Deleting from the program keeps it a working program.
    w.WriteRsp({"old.txt"});
    w.RunCl("D:\\arj.exe d -ywC: pack.exe !" + std::string(DosWorld::kWork2) + "rsp >NUL", w.data);
    EXPECT_EQ(ListNames(w, "pack.exe"), (std::vector<std::string>{"doc.txt"}));
    // A fresh directory, because old.txt from the first run would otherwise still be there and
    // spoil the last check.
    std::string again = archtest::ScratchDir("arj_sfx_again");
    EXPECT_EQ(archtest::Run({exe}, again), 0);
    EXPECT_EQ(ReadFile(again + "/doc.txt"), doc);
    EXPECT_FALSE(Exists(again + "/old.txt"));
  }
}

// Archives from Debian's arj, in every method, some in the old DOS style (upper-case
// names, a comment, paths with backslashes given on the command line).
TEST(ArjCommands, ReadsDebianArchivesByteForByte) {
  DosWorld w("arj_debian");
  // The three files differ in kind on purpose: a large one at the top level, one below a
  // directory, and an empty one, which has no data to decode.
  std::string text = archtest::SampleData(60000, 7), bin = archtest::SampleData(45000, 8);
  ::mkdir((w.data + "/SUB").c_str(), 0755);
  WriteFile(w.data + "/README.TXT", text);
  WriteFile(w.data + "/SUB/DATA.BIN", bin);
  WriteFile(w.data + "/EMPTY.DAT", "");
  for (const char* method : {"-m0", "-m1", "-m2", "-m3", "-m4"}) {
    SCOPED_TRACE(method);
    // One archive for each method, such as deb-m0.arj, all beside each other in the data
    // directory.
    std::string name = std::string("deb") + method + ".arj";
    ASSERT_EQ(DebianArj({"a", method, "-y", name, "README.TXT", "SUB/DATA.BIN", "EMPTY.DAT"}, w.data), 0);
    std::vector<std::string> names = ListNames(w, name);
    // The member stored with its directory gets a listing name that retrieves it.
    ASSERT_EQ(names.size(), 3u);
    // The listing shows names in lower case although they were stored in upper case.
    EXPECT_EQ(names[0], "readme.txt");
    EXPECT_EQ(names[2], "empty.dat");
    // One name is given as stored and the other as listed; both must select their member.
    w.WriteRsp({"README.TXT", names[1]});
    std::string target = std::string(DosWorld::kWork1) + method + "\\";
    ::mkdir((w.work1 + "/" + method).c_str(), 0755);
    w.RunCl("D:\\arj.exe e -ay " + name + " " + target + " !" + DosWorld::kWork2 + "rsp >NUL", w.data);
    // Each lands under the name the listing showed.
    EXPECT_TRUE(ReadFile(w.work1 + "/" + method + "/readme.txt") == text);
    // Compared inside EXPECT_TRUE so that a mismatch does not print 45000 bytes of binary data.
    EXPECT_TRUE(ReadFile(w.work1 + "/" + method + "/" + names[1]) == bin);
  }
}

// One member record with its header fields patched and the header CRC fixed again.
std::vector<uint8_t> Patched(std::vector<uint8_t> rec, size_t field, uint32_t value) {
  size_t size = rec[2] | (rec[3] << 8);
  for (int i = 0; i < 4; i++) rec[4 + field + i] = static_cast<uint8_t>(value >> (8 * i));
  uint32_t crc = common::Crc32(0, rec.data() + 4, size);
  for (int i = 0; i < 4; i++) rec[4 + size + i] = static_cast<uint8_t>(crc >> (8 * i));
  return rec;
}

// Starts from one good archive and damages it in a different way for each case. Testing and
// extracting must fail with an error code and leave the target directory as it was; where the
// headers themselves are unusable, a delete must also refuse and leave the archive byte for byte
// the same.
TEST(ArjCommands, DamagedArchivesFailCleanly) {
  DosWorld w("arj_bad");
  std::string text = archtest::SampleData(30000, 9);
  std::vector<uint8_t> data(text.begin(), text.end());
  std::vector<uint8_t> rec = arj::MakeMember("doc.txt", 0x21000000, 0x20, data, 1);
  arj::Archive head;
  head.name = "bad.arj";
  // Wraps one record, good or patched, into a complete archive, so that the record is the only
  // thing wrong with it.
  auto build = [&](const std::vector<uint8_t>& r) {
    std::vector<uint8_t> a = arj::BuildArchive(head, 0x21000000, {r});
    return std::string(a.begin(), a.end());
  };
  std::string good = build(rec);
  std::string badCrc = good;
  // One letter of the stored name changes while the header CRC does not, so the two no longer
  // agree.
  badCrc[good.find("doc.txt")] = 'D';
  std::string broken = good;
  // Forty bytes in the middle fall into the packed data of the single member, so the headers still
  // parse and only the decoding can notice.
  for (size_t i = good.size() / 2; i < good.size() / 2 + 40; i++) broken[i] = '\x55';
  struct Case {
    const char* what;
    std::string bytes;
    // True where the damage shows only when the member's data is decoded.
    bool headersUsable;  // then a delete may still rewrite it
  } cases[] = {
      {"truncated", good.substr(0, good.size() / 2), false},
      {"no end marker", good.substr(0, good.size() - 4), false},
      {"wrong header CRC", badCrc, false},
      {"packed size beyond the file", build(Patched(rec, 12, 0x7FFFFFF0)), false},
      {"broken compressed data", broken, true},
      {"bomb: original size far beyond the data", build(Patched(rec, 16, 0xFFFFFF00)), true},
      {"not an archive", std::string(5000, 'x'), false},
  };
  std::string arj = archtest::Bin("arj.exe");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(w.data + "/bad.arj", c.bytes);
    std::string out = archtest::ScratchDir("arj_bad_out");
    // A file that extraction would replace if it succeeded, even with -ay given.
    WriteFile(out + "/doc.txt", "older copy");
    // The member's data is bad or the archive unreadable, so a plain test has to report failure
    // too.
    EXPECT_NE(archtest::Run({arj, "t", "bad.arj"}, w.data), 0);
    archtest::SilentInput silent(w.root);
    int rc = archtest::Run({arj, "e", "-ay", "bad.arj", out + "/"}, w.data, "", silent.path());
    EXPECT_TRUE(rc == 1 || rc == 2) << rc;
    // An older file of the name stays as it was; nothing half-written is left.
    EXPECT_EQ(ReadFile(out + "/doc.txt"), "older copy");
    // Counts hidden names as well: doc.txt alone gives 1, and a leftover temporary file would make
    // it 2.
    EXPECT_EQ(archtest::Run({"sh", "-c", "test $(ls -A | wc -l) -eq 1"}, out), 0);
    if (c.headersUsable) continue;
    EXPECT_EQ(archtest::Run({arj, "d", "-yw", "bad.arj", "doc.txt"}, w.data), 2);
    // The refused delete must not have rewritten the archive, not even into a repaired form.
    EXPECT_TRUE(ReadFile(w.data + "/bad.arj") == c.bytes);
  }
  // A response file naming a member that is not there changes nothing.
  WriteFile(w.data + "/ok.arj", good);
  w.WriteRsp({"doc.txt", "absent.txt"});
  // The program is started directly here, without the interpreter, so the response file is given
  // by its host path. One of its two names exists, yet doc.txt must not be deleted.
  EXPECT_EQ(archtest::Run({arj, "d", "-yw", "ok.arj", "!" + w.work2 + "/rsp"}, w.data), 2);
  EXPECT_TRUE(ReadFile(w.data + "/ok.arj") == good);
  EXPECT_EQ(archtest::Run({arj, "l", "missing.arj"}, w.data), 2);
}

// Covers names that point outside the target, a name too long for the listing, and one with a
// directory. The short names a listing makes up must work as handles: they select the member for
// extraction and for replacement, while its full stored name is kept.
TEST(ArjCommands, MemberNamesNeverLeaveTheTargetAndLongNamesRetrieve) {
  DosWorld w("arj_names");
  // Contents of different lengths tell which member was extracted: "yy" is the long-named one and
  // "zzz" the one below docs.
  std::vector<uint8_t> x = {'x'}, y = {'y', 'y'}, z = {'z', 'z', 'z'};
  std::vector<std::vector<uint8_t>> recs = {
      arj::MakeMember("../evil.txt", 0x21000000, 0x20, x, 0),
      arj::MakeMember("/abs.txt", 0x21000000, 0x20, x, 0),
      arj::MakeMember("A Long Document.text", 0x21000000, 0x20, y, 0),
      arj::MakeMember("docs/readme.txt", 0x21000000, 0x20, z, 0),
  };
  arj::Archive head;
  head.name = "names.arj";
  std::vector<uint8_t> a = arj::BuildArchive(head, 0x21000000, recs);
  WriteFile(w.data + "/names.arj", std::string(a.begin(), a.end()));
  std::vector<std::string> names = ListNames(w, "names.arj");
  ASSERT_EQ(names.size(), 4u);
  // Twelve characters is the width of the name column, enough for eight, a dot and three; a longer
  // name would be cut off by ListNames and could not be used to retrieve the member.
  for (const std::string& n : names) EXPECT_LE(n.size(), 12u);
  // The target lies one level below work1, so a "../evil.txt" followed literally would land in
  // work1, where the loop looks for it.
  std::string deep = w.work1 + "/deep";
  ::mkdir(deep.c_str(), 0755);
  // Both forms of extraction are tried, without paths and with them.
  for (const char* cmd : {"e", "x"}) {
    archtest::Run({archtest::Bin("arj.exe"), cmd, "-y", "names.arj", deep + "/"}, w.data);
    EXPECT_FALSE(Exists(w.work1 + "/evil.txt"));
    EXPECT_FALSE(Exists("/abs.txt"));
  }
  // Only the form with paths puts the file below docs.
  EXPECT_EQ(ReadFile(deep + "/docs/readme.txt"), "zzz");
  // With paths, unsafe names are made safe inside the target, as other extractors do.
  EXPECT_EQ(ReadFile(deep + "/evil.txt"), "x");
  EXPECT_EQ(ReadFile(deep + "/abs.txt"), "x");
  // Retrieving by the names the listing showed.
  w.WriteRsp({names[2], names[3]});
  w.RunCl("D:\\arj.exe e -ay names.arj " + std::string(DosWorld::kWork1) + " !" +
              DosWorld::kWork2 + "rsp >NUL",
          w.data);
  // Without paths the long-named member arrives under its listing name, which is then the file
  // that is edited and added back.
  EXPECT_EQ(ReadFile(w.work1 + "/" + names[2]), "yy");
  EXPECT_EQ(ReadFile(w.work1 + "/" + names[3]), "zzz");
  // Putting the edited copy back replaces the long-named member itself.
  WriteFile(w.work1 + "/" + names[2], "edited");
  w.RunCl("D:\\arj.exe a -eawC: C:\\DATA\\NAMES.ARJ " + std::string(DosWorld::kWork1) + names[2] +
              " >NUL",
          w.data);
  std::vector<std::string> after = ListNames(w, "names.arj");
  // Sorted first because a replaced member may change its place. Equal lists then mean that no
  // fifth member appeared and that the short name is still the same.
  std::sort(after.begin(), after.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(after, names);
  archtest::Run({archtest::Bin("arj.exe"), "x", "-y", "names.arj", deep + "/"}, w.data);
  // Extracting with paths brings back the full stored name with the new contents, so the
  // replacement hit the original member and did not store the short name.
  EXPECT_EQ(ReadFile(deep + "/A Long Document.text"), "edited");
}

}  // namespace

namespace {

// Members as ARJ for DOS wrote them: DOS host, upper-case names, a backslash path, a
// read-only attribute.
TEST(ArjCommands, DosEraRecordsWithBackslashPaths) {
  DosWorld w("arj_dos");
  // Large enough to need real decoding, while SETUP.BAT has only the five bytes of "@echo".
  std::string text = archtest::SampleData(20000, 12);
  std::vector<uint8_t> data(text.begin(), text.end());
  arj::Archive head;
  head.name = "OLD.ARJ";
  head.comment = "Disk 1 of 1";
  std::vector<uint8_t> batch = {'@', 'e', 'c', 'h', 'o'};
  // The first record's attribute 0x21 is read-only (0x01) plus archive (0x20); the second has the
  // archive bit alone. The stamps carry the DOS date in the high half and the time in the low.
  std::vector<uint8_t> a = arj::BuildArchive(
      head, 0x1A6B6000, {arj::MakeMember("DOCS\\README.TXT", 0x1A6B6000, 0x21, data, 1),
                         arj::MakeMember("SETUP.BAT", 0x1A6B6000, 0x20, batch, 0)});
  WriteFile(w.data + "/old.arj", std::string(a.begin(), a.end()));
  // Debian's arj must accept the archive first, so that a failure below is not the fault of the
  // records built here.
  EXPECT_EQ(DebianArj({"t", w.data + "/old.arj"}, "/"), 0);
  std::vector<std::string> names = ListNames(w, "old.arj");
  ASSERT_EQ(names.size(), 2u);
  // Listed in lower case, while extraction with paths below keeps the stored upper case.
  EXPECT_EQ(names[1], "setup.bat");
  std::string tree = w.work1 + "/tree";
  ::mkdir(tree.c_str(), 0755);
  ASSERT_EQ(archtest::Run({archtest::Bin("arj.exe"), "x", "old.arj", tree + "/"}, w.data), 0);
  // The backslash in the stored name has to become a directory level; otherwise this would be one
  // file with a backslash in its name.
  EXPECT_TRUE(ReadFile(tree + "/DOCS/README.TXT") == text);
  EXPECT_EQ(ReadFile(tree + "/SETUP.BAT"), "@echo");
}

}  // namespace

namespace {

TEST(ArjCommands, ExtractWithPathsMakesStoredDirectories) {
  DosWorld w("arj_dirs");
  ::mkdir((w.data + "/src").c_str(), 0755);
  ::mkdir((w.data + "/src/empty").c_str(), 0755);
  ::mkdir((w.data + "/src/sub").c_str(), 0755);
  WriteFile(w.data + "/src/sub/f.txt", "inside");
  // Run from inside src, so the stored names start at sub and empty, and the archive is written
  // outside the tree being packed.
  ASSERT_EQ(DebianArj({"a", "-r", "-a1", "-y", "../tree.arj"}, w.data + "/src"), 0);
  std::string out = w.work1 + "/out";
  ::mkdir(out.c_str(), 0755);
  ASSERT_EQ(archtest::Run({archtest::Bin("arj.exe"), "x", "tree.arj", out + "/"}, w.data), 0);
  EXPECT_EQ(ReadFile(out + "/sub/f.txt"), "inside");
  struct stat st;
  // No member lies in the empty directory, so it can only come from its own directory record.
  EXPECT_TRUE(::stat((out + "/empty").c_str(), &st) == 0 && S_ISDIR(st.st_mode));
  // The listing holds files only: a directory is nothing to retrieve.
  EXPECT_EQ(ListNames(w, "tree.arj").size(), 1u);
}

}  // namespace

namespace {

// The shell's "command -v" finds the program without running it and exits 0 if it exists.
bool HaveDebianArj() { return archtest::Run({"sh", "-c", "command -v arj"}, "/") == 0; }

// A member continued into the next volumes is extracted whole when they lie beside the
// archive, and refused (nothing written, exit 1) when one is missing.
TEST(ArjCommands, MembersContinuedIntoTheNextVolumes) {
  if (!HaveDebianArj()) GTEST_SKIP() << "Debian's arj is not installed";
  DosWorld w("arj_volumes");
  // Much more data than one 40K volume holds, so big.bin has to be split.
  std::string big = archtest::SampleData(150000, 9), small = "small\r\n";
  std::string later = archtest::SampleData(30000, 10);
  WriteFile(w.data + "/big.bin", big);
  WriteFile(w.data + "/small.txt", small);
  WriteFile(w.data + "/later.bin", later);  // begins in a later volume
  ASSERT_EQ(DebianArj({"a", "-v40K", "-y", "vol.arj", "small.txt", "big.bin", "later.bin"}, w.data), 0);
  // Without a second volume nothing would be continued and the checks below would prove nothing.
  ASSERT_TRUE(Exists(w.data + "/vol.a01"));
  // Every part of a split member has its own header, yet the name may appear just once.
  std::vector<std::string> listed = ListNames(w, "vol.arj");
  for (const char* name : {"small.txt", "big.bin", "later.bin"})
    EXPECT_EQ(std::count(listed.begin(), listed.end(), name), 1) << name;
  std::string arj = archtest::Bin("arj.exe");
  std::string out = w.work1 + "/out";
  ::mkdir(out.c_str(), 0755);
  EXPECT_EQ(archtest::Run({arj, "t", "vol.arj"}, w.data), 0);
  EXPECT_EQ(archtest::Run({arj, "x", "vol.arj", out + "/"}, w.data), 0);
  EXPECT_TRUE(ReadFile(out + "/big.bin") == big);
  EXPECT_EQ(ReadFile(out + "/small.txt"), small);
  EXPECT_TRUE(ReadFile(out + "/later.bin") == later);

  // Without its last volume the member is refused, and an older copy stays.
  std::string last = w.data + "/vol.a01";
  // Steps through vol.a02, vol.a03 and so on until one does not exist, which leaves the last
  // existing volume in last.
  for (int n = 2; Exists(w.data + "/vol.a0" + std::to_string(n)); n++)
    last = w.data + "/vol.a0" + std::to_string(n);
  ASSERT_EQ(::rename(last.c_str(), (last + ".away").c_str()), 0);
  // An older big.bin is planted, and the other results of the first run are removed, so that what
  // is found below was written by the second run.
  WriteFile(out + "/big.bin", "older");
  ::unlink((out + "/small.txt").c_str());
  ::unlink((out + "/later.bin").c_str());
  std::string log = w.work1 + "/log";
  // The exit code is 1 because one member failed while others were still extracted.
  EXPECT_EQ(archtest::Run({arj, "x", "vol.arj", out + "/"}, w.data, log), 1);
  EXPECT_EQ(ReadFile(out + "/big.bin"), "older");
  EXPECT_EQ(ReadFile(out + "/small.txt"), small);
  EXPECT_EQ(ReadFile(log).find("big.bin"), std::string::npos) << ReadFile(log);  // no "OK" line
  EXPECT_NE(archtest::Run({arj, "t", "vol.arj"}, w.data), 0);
  // grep exits with 1 when nothing matches, so this expects that no temporary file with arcout in
  // its name is left.
  EXPECT_EQ(archtest::Run({"sh", "-c", "ls -A | grep -q arcout"}, out), 1);
}

// The volume member `name` begins in (0: the archive itself), or -1.
int BeginsIn(const std::string& dir, const std::string& name) {
  for (int n = 0; n < 10; n++) {
    std::string path = dir + (n ? "/vol.a0" + std::to_string(n) : "/vol.arj");
    std::string bytes = ReadFile(path);
    common::Bytes view(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    arj::Archive a;
    if (!Exists(path) || !arj::ParseArchive(view, false, &a).empty()) return -1;
    for (const arj::Member& m : a.members)
      if (m.name == name && !(m.flags & arj::kExtFile)) return n;
  }
  return -1;
}

// The listing shows the members of every volume, one continued across volumes once
// with its whole size, and the browser's named extraction takes them out as Debian's
// arj does; with a volume missing the rest of the listing stays and names it.
TEST(ArjCommands, ListingAndNamedExtractionReachEveryVolume) {
  if (!HaveDebianArj()) GTEST_SKIP() << "Debian's arj is not installed";
  DosWorld w("arj_volume_list");
  const std::vector<std::pair<std::string, std::string>> files = {
      {"small.txt", "small\r\n"},
      {"big.bin", archtest::SampleData(150000, 21)},
      {"later.bin", archtest::SampleData(60000, 22)},
      {"last.txt", "the end\r\n"}};
  std::vector<std::string> add = {"a", "-v40K", "-y", "vol.arj"};
  for (const auto& [name, data] : files) {
    WriteFile(w.data + "/" + name, data);
    add.push_back(name);
  }
  ASSERT_EQ(DebianArj(add, w.data), 0);
  const int later = BeginsIn(w.data, "later.bin");
  ASSERT_GE(later, 1) << "the fixture needs a member that begins in a later volume";
  std::string ref = w.work1 + "/ref";
  ::mkdir(ref.c_str(), 0755);
  ASSERT_EQ(DebianArj({"x", "-v", "-y", "vol.arj", ref + "/"}, w.data), 0);

  std::string text;
  std::vector<std::string> names = ListNames(w, "vol.arj", &text);
  std::vector<std::string> want = {"small.txt", "big.bin", "later.bin", "last.txt"};
  EXPECT_EQ(names, want) << text;
  // Original sizes: the member over all its parts, and the total.
  auto sizeAfter = [&](const std::string& head) {
    size_t at = text.find("\n" + head);
    return at == std::string::npos ? std::string() : text.substr(at + 1 + head.size(), 10);
  };
  EXPECT_EQ(sizeAfter("big.bin      "), "    150000") << text;
  EXPECT_EQ(sizeAfter("     4 files "), "    210016") << text;
  // The CRC column holds the CRC-32 of each whole file, also of one split across volumes.
  for (const auto& [name, data] : files) {
    char crc[16];
    std::snprintf(crc, sizeof crc, " %08X ", common::Crc32(0, data.data(), data.size()));
    const size_t line = text.find("\n" + name + " ");
    ASSERT_NE(line, std::string::npos) << name << text;
    EXPECT_EQ(text.substr(line + 1, text.find('\n', line + 1) - line - 1).find(crc), 58u) << name << text;
  }

  w.WriteRsp(names);
  ::mkdir((w.work1 + "/out").c_str(), 0755);
  w.RunCl("D:\\arj.exe e -ay vol.arj " + std::string(DosWorld::kWork1) + "out\\ !" +
              DosWorld::kWork2 + "rsp >NUL",
          w.data);
  for (const auto& [name, data] : files) {
    EXPECT_TRUE(ReadFile(ref + "/" + name) == data) << name;
    EXPECT_TRUE(ReadFile(w.work1 + "/out/" + name) == ReadFile(ref + "/" + name)) << name;
  }

  // The volume later.bin begins in goes missing: what comes before it is listed.
  std::string gone = w.data + "/vol.a0" + std::to_string(later);
  ASSERT_EQ(::rename(gone.c_str(), (gone + ".away").c_str()), 0);
  std::string arj = archtest::Bin("arj.exe");
  EXPECT_EQ(archtest::Run({"sh", "-c", "\"$0\" l vol.arj >list 2>err", arj}, w.data), 1);
  std::string list = ReadFile(w.data + "/list");
  EXPECT_EQ(archtest::ParseListing(list, kSep, kSep, 0, 12),
            (std::vector<std::string>{"small.txt", "big.bin"})) << list;
  EXPECT_NE(ReadFile(w.data + "/err").find("vol.a0" + std::to_string(later) + ": missing"),
            std::string::npos) << ReadFile(w.data + "/err");
}

// Debian's arj keeps the time modified in seconds since 1970: the listing shows it as
// the date and time of the file, and the extracted file gets it back.
TEST(ArjCommands, UnixTimesOfDebianArchives) {
  if (!HaveDebianArj()) GTEST_SKIP() << "Debian's arj is not installed";
  DosWorld w("arj_unix_time");
  WriteFile(w.data + "/dated.txt", "dated\r\n");
  std::tm when = {};
  // Years count from 1900 and months from 0, so 101 and 1 give the "01-02" expected below. The
  // fields run from 1 to 6 all different, so that two swapped ones would show.
  when.tm_year = 101, when.tm_mon = 1, when.tm_mday = 3, when.tm_hour = 4, when.tm_min = 5,
  when.tm_sec = 6, when.tm_isdst = -1;
  // mktime reads the fields as local time, and the -1 lets it find out whether summer time
  // applies.
  const time_t stamp = std::mktime(&when);
  utimbuf times = {stamp, stamp};
  ASSERT_EQ(::utime((w.data + "/dated.txt").c_str(), &times), 0);
  ASSERT_EQ(DebianArj({"a", "-y", "dated.arj", "dated.txt"}, w.data), 0);
  std::string text;
  ASSERT_EQ(ListNames(w, "dated.arj", &text), std::vector<std::string>{"dated.txt"});
  // The order is year, month, day, and the time is shown in the local zone.
  EXPECT_NE(text.find(" 01-02-03 04:05:06 "), std::string::npos) << text;
  std::string out = w.work1 + "/out";
  ::mkdir(out.c_str(), 0755);
  ASSERT_EQ(archtest::Run({archtest::Bin("arj.exe"), "e", "dated.arj", out + "/"}, w.data), 0);
  struct stat st {};
  ASSERT_EQ(::stat((out + "/dated.txt").c_str(), &st), 0);
  // The file must get back the very second it had before it was archived.
  EXPECT_EQ(st.st_mtime, stamp);
}

}  // namespace

namespace {

// Names that are not UTF-8 (Debian's arj stores a host name's bytes as they are) are
// read through the code page the main program hands over, 437 when none, listed and
// extracted as UTF-8, with their paths or flat (by the main program's command line too,
// which names them by their listing names; a retrieve asks for those names on disk);
// a rewrite keeps their own bytes.
TEST(ArjCommands, NamesInACodePageListedAndExtractedAsUtf8) {
  if (!HaveDebianArj()) GTEST_SKIP() << "Debian's arj is not installed";
  const std::string dos = "\x81" "ber.txt", cyr = "\x8F\xE0\xA8.txt";  // 437 über, 866 При
  struct Case {
    const char* page;  // "" for none
    std::string dosShown, cyrShown;
  } cases[] = {
      {"", "\xC3\xBC" "ber.txt", "\xC3\x85\xCE\xB1\xC2\xBF.txt"},
      {"866", "\xD0\x91" "ber.txt", "\xD0\x9F\xD1\x80\xD0\xB8.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    DosWorld w(std::string("arj_codepage") + c.page);
    WriteFile(w.data + "/" + dos, "dos\n");
    WriteFile(w.data + "/" + cyr, "cyr\n");
    ASSERT_EQ(DebianArj({"a", "-y", "cp.arj", dos, cyr}, w.data), 0);
    WriteFile(w.data + "/plain.txt", "plain\n");
    ASSERT_EQ(DebianArj({"a", "-y", "-e", "cp.arj", "plain.txt"}, w.data), 0);
    if (*c.page) ::setenv("DROVER_NAME_CODEPAGE", c.page, 1);
    std::string text;
    const std::vector<std::string> listed = ListNames(w, "cp.arj", &text);
    ASSERT_EQ(listed.size(), 3u) << text;
    const std::string out = w.work1 + "/out";
    ::mkdir(out.c_str(), 0755);
    EXPECT_EQ(archtest::Run({archtest::Bin("arj.exe"), "x", "-y", "cp.arj", out + "/"}, w.data), 0);
    const std::string flat = w.work1 + "/flat", retrieved = w.work1 + "/retrieved";
    ::mkdir(flat.c_str(), 0755);
    ::mkdir(retrieved.c_str(), 0755);
    w.WriteRsp(listed);
    const std::string rsp = std::string(DosWorld::kWork2) + "rsp";
    w.RunCl("D:\\arj.exe e -ay cp.arj " + std::string(DosWorld::kWork1) + "flat\\ !" + rsp + " >NUL", w.data);
    ::setenv("DROVER_LISTING_NAMES", "1", 1);
    w.RunCl("D:\\arj.exe e -ay cp.arj " + std::string(DosWorld::kWork1) + "retrieved\\ !" + rsp + " >NUL", w.data);
    ::unsetenv("DROVER_LISTING_NAMES");
    WriteFile(w.data + "/new.txt", "new\n");
    EXPECT_EQ(archtest::Run({archtest::Bin("arj.exe"), "a", "-y", "cp.arj", "new.txt"}, w.data), 0);
    ::unsetenv("DROVER_NAME_CODEPAGE");
    EXPECT_NE(text.find(c.dosShown), std::string::npos) << text;
    EXPECT_NE(text.find(c.cyrShown), std::string::npos) << text;
    EXPECT_EQ(ReadFile(out + "/" + c.dosShown), "dos\n");
    EXPECT_EQ(ReadFile(out + "/" + c.cyrShown), "cyr\n");
    EXPECT_EQ(ReadFile(flat + "/" + c.dosShown), "dos\n");
    EXPECT_EQ(ReadFile(flat + "/" + c.cyrShown), "cyr\n");
    EXPECT_EQ(ReadFile(flat + "/plain.txt"), "plain\n");
    for (const std::string& name : listed) EXPECT_TRUE(Exists(retrieved + "/" + name)) << name;
    EXPECT_EQ(ReadFile(retrieved + "/" + listed[1]), "cyr\n");
    const std::string archive = ReadFile(w.data + "/cp.arj");
    EXPECT_NE(archive.find(dos), std::string::npos);
    EXPECT_NE(archive.find(cyr), std::string::npos);
    EXPECT_EQ(DebianArj({"t", "cp.arj"}, w.data), 0);
  }
}

}  // namespace
