// lha.exe through the command lines the main program builds, run by the command
// interpreter from cl.bat, with Debian's lhasa and lsar checking what it writes.
#include <gtest/gtest.h>

#include "support/archiver_run.h"
#include "lzh/lzh_archive.h"
#include "lzh/tests/lhasa_check.h"

namespace {

using archtest::DosWorld;
using archtest::Exists;
using archtest::ReadFile;

using archtest::WriteFile;

const char kStart[] = "--------------  --------  ";

std::vector<std::string> ListNames(const DosWorld& w, const std::string& archive) {
  w.RunCl("D:\\lha.exe l " + archive + " >" + DosWorld::kWork2 + "lzhinfo", w.data);
  std::string text = ReadFile(w.work2 + "/lzhinfo");
  EXPECT_NE(text.find(std::string(kStart)), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n"), std::string::npos);  // the main program reads CR-ended lines
  return archtest::ParseListing(text, kStart, kStart, 2, 12);
}

// Debian's readers agree with every archive written here.
void ExpectDebianToolsAccept(const std::string& hostArchive) {
  EXPECT_EQ(archtest::Run({"lha", "t", hostArchive}, "/"), 0) << hostArchive;
  EXPECT_EQ(archtest::Run({"lsar", "-t", hostArchive}, "/"), 0) << hostArchive;
}

TEST(LhaCommands, CreateListExtractUpdateDeleteAsTheMainProgramDoes) {
  DosWorld w("lha_cycle");
  std::string readme = archtest::SampleData(40000, 1), bin = archtest::SampleData(70000, 2);
  WriteFile(w.data + "/readme.txt", readme);
  WriteFile(w.data + "/data.bin", bin);
  WriteFile(w.data + "/notes.txt", "short\r\n");
  std::string rsp = std::string(DosWorld::kWork2) + "rsp";

  w.WriteRsp({"readme.txt", "data.bin", "notes.txt"});
  w.RunCl("D:\\lha.exe a /n2m1a1c1 backup.lzh @" + rsp + " >NUL", w.data);
  std::string archive = w.data + "/backup.lzh";
  ASSERT_TRUE(Exists(archive));
  ExpectDebianToolsAccept(archive);
  EXPECT_EQ(ListNames(w, "backup.lzh"), (std::vector<std::string>{"readme.txt", "data.bin", "notes.txt"}));

  // Retrieve one member into the first work directory.
  w.WriteRsp({"data.bin"});
  w.RunCl("D:\\lha.exe e /n2m1a1c1 backup.lzh " + std::string(DosWorld::kWork1) + " @" + rsp + " >NUL",
          w.data);
  EXPECT_EQ(ReadFile(w.work1 + "/data.bin"), bin);
  EXPECT_FALSE(Exists(w.work1 + "/readme.txt"));

  // Update it from the changed copy, with the archive's full path.
  WriteFile(w.work1 + "/data.bin", "changed\r\n");
  w.RunCl("D:\\lha.exe a /n2m1a1c1 C:\\DATA\\BACKUP.LZH " + std::string(DosWorld::kWork1) +
              "data.bin >NUL",
          w.data);
  EXPECT_EQ(ListNames(w, "backup.lzh").size(), 3u);
  ExpectDebianToolsAccept(archive);
  std::string out = archtest::ScratchDir("lha_cycle_out");
  ASSERT_EQ(archtest::Run({"lha", "xq", archive}, out), 0);
  EXPECT_EQ(ReadFile(out + "/data.bin"), "changed\r\n");
  EXPECT_EQ(ReadFile(out + "/readme.txt"), readme);

  // Delete two, then the last: the archive goes away.
  w.WriteRsp({"notes.txt", "data.bin"});
  w.RunCl("D:\\lha.exe d /n2m1 backup.lzh @" + rsp + " > NUL", w.data);
  EXPECT_EQ(ListNames(w, "backup.lzh"), (std::vector<std::string>{"readme.txt"}));
  ExpectDebianToolsAccept(archive);
  w.WriteRsp({"readme.txt"});
  w.RunCl("D:\\lha.exe d /n2m1 backup.lzh @" + rsp + " > NUL", w.data);
  EXPECT_FALSE(Exists(archive));
}

// Debian's lhasa reads the program like an archive, and extracts `member` from it.
void ExpectLhasaReadsProgram(const std::string& exe, const std::vector<std::string>& members,
                             const std::string& member, const std::string& content) {
  lzhtest::ExpectLhasaTests(exe, members);
  if (!lzhtest::LhasaOrSkip()) return;
  std::string out = archtest::ScratchDir("lha_sfx_lhasa");
  EXPECT_EQ(archtest::Run({"lha", "xq", exe}, out), 0);
  EXPECT_EQ(ReadFile(out + "/" + member), content);
}

TEST(LhaCommands, SelfExtractingProgramsInTheSecondWorkDirectory) {
  for (const char* model : {" s /x1n2m1c1 ", " s /n2m1c1 "}) {
    SCOPED_TRACE(model);
    DosWorld w("lha_sfx");
    std::string doc = archtest::SampleData(30000, 4);
    WriteFile(w.data + "/doc.txt", doc);
    w.WriteRsp({"doc.txt"});
    std::string temp = std::string(DosWorld::kWork2) + "temp.lzh";
    w.RunCl("D:\\lha.exe a /n2m1a1c1 " + temp + " @" + DosWorld::kWork2 + "rsp >NUL", w.data);
    w.RunCl("D:\\lha.exe" + std::string(model) + temp + " >NUL", w.work2);
    std::string exe = w.work2 + "/temp.exe";
    ASSERT_TRUE(Exists(exe));
    EXPECT_NE(ReadFile(exe).substr(0, 7000).find("LHA's SFX"), std::string::npos);
    ExpectLhasaReadsProgram(exe, {"doc.txt"}, "doc.txt", doc);
    // The program extracts its members into the current directory.
    std::string out = archtest::ScratchDir("lha_sfx_run");
    EXPECT_EQ(archtest::Run({exe}, out), 0);
    EXPECT_EQ(ReadFile(out + "/doc.txt"), doc);
    // And lha.exe lists the program like an archive, and changes it keeping it a program.
    std::string dosExe = std::string(DosWorld::kWork2) + "temp.exe";
    EXPECT_EQ(ListNames(w, dosExe), (std::vector<std::string>{"doc.txt"}));
    WriteFile(w.data + "/new.txt", "added later");
    w.RunCl("D:\\lha.exe a /n2m1a1c1 " + dosExe + " new.txt >NUL", w.data);
    EXPECT_EQ(ListNames(w, dosExe), (std::vector<std::string>{"doc.txt", "new.txt"}));
    ExpectLhasaReadsProgram(exe, {"doc.txt", "new.txt"}, "new.txt", "added later");
    std::string again = archtest::ScratchDir("lha_sfx_again");
    EXPECT_EQ(archtest::Run({exe}, again), 0);
    EXPECT_EQ(ReadFile(again + "/new.txt"), "added later");
    // Deleting keeps it a program too.
    w.RunCl("D:\\lha.exe d /n2m1 " + dosExe + " doc.txt >NUL", w.data);
    EXPECT_EQ(ListNames(w, dosExe), (std::vector<std::string>{"new.txt"}));
    ExpectLhasaReadsProgram(exe, {"new.txt"}, "new.txt", "added later");
    std::string third = archtest::ScratchDir("lha_sfx_third");
    EXPECT_EQ(archtest::Run({exe}, third), 0);
    EXPECT_EQ(ReadFile(third + "/new.txt"), "added later");
    EXPECT_FALSE(Exists(third + "/doc.txt"));
  }
}

TEST(LhaCommands, EmptyArchiveListsNoFile) {
  DosWorld w("lha_empty");
  WriteFile(w.data + "/empty.lzh", std::string(1, '\0'));
  EXPECT_EQ(ListNames(w, "empty.lzh"), (std::vector<std::string>{"no file"}));
}

TEST(LhaCommands, FailuresLeaveTheArchiveAloneAndNeverWait) {
  DosWorld w("lha_fail");
  WriteFile(w.data + "/a.txt", archtest::SampleData(5000, 5));
  std::string lha = archtest::Bin("lha.exe");
  ASSERT_EQ(archtest::Run({lha, "a", "x.lzh", "a.txt"}, w.data), 0);
  std::string before = ReadFile(w.data + "/x.lzh");
  w.WriteRsp({"a.txt", "absent.txt"});
  std::string rsp = "@" + w.work2 + "/rsp";
  struct Case {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      {"missing archive", {lha, "l", "nothere.lzh"}},
      {"delete names an absent member", {lha, "d", "x.lzh", rsp}},
      {"missing response file", {lha, "d", "x.lzh", "@" + w.work2 + "/none"}},
      {"extract names an absent member", {lha, "e", "x.lzh", w.work1 + "/", rsp}},
  };
  archtest::SilentInput silent(w.root);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int rc = archtest::Run(c.args, w.data, "", silent.path());
    EXPECT_TRUE(rc == 1 || rc == 2) << rc;
    EXPECT_EQ(ReadFile(w.data + "/x.lzh"), before);
  }
  EXPECT_TRUE(Exists(w.work1 + "/a.txt"));  // the member that was there came out
}

}  // namespace

