// -lh2- and -lh3- members: streams derived by hand from the format, volume through
// the writers of old_methods_writer.h, -lh1- through the same adaptive character tree
// checked by liblhasa, damaged streams, and whole archives through lha.exe.
#include "lzh/lzh_old_methods.h"

#include <gtest/gtest.h>

#include "lzh/lzh_archive.h"
#include "support/archiver_run.h"
#include "lzh/tests/old_methods_writer.h"

namespace {

using oldtest::BitOut;

lzh::DecodeResult Decode(const std::string& method, const std::vector<uint8_t>& in, uint64_t size,
                         std::string* out) {
  out->clear();
  lzh::Sink sink = [&](const uint8_t* p, size_t n) {
    out->append(reinterpret_cast<const char*>(p), n);
    return true;
  };
  return method == "-lh2-" ? lzh::DecodeLh2(in.data(), in.size(), size, sink)
                           : lzh::DecodeLh3(in.data(), in.size(), size, sink);
}

// Character lengths as sent: 0 as one 0 bit, else 1 and four bits of length - 1.
void PutCharLengths(BitOut* out, const std::vector<std::pair<int, int>>& lengths) {
  std::vector<int> len(286, 0);
  for (auto [sym, l] : lengths) len[sym] = l;
  for (int l : len) l ? out->Put(0x10u | static_cast<uint32_t>(l - 1), 5) : out->Bit(0);
}

// "abcabcabc": a, b, c and length 6 (symbol 259) at two bits each; the match at
// distance 3 is position 2: fixed-table code 0 ("00"), then 000010.
std::vector<uint8_t> Lh3Abc() {
  BitOut out;
  out.Put(4, 16);
  PutCharLengths(&out, {{'a', 2}, {'b', 2}, {'c', 2}, {259, 2}});
  out.Bit(0);  // fixed position table
  out.Put(0b00011011, 8);
  out.Put(0b00, 2);
  out.Put(0b000010, 6);
  return out.Finish();
}

// Two blocks: 70 x from a one-symbol table (no bits per code), then y and a match of
// 5 at distance 66 with sent position lengths {1, 1}: code 1 ("1"), low bits 000001.
std::vector<uint8_t> Lh3TwoBlocks() {
  BitOut out;
  out.Put(70, 16);
  for (int i = 0; i < 3; i++) out.Put(0x10, 5);
  out.Put('x', 9);
  out.Bit(0);
  out.Put(2, 16);
  PutCharLengths(&out, {{'y', 1}, {258, 1}});
  out.Bit(1);
  out.Put(1, 4);
  out.Put(1, 4);
  for (int i = 2; i < 128; i++) out.Put(0, 4);
  out.Bit(0);  // y
  out.Bit(1);  // length 5
  out.Bit(1);  // position code 1
  out.Put(1, 6);
  return out.Finish();
}

TEST(LzhOldMethods, HandBuiltStreamsDecode) {
  struct Case {
    const char* method;
    std::vector<uint8_t> stream;
    std::string want;
  } cases[] = {
      {"-lh3-", Lh3Abc(), "abcabcabc"},
      {"-lh3-", Lh3TwoBlocks(), std::string(70, 'x') + "yxxxxx"},
      // The first tree is a heap of 286 leaves, symbol s at node 570 - s; 'a' sits at
      // node 473, reached by 0, 0, 1, 0, 0, 1, 0, 1.
      {"-lh2-", {0x25}, "a"},
  };
  for (const Case& c : cases) {
    std::string got;
    EXPECT_EQ(Decode(c.method, c.stream, c.want.size(), &got), lzh::kDecodeOk) << c.want;
    EXPECT_EQ(got, c.want);
  }
}

TEST(LzhOldMethods, WrittenStreamsComeBack) {
  std::string sample = archtest::SampleData(150000, 4);
  std::string runs(70000, 'z');  // long matches, and a character tree rescaled
  std::string noise;
  std::mt19937 rng(5);
  for (int i = 0; i < 30000; i++) noise.push_back(static_cast<char>(rng() % 7 == 0 ? rng() : 'q'));
  // Short words far apart: enough matches to rescale the position tree too.
  std::string words;
  std::vector<std::string> dict(300);
  for (std::string& w : dict)
    for (int i = 0; i < 4; i++) w.push_back(static_cast<char>(rng()));
  while (words.size() < 250000) words += dict[rng() % dict.size()] + static_cast<char>(rng() % 4);
  for (const std::string* data : {&sample, &runs, &noise, &words}) {
    std::string got;
    EXPECT_EQ(Decode("-lh2-", oldtest::EncodeLh2(*data), data->size(), &got), lzh::kDecodeOk);
    EXPECT_TRUE(got == *data);
    EXPECT_EQ(Decode("-lh3-", oldtest::EncodeLh3(*data, 7), data->size(), &got), lzh::kDecodeOk);
    EXPECT_TRUE(got == *data);
  }
}

// -lh1- codes its characters with the same adaptive tree (314 leaves): liblhasa, an
// independent decoder, reads what that tree writes, rescaling included.
TEST(LzhOldMethods, AdaptiveTreeAgreesWithLiblhasaOnLh1) {
  std::string data = archtest::SampleData(200000, 6) + std::string(40000, 'r');
  std::vector<uint8_t> packed = oldtest::EncodeLh1(data);
  lzh::Member m;
  m.method = "-lh1-";
  m.packedSize = packed.size();
  m.originalSize = data.size();
  m.crc = common::Crc16(0, reinterpret_cast<const uint8_t*>(data.data()), data.size());
  std::string got;
  std::string err = lzh::ExtractMember(common::Bytes(packed), m, [&](const uint8_t* p, size_t n) {
    got.append(reinterpret_cast<const char*>(p), n);
    return true;
  });
  EXPECT_EQ(err, "");
  EXPECT_TRUE(got == data);
}

TEST(LzhOldMethods, DamagedStreamsAreBroken) {
  std::string sample = archtest::SampleData(5000, 8);
  std::vector<uint8_t> lh2 = oldtest::EncodeLh2(sample), lh3 = oldtest::EncodeLh3(sample, 9);
  std::string got;
  // Every cut short of the end runs out.
  for (size_t cut = 0; cut < lh3.size(); cut += 7) {
    std::vector<uint8_t> a(lh2.begin(), lh2.begin() + static_cast<long>(std::min(cut, lh2.size() - 1)));
    std::vector<uint8_t> b(lh3.begin(), lh3.begin() + static_cast<long>(cut));
    EXPECT_EQ(Decode("-lh2-", a, sample.size(), &got), lzh::kDecodeBroken) << cut;
    EXPECT_EQ(Decode("-lh3-", b, sample.size(), &got), lzh::kDecodeBroken) << cut;
  }
  // A table that does not fill its code space, one that overfills it, a match before
  // any output, and a match longer than the member.
  BitOut sparse, over, early;
  sparse.Put(1, 16);
  PutCharLengths(&sparse, {{'a', 1}});
  sparse.Bit(0);
  sparse.Put(0, 8);
  over.Put(1, 16);
  PutCharLengths(&over, {{'a', 1}, {'b', 1}, {'c', 1}});
  over.Bit(0);
  over.Put(0, 8);
  early.Put(1, 16);
  PutCharLengths(&early, {{'a', 1}, {256, 1}});
  early.Bit(0);
  early.Put(0x8000, 16);  // length 3, distance 1
  EXPECT_EQ(Decode("-lh3-", sparse.Finish(), 1, &got), lzh::kDecodeBroken);
  EXPECT_EQ(Decode("-lh3-", over.Finish(), 1, &got), lzh::kDecodeBroken);
  EXPECT_EQ(Decode("-lh3-", early.Finish(), 3, &got), lzh::kDecodeBroken);
  EXPECT_EQ(Decode("-lh3-", Lh3Abc(), 5, &got), lzh::kDecodeBroken);
  // -lh2-: 'a', then a match of 5 in a member of 3.
  std::vector<uint8_t> lh2Match = oldtest::EncodeLh2("aaaaaa");
  EXPECT_EQ(Decode("-lh2-", lh2Match, 3, &got), lzh::kDecodeBroken);
  // Random bytes end (broken or not) without a crash.
  std::mt19937 rng(10);
  for (int i = 0; i < 200; i++) {
    std::vector<uint8_t> junk(1 + rng() % 400);
    for (uint8_t& b : junk) b = static_cast<uint8_t>(rng());
    Decode("-lh2-", junk, 100000, &got);
    Decode("-lh3-", junk, 100000, &got);
  }
}

TEST(LzhOldMethods, ArchiveMembersExtractThroughLha) {
  std::string dir = archtest::ScratchDir("lzh_old_methods");
  std::string one = archtest::SampleData(30000, 11), two = archtest::SampleData(20000, 12);
  std::vector<uint8_t> archive;
  auto add = [&](const std::string& name, const std::string& method, const std::vector<uint8_t>& body,
                 const std::string& data, uint16_t crcFlip) {
    lzh::Member m;
    m.name = name;
    m.method = method;
    m.packedSize = body.size();
    m.originalSize = data.size();
    m.mtime = 700000000;
    m.crc = static_cast<uint16_t>(common::Crc16(0, reinterpret_cast<const uint8_t*>(data.data()), data.size()) ^ crcFlip);
    std::vector<uint8_t> h = lzh::MakeHeader(m);
    archive.insert(archive.end(), h.begin(), h.end());
    archive.insert(archive.end(), body.begin(), body.end());
  };
  add("one.txt", "-lh2-", oldtest::EncodeLh2(one), one, 0);
  add("two.txt", "-lh3-", oldtest::EncodeLh3(two, 13), two, 0);
  archive.push_back(0);
  archtest::WriteFile(dir + "/old.lzh", std::string(archive.begin(), archive.end()));
  std::string lha = archtest::Bin("lha.exe");
  ASSERT_EQ(archtest::Run({lha, "t", "old.lzh"}, dir), 0);
  ASSERT_EQ(archtest::Run({lha, "e", "old.lzh"}, dir), 0);
  EXPECT_TRUE(archtest::ReadFile(dir + "/one.txt") == one);
  EXPECT_TRUE(archtest::ReadFile(dir + "/two.txt") == two);

  // A wrong CRC is the member's error.
  archive.clear();
  add("bad.txt", "-lh3-", oldtest::EncodeLh3(two, 14), two, 1);
  archive.push_back(0);
  archtest::WriteFile(dir + "/bad.lzh", std::string(archive.begin(), archive.end()));
  EXPECT_NE(archtest::Run({lha, "t", "bad.lzh"}, dir), 0);
}

}  // namespace
