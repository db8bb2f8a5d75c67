// The self-extracting stub on its own: the methods and header levels it meets, damaged
// archives and names that try to leave, and Debian's lhasa reading the programs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lzh/lzh_archive.h"
#include "support/archiver_run.h"
#include "lzh/tests/lhasa_check.h"
#include "lzh/tests/old_members.h"

namespace {

using archtest::Exists;
using archtest::ReadFile;
using archtest::WriteFile;
using lzhtest::OldMember;

// A zero where the next header's size byte would stand ends the member list, so it comes once,
// after the last member.
const std::string kEnd(1, '\0');

// A level-2 member coded with `params` under `method` ("-lhd-": a directory).
std::string NewMember(const std::string& name, const std::string& content, const char* method,
                      const lzh::CodecParams& params) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(content.data());
  std::vector<uint8_t> packed;
  // A directory has no data: `packed` stays empty and its packed size is 0.
  if (std::string(method) != "-lhd-") lzh::Encode(p, content.size(), params, {}, &packed);
  lzh::Member m;
  m.name = name;
  m.method = method;
  m.originalSize = content.size();
  m.packedSize = packed.size();
  m.mtime = 740000000;
  // The CRC covers the unpacked content, not the packed bytes, and has to be set before MakeHeader
  // writes it into the header.
  m.crc = common::Crc16(0, p, content.size());
  std::vector<uint8_t> h = lzh::MakeHeader(m);
  return std::string(h.begin(), h.end()) + std::string(packed.begin(), packed.end());
}

// stub + archive, the way the builder lays them out.
std::string WriteProgram(const std::string& path, const std::string& archive) {
  // Joins the two directly, without lha.exe, so a damaged archive reaches the stub exactly as
  // given.
  WriteFile(path, ReadFile(archtest::Bin("lhasfx.stub")) + archive);
  ::chmod(path.c_str(), 0755);
  return path;
}

// Offset of the archive inside a program. ParseArchive gets true here because the bytes begin with
// the stub, not with a member header. A parse error is recorded as a failure, but the test goes
// on.
size_t ArchiveStart(const std::string& program) {
  std::string bytes = ReadFile(program);
  std::vector<uint8_t> v(bytes.begin(), bytes.end());
  lzh::Archive a;
  EXPECT_EQ(lzh::ParseArchive(v, true, &a), "");
  return a.start;
}

TEST(LhaSfx, ExtractsEveryMethodAndHeaderLevelItIsGiven) {
  std::string dir = archtest::ScratchDir("lhasfx_methods");
  std::string readme = archtest::SampleData(20000, 1), data = archtest::SampleData(9000, 2);
  std::string big = archtest::SampleData(300000, 3), six = archtest::SampleData(70000, 4);
  // Long enough for -lh1-'s adaptive tree to be rebuilt on the way.
  std::string older = archtest::SampleData(120000, 6);
  // One archive mixes header levels 0, 1 and 2 with different methods, so the stub has to choose
  // the decoder and header layout anew for each member.
  std::string archive = OldMember(0, "README.TXT", "", readme, true) +
                        OldMember(1, "DATA.BIN", "SUB", data, false) +
                        OldMember(0, "OLDER.DOC", "", older, false, true) +
                        NewMember("big/seven.bin", big, "-lh7-", lzh::Lh7Params()) +
                        NewMember("six.txt", six, "-lh6-", lzh::Lh6Params()) +
                        NewMember("empty/", "", "-lhd-", lzh::Lh5Params()) + kEnd;
  WriteFile(dir + "/mixed.lzh", archive);
  // "s" leaves mixed.exe beside mixed.lzh. Everything below reads that program, hence the ASSERT.
  ASSERT_EQ(archtest::Run({archtest::Bin("lha.exe"), "s", "mixed.lzh"}, dir), 0);
  std::string exe = dir + "/mixed.exe";
  // Readers look for the archive within a program's first 64 KiB.
  EXPECT_LT(ArchiveStart(exe), 65536u);
  // (lhasa shows DOS-era names in lower case)
  lzhtest::ExpectLhasaTests(exe, {"readme.txt", "sub/data.bin", "older.doc", "big/seven.bin", "six.txt"});
  // The program unpacks into its working directory, so it runs in a directory apart from the one
  // holding the archive.
  std::string out = archtest::ScratchDir("lhasfx_methods_out");
  ASSERT_EQ(archtest::Run({exe}, out), 0);
  // Compared inside EXPECT_TRUE so that a mismatch does not print the whole contents. Names keep
  // their stored case here, unlike in lhasa's listing.
  EXPECT_TRUE(ReadFile(out + "/README.TXT") == readme);
  EXPECT_TRUE(ReadFile(out + "/SUB/DATA.BIN") == data);
  EXPECT_TRUE(ReadFile(out + "/OLDER.DOC") == older);
  EXPECT_TRUE(ReadFile(out + "/big/seven.bin") == big);
  EXPECT_TRUE(ReadFile(out + "/six.txt") == six);
  struct stat st;
  EXPECT_TRUE(::stat((out + "/empty").c_str(), &st) == 0 && S_ISDIR(st.st_mode));
  EXPECT_EQ(::stat((out + "/six.txt").c_str(), &st), 0);
  // The time NewMember put in the header, restored on the file.
  EXPECT_EQ(st.st_mtime, 740000000);

  // -lh6- and -lh7- members of another writer.
  for (const char* name : {"lh6.lzh", "lh7.lzh"}) {
    SCOPED_TRACE(name);
    std::string src = std::string(DROVER_SOURCE_DIR) + "/tools/lzh/tests/fixtures/" + name;
    std::string prog = WriteProgram(dir + "/other.exe", ReadFile(src));
    std::string run = archtest::ScratchDir("lhasfx_other");
    ASSERT_EQ(archtest::Run({prog}, run), 0);
    EXPECT_EQ(ReadFile(run + "/doc.txt").size(), 9440u);  // its CRC was checked
  }
}