namespace {

TEST(LhaCommands, WildcardsNameFilesAndMembers) {
  DosWorld w("lha_wild");
  for (const char* f : {"a.txt", "b.txt", "c.dat"}) WriteFile(w.data + "/" + f, std::string("body of ") + f);
  std::string lha = archtest::Bin("lha.exe");
  ASSERT_EQ(archtest::Run({lha, "a", "w.lzh", "*.txt"}, w.data), 0);
  EXPECT_EQ(ListNames(w, "w.lzh"), (std::vector<std::string>{"a.txt", "b.txt"}));
  // "*.*" takes every file of the directory but never the archive itself.
  ASSERT_EQ(archtest::Run({lha, "a", "w.lzh", "*.*"}, w.data), 0);
  EXPECT_EQ(ListNames(w, "w.lzh").size(), 3u);
  ASSERT_EQ(archtest::Run({lha, "e", "w.lzh", w.work1 + "/", "*.*"}, w.data), 0);
  EXPECT_EQ(ReadFile(w.work1 + "/c.dat"), "body of c.dat");
  ASSERT_EQ(archtest::Run({lha, "d", "w.lzh", "?.txt"}, w.data), 0);
  EXPECT_EQ(ListNames(w, "w.lzh"), (std::vector<std::string>{"c.dat"}));
}

}  // namespace

