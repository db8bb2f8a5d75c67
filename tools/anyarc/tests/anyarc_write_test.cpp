// anyarc.exe writing the modern kinds: what it creates, adds and deletes, the peers
// (tar, bsdtar, 7z, cpio) extract byte for byte; a member retrieved under its listing
// name goes back under its own name; a kill at any moment leaves the old archive or the
// whole new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/archiver_run.h"

namespace {

using namespace archtest;

std::string Anyarc() { return Bin("anyarc.exe"); }

// The member names of anyarc's own listing (full names where given).
std::vector<std::string> Members(const std::string& d, const std::string& archive) {
  const std::string out = d + "/list.txt";
  if (archtest::Run({Anyarc(), "-v", archive}, d, out) != 0) return {};
  std::vector<std::string> names;
  for (const std::string& line : ListingLines(ReadFile(out), " ------  ------  ", " ------          ")) {
    if (line.size() < 62) continue;
    const std::string rest = line.substr(61);  // the listing name in 12 columns, then the full one
    names.push_back(rest.size() > 13 ? rest.substr(13) : TrimRight(rest));
  }
  return names;
}

struct Kind {
  const char* archive;
  const char* peer;     // a program that must extract it: "tar", "7z", "cpio"
  const char* extract;  // its command (in the folder "out"; $A is the archive)
};

class WriteKinds : public testing::TestWithParam<Kind> {};

TEST_P(WriteKinds, CreateAddReplaceDeleteReadByPeers) {
  const Kind& k = GetParam();
  const std::string d = ScratchDir(std::string("anyarc_write_") + k.archive);
  ::mkdir((d + "/tree").c_str(), 0755);
  ::mkdir((d + "/tree/sub").c_str(), 0755);
  const std::string text = Sample(1, 50000, true), noise = Sample(2, 70000, false);
  WriteFile(d + "/tree/a.txt", text);
  WriteFile(d + "/tree/sub/noise.bin", noise);
  WriteFile(d + "/tree/sub/long member name.text", "long\n");
  WriteFile(d + "/c.txt", "added later\n");
  ASSERT_EQ(archtest::Run({Anyarc(), "a", k.archive, "tree"}, d), 0);
  ASSERT_EQ(archtest::Run({Anyarc(), "a", k.archive, "c.txt"}, d), 0);
  EXPECT_EQ(Members(d, k.archive),
            (std::vector<std::string>{"tree/a.txt", "tree/sub/long member name.text", "tree/sub/noise.bin", "c.txt"}));
  // Byte for byte by the peers.
  auto peerExtract = [&](const char* peer, const std::string& command) {
    if (!PeerOrSkip(peer)) return;
    ASSERT_EQ(archtest::Run({"sh", "-c", "rm -rf out && mkdir out && cd out && A=../" + std::string(k.archive) +
                                            " && " + command + " >/dev/null 2>&1"},
                            d),
              0)
        << peer;
    EXPECT_EQ(ReadFile(d + "/out/tree/a.txt"), text) << peer;
    EXPECT_EQ(ReadFile(d + "/out/tree/sub/noise.bin"), noise) << peer;
    EXPECT_EQ(ReadFile(d + "/out/c.txt"), "added later\n") << peer;
  };
  peerExtract(k.peer, k.extract);
  peerExtract("bsdtar", "bsdtar -xf $A");

  // A retrieved copy comes back under its listing name and replaces its member.
  const std::string list = ReadFile(d + "/list.txt");
  const size_t at = list.find("noise");
  ASSERT_NE(at, std::string::npos);
  const std::string alias = list.substr(at, list.find(' ', at) - at);
  ::mkdir((d + "/work").c_str(), 0755);
  WriteFile(d + "/work/" + alias, "edited\n");
  ASSERT_EQ(archtest::Run({Anyarc(), "a", k.archive, "work/" + alias}, d), 0) << alias;
  EXPECT_EQ(Members(d, k.archive),
            (std::vector<std::string>{"tree/a.txt", "tree/sub/long member name.text", "c.txt", "tree/sub/noise.bin"}));
  WriteFile(d + "/names.lst", "c.txt\r\ntree/a.txt\r\n");
  ASSERT_EQ(archtest::Run({Anyarc(), "d", k.archive, "@names.lst"}, d), 0);
  EXPECT_EQ(Members(d, k.archive), (std::vector<std::string>{"tree/sub/long member name.text", "tree/sub/noise.bin"}));
  if (PeerOrSkip("bsdtar")) {
    ASSERT_EQ(archtest::Run({"sh", "-c", "rm -rf out && mkdir out && bsdtar -xf " + std::string(k.archive) + " -C out"}, d), 0);
    EXPECT_EQ(ReadFile(d + "/out/tree/sub/noise.bin"), "edited\n");
    EXPECT_FALSE(Exists(d + "/out/tree/a.txt"));
  }
  // No temporary is left beside it; the last members going take the archive along.
  EXPECT_EQ(archtest::Run({"sh", "-c", "! ls -A | grep -q anyarc"}, d), 0);
  ASSERT_EQ(archtest::Run({Anyarc(), "d", k.archive, "tree/sub/noise.bin", "tree/sub/long member name.text"}, d), 0);
  EXPECT_FALSE(Exists(d + "/" + k.archive));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WriteKinds,
    testing::Values(Kind{"t.tar", "tar", "tar -xf $A"}, Kind{"t.tgz", "tar", "tar -xzf $A"},
                    Kind{"t.tar.bz2", "tar", "tar -xjf $A"}, Kind{"t.txz", "tar", "tar -xJf $A"},
                    Kind{"t.tar.zst", "tar", "tar --zstd -xf $A"}, Kind{"t.7z", "7z", "7z x -bd $A"},
                    Kind{"t.zip", "7z", "7z x -bd $A"}, Kind{"t.cpio", "cpio", "cpio -id < $A"}),
    [](const testing::TestParamInfo<Kind>& i) {
      std::string n = i.param.archive;
      for (char& c : n)
        if (c == '.') c = '_';
      return n;
    });

TEST(AnyArcWrite, RefusesWhatItCannotWriteAndLeavesTheArchive) {
  const std::string d = ScratchDir("anyarc_write_refuse");
  WriteFile(d + "/a.txt", "a\n");
  std::string err;
  EXPECT_EQ(archtest::Run({Anyarc(), "a", "x.rar", "a.txt"}, d), 3);
  EXPECT_FALSE(Exists(d + "/x.rar"));
  EXPECT_EQ(archtest::Run({Anyarc(), "d", "none.tar", "a.txt"}, d), 3);
  // A kind only read here (an ISO image made by hand is not needed: an ar archive).
  if (PeerOrSkip("ar")) {
    ASSERT_EQ(archtest::Run({"ar", "rc", "x.a", "a.txt"}, d), 0);
    const std::string before = ReadFile(d + "/x.a");
    EXPECT_EQ(archtest::Run({Anyarc(), "d", "x.a", "a.txt"}, d), 3);
    EXPECT_EQ(ReadFile(d + "/x.a"), before);
    // Its members (their mode stored without a file type) are files, read as such.
    ::mkdir((d + "/ar").c_str(), 0755);
    EXPECT_EQ(archtest::Run({Anyarc(), "x.a", "ar/"}, d), 0);
    EXPECT_EQ(ReadFile(d + "/ar/a.txt"), "a\n");
  }
  // An encrypted member cannot be copied into the new archive: the old one stays.
  if (PeerOrSkip("7z")) {
    ASSERT_EQ(archtest::Run({"7z", "a", "-bd", "-ppw", "e.7z", "a.txt"}, d), 0);
    WriteFile(d + "/b.txt", "b\n");
    const std::string before = ReadFile(d + "/e.7z");
    EXPECT_EQ(archtest::Run({Anyarc(), "a", "e.7z", "b.txt"}, d), 3);
    EXPECT_EQ(ReadFile(d + "/e.7z"), before);
  }
}

// kill -9 during rewrites, at many moments: the archive is always the old one or the
// whole new one (its listing one of the two), never anything between.
class KillDuringRewrite : public testing::TestWithParam<const char*> {};

TEST_P(KillDuringRewrite, AKillAtAnyMomentLeavesTheOldOrTheNewArchive) {
  const std::string archive = GetParam();  // xz packs on threads, 7z on our own ones
  const std::string d = ScratchDir("anyarc_write_kill_" + archive);
  ::mkdir((d + "/tree").c_str(), 0755);
  for (int i = 0; i < 24; ++i) WriteFile(d + "/tree/f" + std::to_string(i) + ".bin", Sample(i, 120000, i % 2 == 0));
  WriteFile(d + "/extra.txt", "extra\n");
  ASSERT_EQ(archtest::Run({Anyarc(), "a", archive, "tree"}, d), 0);
  const std::vector<std::string> oldMembers = Members(d, archive);
  std::vector<std::string> newMembers = oldMembers;
  newMembers.push_back("extra.txt");
  int cutShort = 0;  // rounds killed before the new archive was in place
  for (int delayMs = 1; delayMs < 300; delayMs += 29) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::chdir(d.c_str());
      ::execl(Anyarc().c_str(), "anyarc.exe", "a", archive.c_str(), "extra.txt", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const std::vector<std::string> now = Members(d, archive);
    ASSERT_TRUE(now == oldMembers || now == newMembers) << "after " << delayMs << " ms: " << now.size();
    cutShort += now == oldMembers;
    if (now == newMembers) {  // back to the old contents for the next round
      ASSERT_EQ(archtest::Run({Anyarc(), "d", archive, "extra.txt"}, d), 0);
    }
  }
  EXPECT_GT(cutShort, 0);
  // The next run clears what killed ones left.
  ASSERT_EQ(archtest::Run({Anyarc(), "a", archive, "extra.txt"}, d), 0);
  EXPECT_EQ(archtest::Run({"sh", "-c", "! ls -A | grep -q anyarc"}, d), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, KillDuringRewrite, testing::Values("k.txz", "k.7z"),
                         [](const testing::TestParamInfo<const char*>& i) { return std::string(i.param).substr(2); });

}  // namespace
