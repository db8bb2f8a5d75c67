// pak.exe through the command lines the main program writes: its own archives, ARC
// and ZIP archives it stands in for, comments, self-extracting programs.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/archiver_run.h"
#include "arc/arc_archive.h"

namespace {

using archtest::Exists;
using archtest::ReadFile;
using archtest::Scratch;
using archtest::WriteFile;

// Columns 1 to 8 without trailing blanks, ".", columns 10 to 12.
std::vector<std::string> PakNames(const std::string& listing) {
  // Only lines between the two separators are parsed, so titles, comments and totals do not turn
  // up as names. "readme   txt" becomes "readme.txt".
  return archtest::ParseListingBy(listing, "============  ========  ", "        ====  ========  ", false,
                                [](const std::string& l) {
                                  std::string base = l.substr(0, 8);
                                  while (!base.empty() && base.back() == ' ') base.pop_back();
                                  // The length test matters: substr throws when it starts beyond
                                  // the end of a short line.
                                  std::string ext = l.size() > 9 ? l.substr(9, 3) : "";
                                  while (!ext.empty() && ext.back() == ' ') ext.pop_back();
                                  return ext.empty() ? base : base + "." + ext;
                                });
}

// Each test gets its own scratch directory with three sample files and a response file naming
// them. The TEST_F cases share this fixture but must not call GetParam, which has a value only in
// TEST_P cases.
class PakPrograms : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running.
    if (!archtest::HaveInterpreter()) GTEST_SKIP() << "command.com not built";
    files_ = {{"readme.txt", archtest::Sample(1, 30000, true)},
              {"noise.bin", archtest::Sample(2, 20000, false)},
              {"tiny.txt", "hi"}};
    for (auto& [n, d] : files_) WriteFile(s_.Host("data/" + n), d);
    WriteRsp("");
  }
  // Writes the "@" list, one name per line. Bare names serve for adding; with a prefix such as
  // "C:\OUT\" each name also carries the directory to extract into.
  void WriteRsp(const std::string& prefix) {
    std::string rsp;
    for (auto& [n, d] : files_) rsp += prefix + n + "\r\n";
    WriteFile(s_.Host("w2/rsp"), rsp);
  }
  // Sorted like the result of Listed, so the comparison does not depend on member order.
  std::vector<std::string> SortedNames() {
    std::vector<std::string> v;
    for (auto& [n, d] : files_) v.push_back(n);
    std::sort(v.begin(), v.end());
    return v;
  }
  // Lists through the real command and its redirected output, checking the CR LF line ends on the
  // way. That check is an EXPECT because ASSERT macros cannot be used in a function that returns a
  // value.
  std::vector<std::string> Listed(const std::string& archive) {
    s_.Run("D:\\PAK.EXE l " + archive + " >C:\\W2\\pakinfo");
    std::string text = ReadFile(s_.Host("w2/pakinfo"));
    EXPECT_TRUE(archtest::AllLinesCrLf(text)) << archive;
    std::vector<std::string> v = PakNames(text);
    std::sort(v.begin(), v.end());
    return v;
  }
  Scratch s_;
  std::vector<std::pair<std::string, std::string>> files_;
};

