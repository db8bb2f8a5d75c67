// anyarc.exe against archives that Debian's own tools make: the listing the main
// program parses, members extracted byte for byte, and what it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "any_archive.h"
#include "any_listing.h"
#include "platform/proc/child_process.h"
#include "support/archiver_run.h"

namespace {

std::string Bin() { return std::string(DROVER_BIN_DIR) + "/anyarc.exe"; }

// The process id keeps simultaneous runs apart. A second call with the same name in one process
// empties the directory again, which the loop over the makers relies on to start each archive kind
// afresh.
std::string Scratch(const std::string& name) {
  std::string d = testing::TempDir() + "anyarc_" + name + "_" + std::to_string(::getpid());
  proc::RunAndWait({"rm", "-rf", d});
  ::mkdir(d.c_str(), 0755);
  return d;
}

// Runs the tool in `cwd` and returns its exit code. Output is captured in two dot files there,
// which are removed after reading so that they do not mix with what the tool extracted.
int RunTool(std::vector<std::string> argv, const std::string& cwd, std::string* out = nullptr,
        std::string* err = nullptr) {
  // A tool that hangs is ended after a minute and shows up as a non-zero exit code instead of
  // blocking the whole run.
  argv.insert(argv.begin(), {"timeout", "60"});
  proc::Redirect r;
  // An empty stdin means a prompt would meet end of file and not wait for a key.
  r.stdinPath = "/dev/null";
  r.stdoutPath = cwd + "/.said";
  r.stderrPath = cwd + "/.said.err";
  int rc = proc::RunAndWait(argv, r, cwd);
  auto slurp = [](const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  };
  if (out) *out = slurp(cwd + "/.said");
  if (err) *err = slurp(cwd + "/.said.err");
  ::unlink((cwd + "/.said").c_str());
  ::unlink((cwd + "/.said.err").c_str());
  return rc;
}

// The shell's exit status answers the question, so nothing has to be parsed.
bool Have(const std::string& tool) {
  return proc::RunAndWait({"sh", "-c", "command -v " + tool + " >/dev/null"}) == 0;
}

void Write(const std::string& path, const std::string& data) {
  std::ofstream f(path, std::ios::binary);
  f << data;
}

// A missing file reads as an empty string, so comparing with known content also checks that the
// file exists.
std::string Read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A tree with a plain name, a long name in a folder and a binary file.
void MakeTree(const std::string& d) {
  ::mkdir((d + "/src").c_str(), 0755);
  ::mkdir((d + "/src/deep").c_str(), 0755);
  Write(d + "/src/readme.txt", "hello from the tree\n");
  std::string bin;
  // The bytes begin 0x00, 0xDD, 0xBB and run through many values, so text conversion or a stop at
  // a NUL would show. The largest product, 69999 * 7919, still fits an int.
  for (int i = 0; i < 70000; ++i) bin.push_back(static_cast<char>((i * 7919) >> 3));
  Write(d + "/src/deep/a long name.data", bin);
}

// One row per archive kind: the command must create `file` from the `src` tree that MakeTree laid
// out.
struct Maker {
  const char* file;
  const char* tool;     // must be installed
  const char* command;  // run by sh in the scratch directory
};

TEST(AnyArc, ListsAndExtractsWhatDebianToolsWrite) {
  const Maker makers[] = {
      {"t.tar", "tar", "tar cf t.tar src"},
      {"t.tgz", "tar", "tar czf t.tgz src"},
      {"t.tar.bz2", "bzip2", "tar cjf t.tar.bz2 src"},
      {"t.tar.xz", "xz", "tar cJf t.tar.xz src"},
      {"t.tar.zst", "zstd", "tar cf - src | zstd -q -o t.tar.zst"},
      {"t.7z", "7z", "7z a -bd -y t.7z src >/dev/null"},
      {"t.cpio", "cpio", "find src | cpio -o -H newc --quiet > t.cpio"},
  };
  for (const Maker& m : makers) {
    SCOPED_TRACE(m.file);
    if (!Have(m.tool)) GTEST_SKIP() << m.tool << " is not installed";
    std::string d = Scratch("make");
    MakeTree(d);
    ASSERT_EQ(proc::RunAndWait({"sh", "-c", m.command}, {}, d), 0);
    std::string listing;
    ASSERT_EQ(RunTool({Bin(), "-v", m.file}, d, &listing), 0);
    std::vector<std::string> names = archtest::ParseListing(listing);
    // The tree also holds the directories src and src/deep, which some makers store as members;
    // the listing must show just the two files.
    ASSERT_EQ(names.size(), 2u) << listing;
    // Each listed name extracts its member, whole, under that name.
    for (const std::string& n : names) {
      ::mkdir((d + "/out").c_str(), 0755);
      std::string err;
      // The name is passed exactly as the listing gave it, which proves that a listed name can be
      // used to request its member. The closing backslash marks the last argument as the target
      // directory.
      ASSERT_EQ(RunTool({Bin(), "-o", m.file, n, "out\\"}, d, nullptr, &err), 0) << n << err;
      std::string got = Read(d + "/out/" + n);
      // The test does not predict how the long name is shortened, so the content tells which
      // source file to compare with. The binary file starts with a NUL and cannot be taken for the
      // text.
      bool isText = got.rfind("hello", 0) == 0;
      EXPECT_EQ(got, Read(d + (isText ? "/src/readme.txt" : "/src/deep/a long name.data"))) << n;
    }
    EXPECT_EQ(RunTool({Bin(), "-t", m.file}, d), 0);
    // -d brings the stored paths back.
    ASSERT_EQ(RunTool({Bin(), "-o", "-d", m.file, "whole\\"}, d), 4) << "no such target yet";
    ::mkdir((d + "/whole").c_str(), 0755);
    ASSERT_EQ(RunTool({Bin(), "-o", "-d", m.file, "whole\\"}, d), 0);
    EXPECT_EQ(Read(d + "/whole/src/deep/a long name.data"), Read(d + "/src/deep/a long name.data"));
  }
}

// A .deb is an ar archive holding debian-binary, a control tarball and a data tarball. The members
// are expected as they are, without unpacking the inner tarballs.
TEST(AnyArc, ADebianPackageListsItsThreeMembers) {
  if (!Have("dpkg-deb")) GTEST_SKIP() << "dpkg-deb is not installed";
  std::string d = Scratch("deb");
  ::mkdir((d + "/pkg").c_str(), 0755);
  ::mkdir((d + "/pkg/DEBIAN").c_str(), 0755);
  ::mkdir((d + "/pkg/usr").c_str(), 0755);
  Write(d + "/pkg/DEBIAN/control",
        "Package: probe\nVersion: 1.0\nArchitecture: all\nMaintainer: A <a@b.c>\nDescription: probe\n");
  Write(d + "/pkg/usr/probe.txt", "probe data\n");
  // -Zxz fixes the compression, since the name data.tar.xz checked below depends on it.
  ASSERT_EQ(proc::RunAndWait({"sh", "-c", "dpkg-deb -Zxz --build pkg p.deb >/dev/null"}, {}, d), 0);
  std::string listing;
  ASSERT_EQ(RunTool({Bin(), "-v", "p.deb"}, d, &listing), 0);
  std::vector<std::string> names = archtest::ParseListing(listing);
  ASSERT_EQ(names.size(), 3u) << listing;
  EXPECT_NE(listing.find("data.tar.xz"), std::string::npos);
  // The data member comes out as the package's own tarball, which tar reads.
  std::string dataName;
  // The listing name may differ from the stored one, so it is found by its start and its .xz part.
  // The control tarball has .xz as well but starts with "con".
  for (const std::string& n : names)
    if (n.find(".xz") != std::string::npos && n.rfind("dat", 0) == 0) dataName = n;
  ASSERT_FALSE(dataName.empty()) << listing;
  // No target is given, so the member lands in the current directory, where the tar command below
  // looks for it.
  ASSERT_EQ(RunTool({Bin(), "-o", "p.deb", dataName}, d), 0);
  // The pipeline's status is that of grep, so this passes when the text is found in the unpacked
  // file.
  EXPECT_EQ(proc::RunAndWait({"sh", "-c", "tar xJOf '" + dataName + "' ./usr/probe.txt | grep -q 'probe data'"}, {}, d), 0);
}

TEST(AnyArc, RefusesWhatItCannotDoAndSaysWhy) {
  if (!Have("tar")) GTEST_SKIP() << "tar is not installed";
  std::string d = Scratch("refuse");
  MakeTree(d);
  // The link is made after t.tgz is packed, so it is a member of l.tar alone and the later
  // readme.txt check is not affected by it.
  ASSERT_EQ(proc::RunAndWait({"sh", "-c", "tar czf t.tgz src && ln -s /etc/passwd src/link && tar cf l.tar src/link"}, {}, d), 0);
  std::string err;
  // Not an archive, a missing one, a damaged one: a message and a non-zero exit.
  Write(d + "/plain.txt", "just some text\n");
  EXPECT_EQ(RunTool({Bin(), "-v", "plain.txt"}, d, nullptr, &err), 3);
  EXPECT_NE(err.find("plain.txt"), std::string::npos);
  EXPECT_EQ(RunTool({Bin(), "-v", "missing.tar"}, d, nullptr, &err), 3);
  EXPECT_NE(err.find("not found"), std::string::npos);
  std::string whole = Read(d + "/t.tgz");
  // Half the file keeps the gzip header, so the kind is still recognizable while the stream ends
  // early. The failure may come while reading the contents or while testing a member, with
  // different codes, hence the check for any non-zero one.
  Write(d + "/cut.tgz", whole.substr(0, whole.size() / 2));
  EXPECT_NE(RunTool({Bin(), "-t", "cut.tgz"}, d, nullptr, &err), 0);
  // A link is listed but never made; a read-only file is never replaced.
  std::string listing;
  ASSERT_EQ(RunTool({Bin(), "-v", "l.tar"}, d, &listing), 0);
  EXPECT_NE(listing.find("not a plain file"), std::string::npos) << listing;
  EXPECT_EQ(RunTool({Bin(), "-o", "l.tar", "link"}, d, nullptr, &err), 1);
  struct stat st;
  // lstat looks at the name itself and does not follow it, so a link would be noticed whatever it
  // points to.
  EXPECT_NE(::lstat((d + "/link").c_str(), &st), 0);
  Write(d + "/readme.txt", "OLD\n");
  ::chmod((d + "/readme.txt").c_str(), 0444);
  // Even with -o the 0444 file has to survive, and the content check below confirms that it was
  // not truncated before the refusal.
  EXPECT_EQ(RunTool({Bin(), "-o", "t.tgz", "readme.txt"}, d, nullptr, &err), 1);
  EXPECT_EQ(Read(d + "/readme.txt"), "OLD\n");
}

TEST(AnyArc, HostileNamesStayInsideTheTarget) {
  if (!Have("tar")) GTEST_SKIP() << "tar is not installed";
  std::string d = Scratch("hostile");
  ::mkdir((d + "/t").c_str(), 0755);
  Write(d + "/evil", "evil\n");
  // Stored as "../../evil" and "/tmp/...": -d must land both under the target.
  ASSERT_EQ(proc::RunAndWait({"sh", "-c",
                              "tar cPf h.tar --transform='s,^evil,../../evil,' evil && "
                              "tar rPf h.tar --transform='s,^evil,/abs/evil2,' evil"},
                             {}, d),
            0);
  std::string err;
  RunTool({Bin(), "-o", "-d", "h.tar", "t\\"}, d, nullptr, &err);
  struct stat st;
  // From the target t, "../../evil" would end up beside the scratch directory, so that is where an
  // escaped file would appear.
  EXPECT_NE(::lstat((d + "/../evil").c_str(), &st), 0);
  EXPECT_NE(::lstat("/abs/evil2", &st), 0);
  // The expected places show the rule: ".." parts and the leading slash are dropped and the
  // remaining path is kept below the target.
  EXPECT_EQ(Read(d + "/t/evil"), "evil\n") << err;
  EXPECT_EQ(Read(d + "/t/abs/evil2"), "evil\n") << err;
}

// C1 controls (CSI and OSC written in UTF-8) in a member name reach neither the
// listing, nor the lines of the extraction, nor the name made on disk.
TEST(AnyArc, C1ControlsInNamesReachNoTerminalAndNoDisk) {
  if (!Have("tar")) GTEST_SKIP() << "tar is not installed";
  std::string d = Scratch("c1");
  ::mkdir((d + "/t").c_str(), 0755);
  const std::string hostile = "a\xc2\x9b" "2J\xc2\x9d" "0;X.txt";
  Write(d + "/" + hostile, "c1\n");
  ASSERT_EQ(proc::RunAndWait({"tar", "cf", "c.tar", hostile}, {}, d), 0);
  std::string list, out, err;
  ASSERT_EQ(RunTool({Bin(), "-v", "c.tar"}, d, &list), 0);
  EXPECT_NE(list.find("a?2J?0;X.txt"), std::string::npos) << list;
  RunTool({Bin(), "-o", "-d", "c.tar", "t\\"}, d, &out, &err);
  for (const std::string& said : {list, out, err}) {
    EXPECT_EQ(said.find("\xc2\x9b"), std::string::npos) << said;
    EXPECT_EQ(said.find("\xc2\x9d"), std::string::npos) << said;
  }
  EXPECT_NE(out.find("Extracting: a_2J_0;X.txt"), std::string::npos) << out << err;
  EXPECT_EQ(Read(d + "/t/a_2J_0;X.txt"), "c1\n") << err;
}

// Encrypted members: a kind libarchive decrypts (ZIP) takes the password from -s or
// the environment; one it cannot (7z) says so; nothing is written without the password.
TEST(AnyArc, EncryptedMembersTakeThePasswordOrSayWhyNot) {
  if (!Have("7z")) GTEST_SKIP() << "7z is not installed";
  std::string d = Scratch("encrypted");
  MakeTree(d);
  ASSERT_EQ(proc::RunAndWait({"sh", "-c",
                              "7z a -bd -tzip -mem=AES256 -ppw z.zip src >/dev/null && "
                              "7z a -bd -ppw s.7z src >/dev/null && mkdir out none"},
                             {}, d),
            0);
  const std::string bin = Read(d + "/src/deep/a long name.data");
  std::string err;
  struct Case {
    std::vector<std::string> args;
    const char* said;  // in the messages; "" when it succeeds
  } cases[] = {
      {{"-o", "-d", "-spw", "z.zip", "out/"}, ""},
      {{"-o", "z.zip", "none/"}, "encrypted, give the password with -s<password>"},
      {{"-o", "-swrong", "z.zip", "none/"}, "src/readme.txt: wrong password"},
      {{"-o", "-spw", "s.7z", "none/"}, "encrypted, and this archive kind cannot be decrypted here"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {Bin()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const int rc = RunTool(argv, d, nullptr, &err);
    if (*c.said == 0) {
      EXPECT_EQ(rc, 0) << err;
    } else {
      EXPECT_EQ(rc, 1) << c.args[c.args.size() - 2];
      EXPECT_NE(err.find(c.said), std::string::npos) << err;
    }
  }
  EXPECT_EQ(Read(d + "/out/src/deep/a long name.data"), bin);
  EXPECT_EQ(proc::RunAndWait({"sh", "-c", "test -z \"$(ls -A none)\""}, {}, d), 0);
  // The main program hands the password over through the environment.
  ASSERT_EQ(proc::RunAndWait({"sh", "-c", "DROVER_ZIP_PASSWORD=pw " + Bin() + " -o -d z.zip none/ >/dev/null"}, {}, d), 0);
  EXPECT_EQ(Read(d + "/none/src/readme.txt"), "hello from the tree\n");
}

// Named members of a 7z (plain 8.3 names; stored paths with -d) are matched as the
// headers are read, in one pass; what the user meets (messages on both streams in their
// order, exit code, files) is that of the two passes a tar of the same members in the
// same order gets.
TEST(AnyArc, OnePassByNamesSaysAndMakesWhatTwoPassesDo) {
  if (!Have("7z") || !Have("tar")) GTEST_SKIP() << "7z or tar is not installed";
  std::string d = Scratch("onepass");
  MakeTree(d);
  Write(d + "/src/Case.txt", "in two cases\n");
  Write(d + "/src/z.txt", "last\n");
  Write(d + "/Top.txt", "first of two\n");
  Write(d + "/top.TXT", "second of two\n");
  ASSERT_EQ(proc::RunAndWait({"sh", "-c",
                              "7z a -bd -y x.7z src Top.txt top.TXT >/dev/null && 7z l -slt x.7z | sed -n 's/^Path = //p' | "
                              "tail -n +2 > order && tar cf x.tar --no-recursion -T order"},
                             {}, d),
            0);
  Write(d + "/names.lst", "src/z.txt\r\nTOP.txt\r\n");
  Write(d + "/bad.lst", std::string("top.txt\r\nsrc/\0z.txt\r\nmissing.txt\r\n", 34));
  struct Case {
    const char* options;
    const char* names;  // for sh
    int rc;
  } cases[] = {
      {"-o -d", "src/z.txt src/readme.txt", 0},                 // asked out of order
      {"-o -d", "src/z.txt src/case.txt src/nosuch.txt", 1},    // one only in another case, one none
      {"-o -d", "src/readme.txt src/readme.txt 'src/deep/a long name.data'", 0},  // asked twice
      {"-o -d", "src/deep", 1},                                 // a folder is no member
      {"-d", "src/readme.txt src/z.txt", 1},                    // one already there
      {"-o", "TOP.TXT", 0},                                     // the first of two in any case
      {"-o -h", "top.txt", 0},
      {"-t", "top.txt nosuch.txt", 1},
      {"-o -d", "top.txt src/z.txt", 0},
      {"-o -d", "@names.lst", 0},  // as the main program hands names over
      {"-o", "@bad.lst", 1},       // a line skipped: said once
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    std::string said[2], made[2];
    int rc[2];
    const char* kinds[2] = {"7z", "tar"};
    for (int j = 0; j < 2; ++j) {
      const std::string target = "o" + std::to_string(k) + kinds[j];
      ::mkdir((d + "/" + target).c_str(), 0755);
      ::mkdir((d + "/" + target + "/src").c_str(), 0755);
      Write(d + "/" + target + "/src/z.txt", "there before\n");
      // Both streams into one file, as a terminal shows them.
      std::string code;
      RunTool({"sh", "-c",
               Bin() + " " + c.options + " x." + kinds[j] + " " + c.names + " " + target +
                   "/ >said 2>&1; echo $?"},
              d, &code);
      rc[j] = std::stoi(code);
      said[j] = Read(d + "/said");
      const std::string name = std::string("x.") + kinds[j];
      for (size_t at; (at = said[j].find(name)) != std::string::npos;) said[j].replace(at, name.size(), "ARCHIVE");
      RunTool({"sh", "-c", "cd " + target + " && find . -type f | LC_ALL=C sort | while read -r f; do echo \"$f\"; cat \"$f\"; done"},
              d, &made[j]);
    }
    EXPECT_EQ(rc[0], c.rc) << said[0];
    EXPECT_EQ(rc[1], c.rc) << said[1];
    EXPECT_EQ(said[0], said[1]);
    EXPECT_EQ(made[0], made[1]);
    EXPECT_NE(said[0], "");
    ++k;
  }
}

// The listing that holds no member is the listing made from every member held: with
// its scratch file, without one (the archive read again), and where none can be made;
// through names that push aliases aside, repeated names, links and directories.
TEST(AnyArc, StreamedListingIsTheListing) {
  if (!Have("tar") || !Have("7z")) GTEST_SKIP() << "tar or 7z is not installed";
  std::string d = Scratch("streamed");
  MakeTree(d);
  ::mkdir((d + "/src/empty").c_str(), 0755);
  Write(d + "/README.TXT", "1"), Write(d + "/readme.txt", "2"), Write(d + "/x~1f.txt", "3");
  ASSERT_EQ(proc::RunAndWait({"sh", "-c", "ln -s readme.txt src/link && tar cf t.tar src README.TXT readme.txt x~1f.txt "
                              "&& tar rf t.tar src/readme.txt"}, {}, d), 0);
  {  // a plain name, later in the archive, taking what was a member's alias
    anyarc::Contents c;
    ASSERT_EQ(anyarc::ReadContents(d + "/t.tar", &c), "");
    const anyarc::Names n = anyarc::ListingNames(c);
    std::string alias = n.listingNames[0];
    ASSERT_NE(alias.find('~'), std::string::npos) << alias;
    for (char& ch : alias) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    Write(d + "/" + alias, "4");
    ASSERT_EQ(proc::RunAndWait({"sh", "-c", "tar rf t.tar '" + alias + "' && gzip -c t.tar > t.tgz && "
                                "7z a -bd -y t.7z src README.TXT >/dev/null"}, {}, d), 0);
  }
  const char* kEnv = "TMPDIR";
  const char* had = std::getenv(kEnv);
  const std::string keep = had ? had : "";
  for (const char* file : {"t.tar", "t.tgz", "t.7z"}) {
    SCOPED_TRACE(file);
    anyarc::Contents c;
    ASSERT_EQ(anyarc::ReadContents(d + "/" + file, &c), "");
    const std::string want = anyarc::FormatListing(c, anyarc::ListingNames(c), file);
    for (int way = 0; way < 3; ++way) {
      if (way == 2) ::setenv(kEnv, (d + "/no such folder").c_str(), 1);
      std::string got;
      EXPECT_EQ(anyarc::StreamListing(d + "/" + file, file, [&](std::string_view p) { got += p; }, way != 1), "");
      EXPECT_EQ(got, want) << "way " << way;
      if (had) ::setenv(kEnv, keep.c_str(), 1);
      else ::unsetenv(kEnv);
    }
  }
  std::string said;
  EXPECT_NE(anyarc::StreamListing(d + "/README.TXT", "README.TXT", [&](std::string_view p) { said += p; }), "");
  EXPECT_EQ(said, "");
}

}  // namespace

