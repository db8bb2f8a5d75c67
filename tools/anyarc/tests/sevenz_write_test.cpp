// The 7z archives anyarc writes itself: 7z (x and t), bsdtar and our own reader
// (libarchive) take back every member byte for byte, with its folders, empty files,
// names outside ASCII, times and modes, whatever the level and however many blocks the
// stream was packed in; a rewrite keeps what a peer's archive held.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "any_writer.h"
#include "sevenz_header.h"
#include "sevenz_pack.h"
#include "support/archiver_run.h"

namespace {

using namespace archtest;
namespace fs = std::filesystem;

std::string Anyarc() { return Bin("anyarc.exe"); }

// Everything below `root`: files with their bytes, folders as "name/" with "".
std::map<std::string, std::string> TreeOf(const std::string& root) {
  std::map<std::string, std::string> t;
  if (!fs::exists(root)) return t;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).string();
    if (e.is_directory()) t[rel + "/"] = "";
    else t[rel] = ReadFile(e.path().string());
  }
  return t;
}

// Writes the files ("name/" for a folder) below `root`.
void MakeTree(const std::string& root, const std::map<std::string, std::string>& files) {
  for (const auto& [name, data] : files) {
    fs::create_directories(fs::path(root + "/" + name).parent_path());
    if (name.back() == '/') fs::create_directories(root + "/" + name);
    else WriteFile(root + "/" + name, data);
  }
}

// Each reader, extracting into a folder of its own below `d`.
struct Reader {
  const char* peer;
  const char* command;  // run in the empty folder "out"; $A is the archive
};
const Reader kReaders[] = {
    {"7z", "7z x -bd $A"},
    {"bsdtar", "bsdtar -xf $A"},
    {nullptr, "$ANYARC -d -h $A ./"},  // our own reader
};

// Every reader gives back `expected` from `archive`, and `7z t` finds it sound.
void ExpectReadByAll(const std::string& d, const std::string& archive,
                     const std::map<std::string, std::string>& expected) {
  if (PeerOrSkip("7z")) {
    EXPECT_EQ(archtest::Run({"7z", "t", "-bd", archive}, d), 0) << archive;
  }
  for (const Reader& r : kReaders) {
    if (r.peer && !PeerOrSkip(r.peer)) continue;
    const std::string cmd = std::string("rm -rf out && mkdir out && cd out && A=../") + archive + " ANYARC=" +
                            Anyarc() + " && " + r.command + " >/dev/null 2>&1";
    EXPECT_EQ(archtest::Run({"sh", "-c", cmd}, d), 0) << (r.peer ? r.peer : "anyarc");
    EXPECT_EQ(TreeOf(d + "/out"), expected) << (r.peer ? r.peer : "anyarc") << " on " << archive;
  }
}

struct Case {
  const char* title;
  std::map<std::string, std::string> files;
  std::vector<std::string> add;  // the names given to anyarc a
  const char* level;             // "" for the default
};

std::vector<Case> Cases() {
  const std::string text = Sample(1, 200000, true), noise = Sample(2, 150000, false);
  return {
      {"one_file", {{"a.txt", text}}, {"a.txt"}, ""},
      {"utf8_names",
       {{"ünï/日本語.txt", "japanese\n"}, {"ünï/emoji 😀.txt", "astral\n"}, {"café 'quoted' $(x).txt", text}},
       {"ünï", "café 'quoted' $(x).txt"},
       ""},
      {"empty_files", {{"t/e1", ""}, {"t/sub/e2", ""}, {"t/data", noise}}, {"t"}, ""},
      {"only_empty_files", {{"e0", ""}}, {"e0"}, ""},
      {"folder_tree",
       {{"r/a/b/c/deep.txt", text}, {"r/a/x.bin", noise}, {"r/z.txt", "z\n"}, {"r/a/b/y.txt", text.substr(0, 999)}},
       {"r"},
       ""},
      {"stored", {{"s/a.txt", text}, {"s/b.bin", noise}, {"s/e", ""}}, {"s"}, "-l0"},
      {"fast", {{"f/a.txt", text}, {"f/b.bin", noise}}, {"f"}, "-l1"},
      {"best", {{"b/a.txt", text}, {"b/b.bin", noise}}, {"b"}, "-l9"},
  };
}

class SevenzWrite : public testing::TestWithParam<size_t> {};