// The same life cycle for each kind pak.exe serves, with the create options of each.
TEST_P(PakPrograms, CreateListExtractUpdateDelete) {
  std::string kind = GetParam();
  // Joined with "/t=C:" below, which also tests run-together options: for ARC the argument is
  // "/wa/c/t=C:".
  std::string option = kind == "PAK" ? "/wa" : kind == "ARC" ? "/wa/c" : "/wa/z";
  std::string archive = "C:\\DATA\\BACKUP." + kind;
  // The command line uses upper-case DOS names, while the file is looked for on the host in lower
  // case.
  std::string host = s_.Host("data/backup." + std::string(kind == "PAK" ? "pak" : kind == "ARC" ? "arc" : "zip"));
  s_.Run("D:\\PAK.EXE a " + option + "/t=C: " + archive + " @C:\\W2\\rsp >NUL");
  ASSERT_TRUE(Exists(host)) << ReadFile(s_.Host("w2/stderr"));
  EXPECT_EQ(Listed(archive), SortedNames());

  // From here the list names the files under C:\OUT, which is where extraction has to put them.
  WriteRsp("C:\\OUT\\");
  // No /c or /z here: for an existing archive the program must tell the kind from its contents.
  s_.Run("D:\\PAK.EXE e /wa " + archive + " @C:\\W2\\rsp >NUL");
  for (auto& [n, d] : files_) EXPECT_EQ(ReadFile(s_.Host("out/" + n)), d) << kind << " " << n;

  // An independent reader checks the format, since a fault shared by pak's own writer and reader
  // would not show in the round trip above.
  if (kind == "ZIP" && archtest::PeerOrSkip("unzip")) {

    EXPECT_EQ(s_.Shell("unzip -tq " + host), 0);

  }
  if (kind != "ZIP" && archtest::PeerOrSkip("nomarch")) {
    EXPECT_EQ(s_.Shell("nomarch -t " + host), 0);
  }
  if (kind != "ZIP" && archtest::PeerOrSkip("arc")) {
    EXPECT_EQ(s_.Shell("arc t " + host), 0);
  }

  // Adding a file of the same name from another directory must replace the member. The earlier
  // extracted copy is deleted first, so the text read back can only come from this extraction.
  WriteFile(s_.Host("w1/readme.txt"), "changed");
  s_.Run("D:\\PAK.EXE a " + option + "/t=C: " + archive + " C:\\W1\\README.TXT >NUL");
  ::unlink(s_.Host("out/readme.txt").c_str());
  WriteFile(s_.Host("w2/rsp"), "C:\\OUT\\readme.txt\r\n");
  s_.Run("D:\\PAK.EXE e /wa " + archive + " @C:\\W2\\rsp >NUL");
  EXPECT_EQ(ReadFile(s_.Host("out/readme.txt")), "changed") << kind;

  std::string before = ReadFile(host);
  // One name that matches and one that does not: the deletion must be refused as a whole, which
  // the byte comparison proves.
  WriteFile(s_.Host("w2/rsp"), "noise.bin\r\nabsent.bin\r\n");
  s_.Run("D:\\PAK.EXE d /wa/t=C: " + archive + " @C:\\W2\\rsp >NUL");
  EXPECT_EQ(ReadFile(host), before) << kind << ": a name that is not there changes nothing";
  WriteFile(s_.Host("w2/rsp"), "noise.bin\r\n");
  s_.Run("D:\\PAK.EXE d /wa/t=C: " + archive + " @C:\\W2\\rsp >NUL");
  EXPECT_EQ(Listed(archive), (std::vector<std::string>{"readme.txt", "tiny.txt"}));
  // These are the last two members, and deleting them must remove the archive file too.
  WriteFile(s_.Host("w2/rsp"), "readme.txt\r\ntiny.txt\r\n");
  s_.Run("D:\\PAK.EXE d /wa/t=C: " + archive + " @C:\\W2\\rsp >NUL");
  EXPECT_FALSE(Exists(host)) << kind;
}

INSTANTIATE_TEST_SUITE_P(Kinds, PakPrograms, ::testing::Values("PAK", "ARC", "ZIP"));

