// ZIP64: the end records read as the format says (the ZIP64 record holds the fields the
// classic one marks 0xFFFF), and written whenever a count, size or offset needs them.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include "zip_bytes.h"
#include "zip_test_util.h"

namespace {

using namespace ziptest;
using zipfmt::Get16;
using zipfmt::Get32;

bool HaveTool(const std::string& name) {
  return RunProg({"sh", "-c", "command -v " + name + " >/dev/null"}, ".") == 0;
}

uint32_t At32(const std::string& s, size_t at) { return Get32(reinterpret_cast<const uint8_t*>(s.data() + at)); }

void Set16(std::string* s, size_t at, uint16_t v) {
  (*s)[at] = static_cast<char>(v & 0xFF);
  (*s)[at + 1] = static_cast<char>(v >> 8);
}
void Set32(std::string* s, size_t at, uint32_t v) {
  Set16(s, at, static_cast<uint16_t>(v & 0xFFFF));
  Set16(s, at + 2, static_cast<uint16_t>(v >> 16));
}

// `zip` with a ZIP64 end record and locator put in front of its classic end record; the
// ZIP64 record's count is `count64` (the true count when 0).
std::string WithZip64End(const std::string& zip, uint64_t count64 = 0) {
  size_t e = zip.rfind(std::string("PK\x05\x06", 4));
  uint16_t count = Get16(reinterpret_cast<const uint8_t*>(zip.data() + e + 10));
  std::string r;
  zipfmt::Put32(&r, zipfmt::kEnd64Sig);
  zipfmt::Put64(&r, 44);
  zipfmt::Put16(&r, 45);
  zipfmt::Put16(&r, 45);
  zipfmt::Put32(&r, 0);
  zipfmt::Put32(&r, 0);
  zipfmt::Put64(&r, count64 ? count64 : count);
  zipfmt::Put64(&r, count64 ? count64 : count);
  zipfmt::Put64(&r, At32(zip, e + 12));
  zipfmt::Put64(&r, At32(zip, e + 16));
  zipfmt::Put32(&r, zipfmt::kEnd64LocSig);
  zipfmt::Put32(&r, 0);
  zipfmt::Put64(&r, e);
  zipfmt::Put32(&r, 1);
  return zip.substr(0, e) + r + zip.substr(e);
}

size_t EndAt(const std::string& zip) { return zip.rfind(std::string("PK\x05\x06", 4)); }

struct EndForm {
  const char* name;
  std::string (*make)(std::string good);
  bool readable;
};

const EndForm kEndForms[] = {
    {"plain", [](std::string g) { return g; }, true},
    {"zip64_all_ffff", [](std::string g) {  // every classic field left to the ZIP64 record
       g = WithZip64End(g);
       size_t e = EndAt(g);
       for (size_t at : {4, 6, 8, 10}) Set16(&g, e + at, 0xFFFF);
       Set32(&g, e + 12, 0xFFFFFFFFu);
       Set32(&g, e + 16, 0xFFFFFFFFu);
       return g;
     }, true},
    {"zip64_disks_ffff", [](std::string g) {
       g = WithZip64End(g);
       Set16(&g, EndAt(g) + 4, 0xFFFF);
       Set16(&g, EndAt(g) + 6, 0xFFFF);
       return g;
     }, true},
    {"zip64_same_values", [](std::string g) { return WithZip64End(g); }, true},
    {"zip64_other_count", [](std::string g) { return WithZip64End(g, 3); }, false},
    {"second_disk", [](std::string g) {
       Set16(&g, EndAt(g) + 4, 1);
       Set16(&g, EndAt(g) + 6, 1);
       return g;
     }, false},
    {"count_too_low", [](std::string g) {
       Set16(&g, EndAt(g) + 8, 1);
       Set16(&g, EndAt(g) + 10, 1);
       return g;
     }, false},
};

class EndRecords : public testing::TestWithParam<EndForm> {};

TEST_P(EndRecords, ReadAsTheRecordsSay) {
  const EndForm& f = GetParam();
  std::string d = ScratchDir(std::string("end_") + f.name);
  WriteFile(d + "/a.txt", "first");
  WriteFile(d + "/b.txt", std::string(5000, 'b'));
  ASSERT_EQ(RunProg({Bin("pkzip.exe"), "-a", "good.zip", "a.txt", "b.txt"}, d), 0);
  WriteFile(d + "/t.zip", f.make(ReadFile(d + "/good.zip")));
  EXPECT_EQ(RunProg({Bin("pkunzip.exe"), "-t", "t.zip"}, d) == 0, f.readable);
  EXPECT_EQ(RunProg({Bin("pkunzip.exe"), "-v", "t.zip"}, d) == 0, f.readable);
  if (f.readable && HaveTool("unzip")) {
    EXPECT_EQ(RunProg({"unzip", "-tqq", "t.zip"}, d), 0);  // the peer reads it too
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, EndRecords, testing::ValuesIn(kEndForms),
                         [](const testing::TestParamInfo<EndForm>& i) { return std::string(i.param.name); });

// More members than the classic record can count: written with ZIP64 records, read
// back, updated and checked by Info-ZIP.
TEST(Zip64, SeventyThousandMembers) {
  if (!HaveTool("zip") || !HaveTool("unzip")) GTEST_SKIP() << "zip or unzip is not installed";
  std::string d = ScratchDir("many");
  ::mkdir((d + "/f").c_str(), 0755);
  char name[32];
  for (int i = 0; i < 70000; ++i) {
    std::snprintf(name, sizeof name, "/f/%05d", i);
    int fd = ::open((d + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  WriteFile(d + "/f/last.txt", "the last one");
  ASSERT_EQ(RunProg({Bin("pkzip.exe"), "-a", "../m.zip", "*"}, d + "/f"), 0);
  EXPECT_EQ(RunProg({"unzip", "-tqq", "m.zip"}, d), 0);
  EXPECT_EQ(RunProg({"zip", "-T", "-q", "m.zip"}, d), 0);
  ASSERT_EQ(RunProg({Bin("pkunzip.exe"), "-v", "m.zip"}, d, d + "/list"), 0);
  EXPECT_NE(ReadFile(d + "/list").find("70001 files"), std::string::npos);
  ::mkdir((d + "/out").c_str(), 0755);
  ASSERT_EQ(RunProg({Bin("pkunzip.exe"), "-o", "m.zip", "last.txt", "out/"}, d), 0);
  EXPECT_EQ(ReadFile(d + "/out/last.txt"), "the last one");
  ASSERT_EQ(RunProg({Bin("pkzip.exe"), "-d", "m.zip", "00000"}, d), 0);  // rewritten, still ZIP64
  EXPECT_EQ(RunProg({"unzip", "-tqq", "m.zip"}, d), 0);
  ASSERT_EQ(RunProg({"unzip", "-Z1", "m.zip"}, d, d + "/names"), 0);
  std::string names = ReadFile(d + "/names");
  EXPECT_EQ(std::count(names.begin(), names.end(), '\n'), 70000);
  EXPECT_EQ(names.find("00000\n"), std::string::npos);
  RunProg({"rm", "-rf", d}, ".");  // seventy thousand files
}

// A member of more than 4 GB (a sparse file, stored): its sizes, and the offset of the
// member after it, go into ZIP64 fields. Checking every byte of it with unzip would
// take long, so unzip lists it and tests the member that lies beyond 4 GB.
TEST(Zip64, MemberOverFourGigabytes) {
  if (!HaveTool("unzip")) GTEST_SKIP() << "unzip is not installed";
  std::string d = ScratchDir("big");
  const uint64_t kSize = (1ull << 32) + 1000;
  int fd = ::open((d + "/big.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, "end", 3, static_cast<off_t>(kSize - 3)), 3);
  ::close(fd);
  WriteFile(d + "/after.txt", "after the big one");
  // Data, a hole, data, a hole: the zeros between are counted into the CRC unread.
  fd = ::open((d + "/mix.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  std::string noise(300000, '\0');
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 7919 >> 3);
  ASSERT_EQ(::pwrite(fd, noise.data(), noise.size(), 0), static_cast<ssize_t>(noise.size()));
  ASSERT_EQ(::pwrite(fd, noise.data(), noise.size(), 11 << 20), static_cast<ssize_t>(noise.size()));
  ASSERT_EQ(::ftruncate(fd, (20 << 20) + 12345), 0);
  ::close(fd);
  ASSERT_EQ(RunProg({Bin("pkzip.exe"), "-a", "-e0", "b.zip", "big.bin", "after.txt", "mix.bin"}, d), 0);
  EXPECT_EQ(RunProg({"unzip", "-tqq", "b.zip", "mix.bin"}, d), 0);
  ::unlink((d + "/big.bin").c_str());
  ASSERT_EQ(RunProg({"unzip", "-v", "b.zip"}, d, d + "/peer"), 0);
  std::string peer = ReadFile(d + "/peer");
  EXPECT_NE(peer.find(std::to_string(kSize) + "  Stored " + std::to_string(kSize)), std::string::npos) << peer;
  EXPECT_EQ(RunProg({"unzip", "-tqq", "b.zip", "after.txt"}, d), 0);
  ASSERT_EQ(RunProg({Bin("pkunzip.exe"), "-v", "b.zip"}, d, d + "/ours"), 0);
  EXPECT_NE(ReadFile(d + "/ours").find(std::to_string(kSize) + "  Stored  " + std::to_string(kSize)),
            std::string::npos) << ReadFile(d + "/ours");
  ::mkdir((d + "/out").c_str(), 0755);
  ASSERT_EQ(RunProg({Bin("pkunzip.exe"), "-o", "b.zip", "after.txt", "out/"}, d), 0);
  EXPECT_EQ(ReadFile(d + "/out/after.txt"), "after the big one");
  RunProg({"rm", "-rf", d}, ".");
}

}  // namespace
