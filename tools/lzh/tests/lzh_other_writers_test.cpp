// Real archives other LZH programs wrote (the shared corpus beside the checkout, or
// DROVER_CORPUS_DIR): the header forms and quirks of other systems, and -lh2- and -lh3-
// data of a real encoder. Skipped when the corpus is absent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "lzh/lzh_archive.h"

namespace {

std::string CorpusFile(const std::string& name) {
  const char* env = std::getenv("DROVER_CORPUS_DIR");
  std::string top = env && *env ? env : std::string(DROVER_SOURCE_DIR) + "/../shared/corpus";
  return top + "/lzh/" + name;
}

struct Expected {
  const char* file;
  const char* member;      // full name as read
  const char* method;
  uint64_t extracted;      // bytes the member extracts to
  size_t files;            // file members in the archive
  const char* comment;
};

TEST(LzhOtherWriters, ReadsTheirHeadersAndData) {
  const Expected cases[] = {
      {"lhasa-unlha32-lh2.lzh", "LICENSE.MIT", "-lh2-", 2853, 1, ""},
      {"lhasa-unlha32-lh3.lzh", "LICENSE.MIT", "-lh3-", 2853, 1, ""},
      {"lhasa-lha_os2_208-h3_lh5.lzh", "GPL-2", "-lh5-", 18092, 1, ""},       // level 3
      {"lhasa-lha_osk_201-h2_lh5.lzh", "gpl-2", "-lh5-", 18092, 1, ""},       // OS-9/68k level 2
      {"lhasa-morphos_lha_2717-h1_metadata.lzh", "metadata.txt", "-lh0-", 29, 1,
       "This is a comment on the file."},
      {"lhasa-lha_amiga_122-lh0_dirs_bug.lzh", "MainDir/04_File.txt", "-lh0-", 6, 4, ""},
      {"lhasa-maclha_224-l1_lh5.lzh", "gpl-2", "-lh5-", 18092, 1, ""},        // MacBinary
      {"lhasa-lha_amiga_122-sfx.run", "gpl-2", "-lh4-", 18092, 1, ""},        // usage text first
      {"lhasa-regression-dotdot.lzh", "evil2.txt", "-lh0-", 18, 2, ""},
      {"lhasa-pmarc2-pm2.pma", "GPL-2.", "-pm2-", 18176, 1, ""},
      {"lhasa-pmarc2-sfx.com", "GPL-2.", "-pm2-", 18176, 1, ""},              // -pms- in front
  };
  for (const Expected& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<uint8_t> bytes;
    if (common::ReadWholeFile(CorpusFile(c.file), &bytes) != 0)
      GTEST_SKIP() << "corpus file absent: " << CorpusFile(c.file);
    lzh::Archive a;
    ASSERT_EQ(lzh::ParseArchive(bytes, true, &a), "");
    const lzh::Member* found = nullptr;
    size_t files = 0;
    for (const lzh::Member& m : a.members) {
      if (m.IsDirectory()) continue;
      files++;
      if (m.name == c.member) found = &m;
    }
    EXPECT_EQ(files, c.files);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->method, c.method);
    EXPECT_EQ(found->comment, c.comment);
    uint64_t got = 0;
    EXPECT_EQ(lzh::ExtractMember(bytes, *found, [&](const uint8_t*, size_t n) {
                got += n;
                return true;
              }), "");  // the stored CRC holds
    EXPECT_EQ(got, c.extracted);
  }
}

// The Amiga archiver's empty directory (a -lh0- member without a file name) is a
// directory, not a file.
TEST(LzhOtherWriters, NamelessStoredMemberIsADirectory) {
  std::vector<uint8_t> bytes;
  std::string path = CorpusFile("lhasa-lha_amiga_122-lh0_dirs_bug.lzh");
  if (common::ReadWholeFile(path, &bytes) != 0) GTEST_SKIP() << "corpus file absent: " << path;
  lzh::Archive a;
  ASSERT_EQ(lzh::ParseArchive(bytes, false, &a), "");
  ASSERT_EQ(a.members.size(), 5u);
  EXPECT_TRUE(a.members[2].IsDirectory());
  EXPECT_EQ(a.members[2].name, "MainDir/02_EmptyDir/");
}

}  // namespace
