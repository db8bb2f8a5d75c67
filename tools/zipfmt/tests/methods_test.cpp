// Methods beyond stored and deflated: bzip2 from Python's zipfile (which Info-ZIP's
// unzip also reads), and deflate64 with its own length and distance codes.
#include <gtest/gtest.h>

#include <random>

#include "zip_inflate64.h"
#include "support/archiver_run.h"

namespace {

using namespace archtest;

// Writes bits LSB first; Huffman codes go MSB first, as deflate wants them.
struct BitWriter {
  std::string out;
  uint32_t acc = 0;
  int n = 0;
  void Bits(uint32_t v, int count) {
    for (int i = 0; i < count; ++i) {
      acc |= ((v >> i) & 1u) << n;
      if (++n == 8) out.push_back(static_cast<char>(acc)), acc = 0, n = 0;
    }
  }
  void Code(uint32_t code, int len) {
    for (int i = len - 1; i >= 0; --i) Bits((code >> i) & 1u, 1);
  }
  void Literal(int sym) {  // fixed code
    if (sym < 144) Code(0x30 + sym, 8);
    else if (sym < 256) Code(0x190 + sym - 144, 9);
    else if (sym < 280) Code(sym - 256, 7);
    else Code(0xC0 + sym - 280, 8);
  }
  std::string Done() {
    if (n) out.push_back(static_cast<char>(acc));
    return out;
  }
};

std::string Run64(const std::string& in, std::string* error) {
  size_t pos = 0;
  std::string out;
  int rc = zipfmt::Inflate64(
      [&](uint8_t* b, size_t max) {
        size_t k = std::min(max, in.size() - pos);
        std::copy(in.begin() + pos, in.begin() + pos + k, b);
        pos += k;
        return k;
      },
      [&](const uint8_t* d, size_t n) { out.append(reinterpret_cast<const char*>(d), n); return true; },
      error);
  return rc == 0 ? out : "<failed>";
}

TEST(Deflate64, LongLengthsAndFarDistances) {
  BitWriter w;
  w.Bits(1, 1);  // last block
  w.Bits(1, 2);  // fixed codes
  w.Literal('a');
  w.Literal('b');
  w.Literal(285);          // deflate64: length 3 + 16 extra bits
  w.Bits(40000 - 3, 16);
  w.Code(1, 5);            // distance code 1: distance 2
  w.Literal('c');
  w.Literal(264);          // length 10
  w.Code(30, 5);           // distance 32769 + 14 extra bits
  w.Bits(100, 14);
  w.Literal(256);
  std::string expect = "ab";
  while (expect.size() < 40002) expect += expect[expect.size() - 2];
  expect += 'c';
  for (int i = 0; i < 10; ++i) expect += expect[expect.size() - (32769 + 100)];
  std::string error;
  EXPECT_EQ(Run64(w.Done(), &error), expect) << error;
  // A distance before the start of the output is damage, not a read out of bounds.
  BitWriter bad;
  bad.Bits(1, 1);
  bad.Bits(1, 2);
  bad.Literal('a');
  bad.Literal(264);
  bad.Code(30, 5);
  bad.Bits(0, 14);
  bad.Literal(256);
  EXPECT_EQ(Run64(bad.Done(), &error), "<failed>");
  EXPECT_EQ(Run64("", &error), "<failed>");
}

TEST(Deflate64, ReadsPlainDeflateDataAsWell) {
  // Data without 258-byte matches decodes the same under both methods; the archive's
  // method field is changed to 9 and the CRC check of the extraction must still pass.
  std::string d = ScratchDir("defl64");
  std::mt19937 rnd(7);
  std::string text;
  const char* words[] = {"alpha ", "beta ", "gamma ", "delta\r\n", "eps ", "zeta "};
  while (text.size() < 300000) text += words[rnd() % 6];
  WriteFile(d + "/t.txt", text);
  ASSERT_EQ(archtest::Run({Bin("pkzip.exe"), "-a", "-ex", "a.zip", "t.txt"}, d), 0);
  std::string z = ReadFile(d + "/a.zip");
  for (size_t p = 0; (p = z.find("PK", p)) != std::string::npos; p += 2) {
    if (z.compare(p, 4, "PK\x03\x04") == 0) z[p + 8] = 9;
    if (z.compare(p, 4, "PK\x01\x02") == 0) z[p + 10] = 9;
  }
  WriteFile(d + "/a.zip", z);
  ASSERT_EQ(archtest::Run({Bin("pkunzip.exe"), "-v", "a.zip"}, d, d + "/info"), 0);
  EXPECT_NE(ReadFile(d + "/info").find("Defl64"), std::string::npos);
  ::unlink((d + "/t.txt").c_str());
  ASSERT_EQ(archtest::Run({Bin("pkunzip.exe"), "-o", "a.zip"}, d), 0);
  EXPECT_EQ(ReadFile(d + "/t.txt"), text);
  EXPECT_EQ(archtest::Run({"unzip", "-t", "-q", "a.zip"}, d), 0);  // Info-ZIP agrees
}

TEST(Bzip2, ArchivesFromPythonZipfile) {
  std::string d = ScratchDir("bzip2");
  WriteFile(d + "/mk.py",
            "import zipfile\n"
            "with zipfile.ZipFile('b.zip', 'w', zipfile.ZIP_BZIP2) as z:\n"
            "    z.writestr('docs/text.txt', 'bzip2 data ' * 5000)\n"
            "    z.writestr('small.txt', 'x')\n");
  ASSERT_EQ(archtest::Run({"python3", "mk.py"}, d), 0);
  ASSERT_EQ(archtest::Run({Bin("pkunzip.exe"), "-v", "b.zip"}, d, d + "/info"), 0);
  auto names = ParseListing(ReadFile(d + "/info"));
  ASSERT_EQ(names.size(), 2u);
  ::mkdir((d + "/o").c_str(), 0755);
  ASSERT_EQ(archtest::Run({Bin("pkunzip.exe"), "-o", "-d", "b.zip", "o/"}, d), 0);
  std::string expect;
  for (int i = 0; i < 5000; ++i) expect += "bzip2 data ";
  EXPECT_EQ(ReadFile(d + "/o/docs/text.txt"), expect);
  EXPECT_EQ(ReadFile(d + "/o/small.txt"), "x");
  EXPECT_EQ(archtest::Run({Bin("pkunzip.exe"), "-t", "b.zip"}, d), 0);
}

}  // namespace
