// Deflated members of every level and of sizes around the decoders' buffer sizes,
// repetitive and random, made by Info-ZIP and checked byte for byte against unzip: the
// last output zlib holds after the last input byte must still come out.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "zip_inflate64.h"
#include "zip_test_util.h"

namespace {

using namespace ziptest;

bool HaveTool(const std::string& name) {
  return RunProg({"sh", "-c", "command -v " + name + " >/dev/null"}, ".") == 0;
}

const size_t kSizes[] = {0, 1, 65535, 65536, 65537, 262143, 262144, 262145, 262200,
                         1048575, 1048576, 1048676};

// "log": one line again and again; "run": a single letter; "rand": incompressible.
std::string Data(const std::string& kind, size_t size) {
  std::string s;
  s.reserve(size);
  if (kind == "log") {
    while (s.size() < size) s += "the same log line repeated again and again\n";
  } else if (kind == "run") {
    s.assign(size, 'a');
  } else {
    std::mt19937 rng(static_cast<unsigned>(size));
    while (s.size() < size) s.push_back(static_cast<char>(rng()));
  }
  s.resize(size);
  return s;
}

const char* const kKinds[] = {"log", "run", "rand"};

class DeflateSizes : public testing::TestWithParam<int> {};

TEST_P(DeflateSizes, ExtractedLikeUnzip) {
  if (!HaveTool("zip") || !HaveTool("unzip")) GTEST_SKIP() << "zip or unzip is not installed";
  int level = GetParam();
  std::string d = ScratchDir("deflate_sizes_" + std::to_string(level));
  std::vector<std::string> zip = {"zip", "-q", "-" + std::to_string(level), "a.zip"};
  std::vector<std::string> names;
  for (const char* kind : kKinds)
    for (size_t size : kSizes) {
      char name[16];
      std::snprintf(name, sizeof name, "%c%07zu.bin", kind[0], size);
      WriteFile(d + "/" + name, Data(kind, size));
      zip.push_back(name);
      names.push_back(name);
    }
  ASSERT_EQ(RunProg(zip, d), 0);
  EXPECT_EQ(RunProg({Bin("pkunzip.exe"), "-t", "a.zip"}, d), 0);
  ::mkdir((d + "/out").c_str(), 0755);
  ASSERT_EQ(RunProg({Bin("pkunzip.exe"), "-o", "a.zip", "out/"}, d), 0);
  for (const std::string& n : names) {
    ASSERT_EQ(RunProg({"unzip", "-p", "a.zip", n}, d, d + "/peer"), 0);
    EXPECT_TRUE(ReadFile(d + "/out/" + n) == ReadFile(d + "/peer")) << n << " at level " << level;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, DeflateSizes, testing::Range(0, 10));

// What pkzip writes at each -e level: bits 1-2 of the flags name the level, and data
// that deflate does not shrink is stored, whether packed in memory first (a small
// file) or streamed (over 16 MB).
TEST(DeflateSizes, PkzipNamesTheLevelAndStoresWhatDoesNotShrink) {
  const std::string d = ScratchDir("pkzip_levels");
  struct Case {
    const char* option;
    const char* kind;
    size_t size;
    uint16_t method, levelFlags;
  } cases[] = {
      {"-ex", "log", 5000, 8, 2},      {"-en", "log", 5000, 8, 0},  {"-ef", "log", 5000, 8, 4},
      {"-es", "log", 5000, 8, 6},      {"-ex", "rand", 5000, 0, 0}, {"-ex", "rand", 17u << 20, 0, 0},
      {"-en", "log", 17u << 20, 8, 0},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.option) + " " + c.kind + " " + std::to_string(c.size);
    WriteFile(d + "/in.bin", Data(c.kind, c.size));
    ::unlink((d + "/a.zip").c_str());
    ASSERT_EQ(RunProg({Bin("pkzip.exe"), "-a", c.option, "a.zip", "in.bin"}, d), 0) << what;
    const std::string zip = ReadFile(d + "/a.zip");
    ASSERT_GT(zip.size(), 30u) << what;
    const auto* local = reinterpret_cast<const uint8_t*>(zip.data());
    EXPECT_EQ(zipfmt::Get16(local + 8), c.method) << what;
    EXPECT_EQ(zipfmt::Get16(local + 6) & 6, c.levelFlags) << what;
    if (c.method == 0) {
      EXPECT_LT(zip.size(), c.size + 200) << what;
    }
    EXPECT_EQ(RunProg({Bin("pkunzip.exe"), "-t", "a.zip"}, d), 0) << what;
  }
}

// The deflate64 decoder on the same data and sizes. Plain deflate streams without
// matches (stored blocks, Huffman-only) mean the same in both formats; matches of 258
// would not (deflate64 gives that code 16 extra bits).
TEST(DeflateSizes, Deflate64DecoderGivesEveryByte) {
  for (int level : {0, 9})
    for (const char* kind : kKinds)
    for (size_t size : kSizes) {
      std::string plain = Data(kind, size);
      z_stream z{};
      ASSERT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, 9, Z_HUFFMAN_ONLY), Z_OK);
      std::string packed(deflateBound(&z, plain.size()) + plain.size() / 4 + 1024, '\0');  // Huffman-only can exceed the bound
      z.next_in = reinterpret_cast<Bytef*>(plain.data());
      z.avail_in = static_cast<uInt>(plain.size());
      z.next_out = reinterpret_cast<Bytef*>(packed.data());
      z.avail_out = static_cast<uInt>(packed.size());
      ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
      packed.resize(z.total_out);
      deflateEnd(&z);
      size_t pos = 0;
      std::string out, error;
      int rc = zipfmt::Inflate64(
          [&](uint8_t* b, size_t max) {
            size_t k = std::min(max, packed.size() - pos);
            std::copy(packed.begin() + pos, packed.begin() + pos + k, b);
            pos += k;
            return k;
          },
          [&](const uint8_t* p, size_t n) { out.append(reinterpret_cast<const char*>(p), n); return true; },
          &error);
      EXPECT_EQ(rc, 0) << kind << " " << size << " level " << level << ": " << error;
      EXPECT_TRUE(out == plain) << kind << " " << size << " level " << level;
    }
}

}  // namespace