namespace {

// A header marks no encoding: names that are not UTF-8 are read through the code page
// the main program hands over (437 when none), listed and extracted as UTF-8 (with
// paths, and flat by the main program's command line, which names the members by their
// listing names; a retrieve asks for those names on disk), and keep their own bytes
// when the archive is rewritten; a UTF-8 name stays as it is. lhasa reads the archive.
TEST(LhaCommands, NamesInACodePageListedAndExtractedAsUtf8) {
  const std::string dos = "\x81" "ber.txt", cyr = "\x8F\xE0\xA8.txt", utf8 = "\xC3\xA9t\xC3\xA9.txt";
  struct Case {
    const char* page;  // "" for none
    std::string dosShown, cyrShown;
  } cases[] = {
      {"", "\xC3\xBC" "ber.txt", "\xC3\x85\xCE\xB1\xC2\xBF.txt"},
      {"866", "\xD0\x91" "ber.txt", "\xD0\x9F\xD1\x80\xD0\xB8.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    DosWorld w(std::string("lha_codepage") + c.page);
    std::vector<uint8_t> bytes;
    for (const std::string* name : {&dos, &cyr, &utf8}) {
      const std::string data = name->substr(0, 3) + "\n";
      lzh::AppendMember(*name, 700000000, common::Bytes(reinterpret_cast<const uint8_t*>(data.data()), data.size()),
                        &bytes);
    }
    bytes.push_back(0);
    WriteFile(w.data + "/cp.lzh", std::string(bytes.begin(), bytes.end()));
    if (*c.page) ::setenv("DROVER_NAME_CODEPAGE", c.page, 1);
    w.RunCl("D:\\lha.exe l cp.lzh >" + std::string(DosWorld::kWork2) + "lzhinfo", w.data);
    const std::string out = w.work1;
    w.RunCl("D:\\lha.exe x /n2m1a1c1 cp.lzh " + std::string(DosWorld::kWork1) + " >NUL", w.data);
    const std::vector<std::string> listed = ListNames(w, "cp.lzh");
    ASSERT_EQ(listed.size(), 3u);
    const std::string flat = w.work1 + "/flat", retrieved = w.work1 + "/retrieved";
    ::mkdir(flat.c_str(), 0755);
    ::mkdir(retrieved.c_str(), 0755);
    w.WriteRsp(listed);
    const std::string rsp = std::string(DosWorld::kWork2) + "rsp";
    w.RunCl("D:\\lha.exe e /n2m1a1c1 cp.lzh " + std::string(DosWorld::kWork1) + "flat\\ @" + rsp + " >NUL", w.data);
    ::setenv("DROVER_LISTING_NAMES", "1", 1);
    w.RunCl("D:\\lha.exe e /n2m1a1c1 cp.lzh " + std::string(DosWorld::kWork1) + "retrieved\\ @" + rsp + " >NUL",
            w.data);
    ::unsetenv("DROVER_LISTING_NAMES");
    const std::string lha = archtest::Bin("lha.exe");
    WriteFile(w.data + "/new.txt", "new\n");
    EXPECT_EQ(archtest::Run({lha, "a", "cp.lzh", "new.txt"}, w.data), 0);
    ::unsetenv("DROVER_NAME_CODEPAGE");
    const std::string text = ReadFile(w.work2 + "/lzhinfo");
    for (const std::string& shown : {c.dosShown, c.cyrShown, utf8}) EXPECT_NE(text.find(shown), std::string::npos) << text;
    EXPECT_EQ(ReadFile(out + "/" + c.dosShown), dos.substr(0, 3) + "\n");
    EXPECT_EQ(ReadFile(out + "/" + c.cyrShown), cyr.substr(0, 3) + "\n");
    EXPECT_EQ(ReadFile(out + "/" + utf8), utf8.substr(0, 3) + "\n");
    EXPECT_EQ(ReadFile(flat + "/" + c.dosShown), dos.substr(0, 3) + "\n");
    EXPECT_EQ(ReadFile(flat + "/" + c.cyrShown), cyr.substr(0, 3) + "\n");
    EXPECT_EQ(ReadFile(flat + "/" + utf8), utf8.substr(0, 3) + "\n");
    for (const std::string& name : listed) EXPECT_TRUE(Exists(retrieved + "/" + name)) << name;
    EXPECT_EQ(ReadFile(retrieved + "/" + listed[1]), cyr.substr(0, 3) + "\n");
    EXPECT_EQ(archtest::Run({"lha", "t", w.data + "/cp.lzh"}, "/"), 0);
    const std::string archive = ReadFile(w.data + "/cp.lzh");
    EXPECT_NE(archive.find(dos), std::string::npos);
    EXPECT_NE(archive.find(cyr), std::string::npos);
  }
}

}  // namespace