TEST_P(SevenzWrite, ReadBackByteForByteByEveryReader) {
  const Case c = Cases()[GetParam()];
  const std::string d = ScratchDir(std::string("sevenz_") + c.title);
  MakeTree(d + "/src", c.files);
  std::vector<std::string> argv = {Anyarc(), "a"};
  if (*c.level) argv.push_back(c.level);
  argv.push_back("../n.7z");
  argv.insert(argv.end(), c.add.begin(), c.add.end());
  ASSERT_EQ(archtest::Run(argv, d + "/src"), 0);
  ExpectReadByAll(d, "n.7z", TreeOf(d + "/src"));
}

INSTANTIATE_TEST_SUITE_P(Cases, SevenzWrite, testing::Range<size_t>(0, Cases().size()),
                         [](const testing::TestParamInfo<size_t>& i) { return std::string(Cases()[i.param].title); });

// The readers above see both forms of the header: plain where packing would not make it
// smaller (one small file), packed otherwise.
TEST(SevenzWriteHeader, PlainWhenSmallPackedOtherwise) {
  const std::string d = ScratchDir("sevenz_header_forms");
  WriteFile(d + "/a.txt", "a\n");
  ::mkdir((d + "/many").c_str(), 0755);
  for (int i = 0; i < 40; ++i) WriteFile(d + "/many/file" + std::to_string(i) + ".txt", "x");
  ASSERT_EQ(archtest::Run({Anyarc(), "a", "one.7z", "a.txt"}, d), 0);
  ASSERT_EQ(archtest::Run({Anyarc(), "a", "many.7z", "many"}, d), 0);
  auto firstHeaderByte = [&](const std::string& name) {
    const std::string b = ReadFile(d + "/" + name);
    if (b.size() < anyarc::sevenz::kSignatureHeaderSize) return -1;
    uint64_t offset = 0;
    for (int i = 7; i >= 0; --i) offset = offset << 8 | static_cast<uint8_t>(b[12 + static_cast<size_t>(i)]);
    const size_t at = anyarc::sevenz::kSignatureHeaderSize + offset;
    return at < b.size() ? static_cast<uint8_t>(b[at]) : -1;
  };
  constexpr int kPlainHeader = 0x01, kPackedHeader = 0x17;
  EXPECT_EQ(firstHeaderByte("one.7z"), kPlainHeader);
  EXPECT_EQ(firstHeaderByte("many.7z"), kPackedHeader);
  std::map<std::string, std::string> many = TreeOf(d + "/many");
  std::map<std::string, std::string> expected = {{"many/", ""}};
  for (const auto& [name, data] : many) expected["many/" + name] = data;
  ExpectReadByAll(d, "many.7z", expected);
  ExpectReadByAll(d, "one.7z", {{"a.txt", "a\n"}});
}

// A stream cut into many small blocks, members crossing their edges: the blocks' chunks
// join into one LZMA2 stream that every reader takes whole.
TEST(SevenzWriteBlocks, ManyBlocksJoinIntoOneStream) {
  const std::string d = ScratchDir("sevenz_blocks");
  std::map<std::string, std::string> files;
  for (int i = 0; i < 12; ++i)
    files["m/f" + std::to_string(i)] = Sample(i, 9000 + 23000 * static_cast<size_t>(i), i % 3 != 0);
  files["m/empty"] = "";
  MakeTree(d + "/src", files);
  anyarc::RewritePlan plan;
  plan.kind = anyarc::WriteKind::k7z;
  plan.blockSize = 64 * 1024;
  for (const auto& [name, data] : files) plan.add.push_back({d + "/src/" + name, name, data.size()});
  ASSERT_EQ(anyarc::Rewrite(d + "/n.7z", plan), "");
  // Readers that know the size stop before the end marker: a strict raw LZMA2 decoder
  // reads the stream (just after the 32-byte signature header) to its one end marker.
  std::string solid;
  for (const auto& [name, data] : files) solid += data;
  WriteFile(d + "/solid", solid);
  if (PeerOrSkip("python3")) {
    EXPECT_EQ(archtest::Run({"python3", "-c",
                             "import lzma,sys\n"
                             "d=lzma.LZMADecompressor(lzma.FORMAT_RAW,filters=[{'id':lzma.FILTER_LZMA2,'dict_size':1<<20}])\n"
                             "out=d.decompress(open('n.7z','rb').read()[32:])\n"
                             "sys.exit(0 if d.eof and out==open('solid','rb').read() else 1)"},
                            d),
              0);
  }
  ::unlink((d + "/solid").c_str());
  files["m/"] = "";
  ExpectReadByAll(d, "n.7z", files);
}