TEST_F(PakPrograms, CommentFromStandardInputAndSelfExtracting) {
  s_.Run("D:\\PAK.EXE a /wa/t=C: C:\\DATA\\BACKUP.PAK @C:\\W2\\rsp >NUL");
  WriteFile(s_.Host("data/note.txt"), "Backup of the\r\nspring data\r\n");
  // The redirected input holds just "@" and a file name, so the comment must come from note.txt
  // and not be this line.
  WriteFile(s_.Host("w2/rsp"), "@C:\\DATA\\NOTE.TXT\r\n");
  // There is no command letter: /h alone is accepted and goes straight to the comment step.
  s_.Run("D:\\PAK.EXE /h C:\\DATA\\BACKUP.PAK < C:\\W2\\rsp >NUL");
  s_.Run("D:\\PAK.EXE l C:\\DATA\\BACKUP.PAK >C:\\W2\\pakinfo");
  std::string listing = ReadFile(s_.Host("w2/pakinfo"));
  EXPECT_NE(listing.find("spring data"), std::string::npos) << listing;
  // The comment lines above the table must not disturb the parsing of names.
  EXPECT_EQ(PakNames(listing), SortedNames());
  if (archtest::PeerOrSkip("nomarch")) {
    EXPECT_EQ(s_.Shell("nomarch -t backup.pak"), 0);
  }
  // the text itself on standard input; then an empty input removes the comment
  WriteFile(s_.Host("w2/plain"), "typed remark\r\n");
  s_.Run("D:\\PAK.EXE /h C:\\DATA\\BACKUP.PAK < C:\\W2\\PLAIN >NUL");
  s_.Run("D:\\PAK.EXE l C:\\DATA\\BACKUP.PAK >C:\\W2\\pakinfo");
  EXPECT_NE(ReadFile(s_.Host("w2/pakinfo")).find("typed remark"), std::string::npos);
  // NUL gives an empty input, which is stored as an empty comment.
  s_.Run("D:\\PAK.EXE /h C:\\DATA\\BACKUP.PAK < NUL >NUL");
  s_.Run("D:\\PAK.EXE l C:\\DATA\\BACKUP.PAK >C:\\W2\\pakinfo");
  EXPECT_EQ(ReadFile(s_.Host("w2/pakinfo")).find("typed remark"), std::string::npos);
  // The rsp file still holds the "@" line, so this puts the note back before the program is made.
  s_.Run("D:\\PAK.EXE /h C:\\DATA\\BACKUP.PAK < C:\\W2\\rsp >NUL");

  // a comment for a ZIP archive it serves
  s_.Run("D:\\PAK.EXE a /wa/z/t=C: C:\\DATA\\BACKUP.ZIP C:\\DATA\\TINY.TXT >NUL");
  s_.Run("D:\\PAK.EXE /h C:\\DATA\\BACKUP.ZIP < C:\\W2\\rsp >NUL");
  s_.Run("D:\\PAK.EXE l C:\\DATA\\BACKUP.ZIP >C:\\W2\\pakinfo");
  EXPECT_NE(ReadFile(s_.Host("w2/pakinfo")).find("spring data"), std::string::npos);

  // The c command needs /exe as well; the result stands beside the archive as backup.exe.
  s_.Run("D:\\PAK.EXE c /wa/exe/t=C: C:\\DATA\\BACKUP.PAK >NUL");
  ASSERT_TRUE(Exists(s_.Host("data/backup.exe")));
  std::string head = ReadFile(s_.Host("data/backup.exe")).substr(0, 7000);
  // Among the first 7000 bytes the program must show its own mark and none of the marks of other
  // self-extractors. "SARC" is looked for only from offset 4999 on.
  EXPECT_NE(head.find("NoGate"), std::string::npos);
  EXPECT_EQ(head.find("SARC", 4999), std::string::npos);
  for (const char* other : {"aRJsfX", "LHA's SFX", "LHARC SFX"}) EXPECT_EQ(head.find(other), std::string::npos);
  // The program must still be readable as an archive, with the same members.
  EXPECT_EQ(Listed("C:\\DATA\\BACKUP.EXE"), SortedNames());
  // The program is run directly. Nothing was extracted earlier in this test, so the files compared
  // next can only come from it.
  ASSERT_EQ(s_.Shell(s_.Host("data/backup.exe"), "out"), 0);
  for (auto& [n, d] : files_) EXPECT_EQ(ReadFile(s_.Host("out/" + n)), d) << n;

  // a ZIP archive cannot become a self-extracting PAK program
  s_.Run("D:\\PAK.EXE c /wa/exe/t=C: C:\\DATA\\BACKUP.ZIP >NUL");
  // Only the presence of an error message is checked, not its wording.
  EXPECT_FALSE(ReadFile(s_.Host("w2/stderr")).empty());
}

// Archives other tools wrote, long and nested ZIP names among them, are listed under
// 8.3 names that extraction accepts back.
TEST_F(PakPrograms, ForeignArchivesAndUnpackableMembers) {
  if (archtest::PeerOrSkip("zip")) {
    ::mkdir(s_.Host("data/docs").c_str(), 0755);
    WriteFile(s_.Host("data/docs/a rather long name.txt"), "long one");
    // With -r the archive also stores an entry for the docs directory; the two names expected
    // below show that directories are not listed.
    ASSERT_EQ(s_.Shell("zip -qr info.zip docs readme.txt"), 0);
    std::vector<std::string> names = Listed("C:\\DATA\\INFO.ZIP");
    ASSERT_EQ(names.size(), 2u);
    // The short name is not fixed in the test: it is whichever name is not readme.txt.
    std::string alias = names[0] == "readme.txt" ? names[1] : names[0];
    WriteFile(s_.Host("w2/rsp"), "C:\\OUT\\" + alias + "\r\n");
    s_.Run("D:\\PAK.EXE e /wa C:\\DATA\\INFO.ZIP @C:\\W2\\rsp >NUL");
    // The file appears under its short name directly in out, without the docs directory.
    EXPECT_EQ(ReadFile(s_.Host("out/" + alias)), "long one") << alias;
  }
  // a distilled member: a clear error, no file
  arc::NewMember m;
  // The member is built by hand with method 11 and three arbitrary bytes. Extraction has to fail
  // on the method, name it in the message and leave no partial file.
  m.header.name = "DISTILL.TXT";
  m.header.method = 11;
  m.header.length = 5;
  m.data = {1, 2, 3};
  std::vector<uint8_t> bytes = arc::BuildArchive({}, {m}, "");
  WriteFile(s_.Host("data/d.pak"), std::string(bytes.begin(), bytes.end()));
  WriteFile(s_.Host("w2/rsp"), "C:\\OUT\\distill.txt\r\n");
  s_.Run("D:\\PAK.EXE e /wa C:\\DATA\\D.PAK @C:\\W2\\rsp >NUL");
  EXPECT_FALSE(Exists(s_.Host("out/distill.txt")));
  EXPECT_NE(ReadFile(s_.Host("w2/stderr")).find("Distilled"), std::string::npos);
}

}  // namespace
