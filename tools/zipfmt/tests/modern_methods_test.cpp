// LZMA (with and without an end mark), xz and zstd members, packed here by liblzma and
// libzstd, extracted byte for byte at sizes around the decoders' buffers; damaged and
// cut data are refused; PPMd is refused by name.
#include <gtest/gtest.h>
#include <lzma.h>
#include <zstd.h>

#include <random>

#include "zip_test_util.h"

namespace {

using namespace ziptest;

// kind 0: text, 1: random, 2: one letter (decoders then hold much output for little input)
std::string Sample(size_t size, int kind) {
  if (kind == 2) return std::string(size, 'a');
  std::string s;
  // Seeded by the size, so the same size and kind give the same bytes on each call.
  std::mt19937 rng(static_cast<unsigned>(size));
  while (s.size() < size) {
    if (kind == 1) s.push_back(static_cast<char>(rng()));
    else s += "line " + std::to_string(s.size() % 977) + " of the sample text\n";
  }
  // The last line may run past the wanted size and is cut here.
  s.resize(size);
  return s;
}

// LZMA as ZIP stores it: version, properties size, properties, raw LZMA1 data.
std::string PackLzma(const std::string& plain, bool endMark) {
  lzma_options_lzma opt;
  lzma_lzma_preset(&opt, 6);
  opt.dict_size = 1 << 20;
  // The plain LZMA1 filter ends its data with an end mark, and LZMA1EXT with ext_flags 0 leaves it
  // out. The second element closes the filter chain.
  lzma_filter f[2] = {{endMark ? LZMA_FILTER_LZMA1 : LZMA_FILTER_LZMA1EXT, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
  opt.ext_flags = 0;
  opt.ext_size_low = opt.ext_size_high = 0;
  uint8_t props[5];
  EXPECT_EQ(lzma_properties_encode(&f[0], props), LZMA_OK);
  // Random data grows when packed, so the buffer is larger than the input. If it were too small
  // the encoder would report an error and the check below would fail.
  std::string out(plain.size() + plain.size() / 2 + 4096, '\0');
  size_t pos = 0;
  EXPECT_EQ(lzma_raw_buffer_encode(f, nullptr, reinterpret_cast<const uint8_t*>(plain.data()), plain.size(),
                                   reinterpret_cast<uint8_t*>(out.data()), &pos, out.size()), LZMA_OK);
  out.resize(pos);
  // The explicit 4 keeps the final zero byte, which is the high half of the properties size 5.
  // Without it the string would end after three bytes.
  return std::string("\x10\x02\x05\x00", 4) + std::string(reinterpret_cast<char*>(props), 5) + out;
}

std::string PackXz(const std::string& plain) {
  std::string out(lzma_stream_buffer_bound(plain.size()), '\0');
  size_t pos = 0;
  EXPECT_EQ(lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const uint8_t*>(plain.data()),
                                    plain.size(), reinterpret_cast<uint8_t*>(out.data()), &pos, out.size()),
            LZMA_OK);
  out.resize(pos);
  return out;
}

std::string PackZstd(const std::string& plain) {
  std::string out(ZSTD_compressBound(plain.size()), '\0');
  size_t n = ZSTD_compress(out.data(), out.size(), plain.data(), plain.size(), 3);
  // ZSTD_compress returns either a size or an error code in the same number, so it has to be
  // tested before it is used as a length.
  EXPECT_FALSE(ZSTD_isError(n));
  out.resize(n);
  return out;
}

struct Method {
  const char* name;
  uint16_t method, flags;
  const char* shown;  // in the listing's method column
  std::string (*pack)(const std::string&);
};

// The flags must agree with the packer: 2 marks LZMA data that has an end mark, 0 data without
// one.
const Method kMethods[] = {
    {"lzma_end_mark", 14, 2, "LZMA", [](const std::string& p) { return PackLzma(p, true); }},
    {"lzma_no_end_mark", 14, 0, "LZMA", [](const std::string& p) { return PackLzma(p, false); }},
    {"xz", 95, 0, "XZ", PackXz},
    {"zstd", 93, 0, "Zstd", PackZstd},
};

class ModernMethods : public testing::TestWithParam<Method> {};

// Each round overwrites m.zip, so the good archive is tested, extracted and listed before the
// broken ones take its place.
TEST_P(ModernMethods, EveryByteAtEverySize) {
  const Method& m = GetParam();
  std::string d = ScratchDir(std::string("modern_") + m.name);
  ::mkdir((d + "/out").c_str(), 0755);
  // Three kinds at six sizes, among them one byte below, at and above 65536.
  for (int kind : {0, 1, 2})
    for (size_t size : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{65537}, size_t{300000}}) {
      std::string plain = Sample(size, kind), packed = m.pack(plain);
      WriteFile(d + "/m.zip", OneMember("data.bin", m.method, m.flags, plain, packed));
      std::string what = std::to_string(size) + " kind " + std::to_string(kind);
      EXPECT_EQ(RunProg({Bin("pkunzip.exe"), "-t", "m.zip"}, d), 0) << what;
      ASSERT_EQ(RunProg({Bin("pkunzip.exe"), "-o", "m.zip", "out/"}, d), 0) << what;
      // Compared with == so that a failure does not print up to 300,000 bytes.
      EXPECT_TRUE(ReadFile(d + "/out/data.bin") == plain) << what;
      ASSERT_EQ(RunProg({Bin("pkunzip.exe"), "-v", "m.zip"}, d, d + "/list"), 0);
      // The spaces around the name make it match as a whole column entry, not as part of a longer
      // word.
      EXPECT_NE(ReadFile(d + "/list").find(std::string("  ") + m.shown + " "), std::string::npos);
      // Only the three larger sizes go on to the damaged data.
      if (size < 65536) continue;
      // Cut short, or a byte changed in the middle: refused, nothing written.
      std::string cut = packed.substr(0, packed.size() / 2), bad = packed;
      // XOR with a mask that is not zero changes the byte whatever its value.
      bad[bad.size() / 2] = static_cast<char>(bad[bad.size() / 2] ^ 0x55);
      // The file left by the good extraction, or by the round before, is removed first. Otherwise
      // the check that nothing was written would find the old one.
      for (const std::string& broken : {cut, bad}) {
        ::unlink((d + "/out/data.bin").c_str());
        // The intact plain data is still passed in, so only the packed bytes are wrong.
        WriteFile(d + "/m.zip", OneMember("data.bin", m.method, m.flags, plain, broken));
        EXPECT_NE(RunProg({Bin("pkunzip.exe"), "-t", "m.zip"}, d), 0) << what;
        EXPECT_NE(RunProg({Bin("pkunzip.exe"), "-o", "m.zip", "out/"}, d), 0) << what;
        EXPECT_FALSE(Exists(d + "/out/data.bin")) << what;
      }
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, ModernMethods, testing::ValuesIn(kMethods),
                         [](const testing::TestParamInfo<Method>& i) { return std::string(i.param.name); });

// The three data bytes are no real PPMd stream. Listing must still succeed, while testing must end
// with status 1 and a message naming both member and method.
TEST(ModernMethods, PpmdIsRefusedByName) {
  std::string d = ScratchDir("ppmd");
  WriteFile(d + "/p.zip", OneMember("p.txt", 98, 0, "text", "\x01\x02\x03"));
  ASSERT_EQ(RunProg({Bin("pkunzip.exe"), "-v", "p.zip"}, d, d + "/list"), 0);
  EXPECT_NE(ReadFile(d + "/list").find("  PPMd "), std::string::npos);
  proc::Redirect r;
  r.stdinPath = "/dev/null";
  r.stdoutPath = "/dev/null";
  // Standard error goes to a file because the wording of the message is checked below, not just
  // the exit status.
  r.stderrPath = d + "/err";
  EXPECT_EQ(proc::RunAndWait({Bin("pkunzip.exe"), "-t", "p.zip"}, r, d), 1);
  EXPECT_NE(ReadFile(d + "/err").find("p.txt: method PPMd not supported"), std::string::npos);
}

}  // namespace