// Methods of LZH archives the stub does not unpack: no program is made of them.
TEST(LhaSfx, NoProgramOfMembersItCannotUnpack) {
  std::string dir = archtest::ScratchDir("lhasfx_refuse");
  for (const char* method : {"-lh2-", "-lzs-", "-pm2-"}) {
    SCOPED_TRACE(method);
    std::string m = OldMember(0, "ODD.BIN", "", "not really packed", false);
    // The method id fills bytes 2 to 6, after the size and checksum bytes. Five characters replace
    // five, so no later field moves.
    m.replace(2, 5, method);
    uint8_t sum = 0;
    // The checksum is the low byte of the sum of the m[0] header bytes that follow the first two:
    // with m[0] = 29, i runs from 2 to 30. Without a new sum the archive would be refused for its
    // header, and the method would never be tested.
    for (size_t i = 2; i < static_cast<uint8_t>(m[0]) + 2u; i++) sum = static_cast<uint8_t>(sum + m[i]);
    m[1] = static_cast<char>(sum);
    // The good member shows that a single unsupported one is enough to refuse the whole program.
    WriteFile(dir + "/odd.lzh", OldMember(0, "GOOD.TXT", "", "fine", false) + m + kEnd);
    EXPECT_EQ(archtest::Run({archtest::Bin("lha.exe"), "s", "odd.lzh"}, dir), 2);
    EXPECT_FALSE(Exists(dir + "/odd.exe"));
  }
}

TEST(LhaSfx, DamageAndEscapingNamesLeaveOnlyGoodFilesInside) {
  std::string dir = archtest::ScratchDir("lhasfx_bad");
  std::string text = archtest::SampleData(30000, 5);
  std::string good = OldMember(0, "GOOD.TXT", "", "fine", false);
  std::string packed = OldMember(0, "DOC.TXT", "", text, true);
  std::string broken = packed;
  // Overwrites 20 bytes in the middle of the member, well past its header, so the headers still
  // parse and the failure comes from the data.
  for (size_t i = packed.size() / 2; i < packed.size() / 2 + 20; i++) broken[i] = '\x55';
  struct Case {
    const char* what;
    std::string archive;
    // 0 when every member came out, if need be under a safe name; 1 when a member failed but the
    // rest were still unpacked; 2 when the archive could not be read.
    int rc;
    // In the cases ending with 1, GOOD.TXT follows the bad member, so its presence shows the
    // program carried on. In the damaged-header and truncated cases it comes first, so its absence
    // shows that nothing is left from an archive that is unreadable further on.
    bool goodOut;
    const char* madeSafe;  // where an unsafe name lands inside, made safe
  } cases[] = {
      {"parent directory", OldMember(0, "EVIL.TXT", "..", "x", false) + good + kEnd, 0, true, "EVIL.TXT"},
      {"absolute name", OldMember(0, "\\ROOT.TXT", "", "y", false) + good + kEnd, 0, true, "ROOT.TXT"},
      {"through a planted link", OldMember(1, "X.TXT", "LINK", "z", false) + good + kEnd, 1, true, ""},
      {"broken compressed data", broken + good + kEnd, 1, true, ""},
      {"truncated", good + packed.substr(0, packed.size() - 100), 2, false, ""},
      {"bad header checksum", good + packed.substr(0, 1) + "\x01" + packed.substr(2) + kEnd, 2, false, ""},
      {"no archive", "", 2, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string exe = WriteProgram(dir + "/t.exe", c.archive);
    std::string out = archtest::ScratchDir("lhasfx_bad_out");
    // Target of the planted link: had the stub followed LINK, X.TXT would appear here.
    std::string outside = archtest::ScratchDir("lhasfx_bad_outside");
    ::mkdir((out + "/in").c_str(), 0755);
    ASSERT_EQ(::symlink(outside.c_str(), (out + "/in/LINK").c_str()), 0);
    archtest::SilentInput silent(dir);
    // Runs one level below `out`, so that a name climbing through ".." would land in `out`, where
    // the check for EVIL.TXT looks.
    EXPECT_EQ(archtest::Run({exe}, out + "/in", "", silent.path()), c.rc);
    EXPECT_EQ(Exists(out + "/in/GOOD.TXT"), c.goodOut);
    if (c.madeSafe[0]) {
      EXPECT_TRUE(Exists(out + "/in/" + c.madeSafe));
    }
    EXPECT_FALSE(Exists(out + "/EVIL.TXT"));
    EXPECT_FALSE(Exists("/ROOT.TXT"));
    // Neither a damaged nor a cut-off member may leave a partial file under its own name.
    EXPECT_FALSE(Exists(out + "/in/DOC.TXT"));
    EXPECT_FALSE(Exists(outside + "/X.TXT"));
    // No temporary file is left behind.
    EXPECT_EQ(archtest::Run({"sh", "-c", "ls -A | grep -q arcout"}, out + "/in"), 1);
  }
}

}  // namespace