// A peer's archive with folders (one empty), an empty file, an executable and old
// times: deleting one member and adding another keeps all the rest as they were.
TEST(SevenzWriteRewrite, KeepsThePeersMembersWithTheirFoldersTimesAndModes) {
  if (!PeerOrSkip("7z") || !PeerOrSkip("bsdtar")) return;
  const std::string d = ScratchDir("sevenz_rewrite");
  const std::map<std::string, std::string> files = {{"p/keep.txt", Sample(3, 80000, true)},
                                                    {"p/gone.bin", Sample(4, 50000, false)},
                                                    {"p/empty", ""},
                                                    {"p/hollow/", ""},
                                                    {"p/sub/run.sh", "#!/bin/sh\necho hi\n"},
                                                    {"p/sub/ß.txt", "sharp s\n"}};
  MakeTree(d + "/src", files);
  ::chmod((d + "/src/p/sub/run.sh").c_str(), 0755);
  const struct utimbuf old = {1000000000, 1000000000};  // 2001-09-09
  ::utime((d + "/src/p/keep.txt").c_str(), &old);
  ASSERT_EQ(archtest::Run({"7z", "a", "-bd", "../r.7z", "p"}, d + "/src"), 0);
  WriteFile(d + "/new.txt", "new\n");
  ASSERT_EQ(archtest::Run({Anyarc(), "d", "r.7z", "p/gone.bin"}, d), 0);
  ASSERT_EQ(archtest::Run({Anyarc(), "a", "r.7z", "new.txt"}, d), 0);
  std::map<std::string, std::string> expected = files;
  expected.erase("p/gone.bin");
  expected["p/sub/"] = "";
  expected["p/"] = "";
  expected["new.txt"] = "new\n";
  ExpectReadByAll(d, "r.7z", expected);
  // Times and modes as they were, as each peer restores them.
  for (const char* extract : {"7z x -bd ../r.7z", "bsdtar -xpf ../r.7z"}) {
    ASSERT_EQ(archtest::Run({"sh", "-c", std::string("rm -rf out && mkdir out && cd out && ") + extract}, d), 0);
    struct stat st;
    ASSERT_EQ(::stat((d + "/out/p/keep.txt").c_str(), &st), 0) << extract;
    EXPECT_EQ(st.st_mtime, old.modtime) << extract;
    ASSERT_EQ(::stat((d + "/out/p/sub/run.sh").c_str(), &st), 0) << extract;
    EXPECT_EQ(st.st_mode & 0777, 0755u) << extract;
    ASSERT_EQ(::stat((d + "/out/p/hollow").c_str(), &st), 0) << extract;
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << extract;
  }
}

TEST(SevenzHeader, DictionaryPropertyIsTheSmallestThatHoldsIt) {
  const struct {
    uint32_t dictionary;
    uint8_t property;
  } cases[] = {{4096, 0}, {1 << 12, 0}, {(1 << 12) + 1, 1}, {3 << 11, 1}, {1 << 20, 16},
               {(1 << 20) + 1, 17}, {3 << 19, 17}, {1 << 24, 24}, {1 << 26, 28}, {0xFFFFFFFF, 40}};
  for (const auto& c : cases)
    EXPECT_EQ(anyarc::sevenz::Lzma2DictionaryProperty(c.dictionary), c.property) << c.dictionary;
}

TEST(SevenzHeader, NamesBecomeUtf16LittleEndian) {
  const struct {
    std::string utf8;
    std::string utf16;
  } cases[] = {
      {"a/b", std::string("a\0/\0b\0", 6)},
      {"\xC3\xBC", std::string("\xFC\0", 2)},                // ü
      {"\xE6\x97\xA5", std::string("\xE5\x65", 2)},          // 日
      {"\xF0\x9F\x98\x80", std::string("\x3D\xD8\x00\xDE", 4)},  // 😀 as a surrogate pair
      {"\xFC", std::string("\xFC\0", 2)},                    // not UTF-8: Latin-1
      {"\xC0\xAF", std::string("\xC0\0\xAF\0", 4)},          // an overlong "/" is no slash
  };
  for (const auto& c : cases) EXPECT_EQ(anyarc::sevenz::Utf16Le(c.utf8), c.utf16) << c.utf8;
}

TEST(SevenzHeader, TimesCountFrom1601InTicksOf100ns) {
  EXPECT_EQ(anyarc::sevenz::FileTime(0, 0), 116444736000000000ULL);
  EXPECT_EQ(anyarc::sevenz::FileTime(1, 999), 116444736010000009ULL);
}

}  // namespace
