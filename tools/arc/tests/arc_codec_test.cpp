#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <set>

#include "arc/arc_codec.h"
#include "common/crc16.h"

namespace arc {
namespace {

std::vector<uint8_t> Decode(uint8_t method, const std::vector<uint8_t>& in, uint64_t limit,
                            DecodeStatus* st) {
  VectorSink sink(limit);
  *st = DecodeMethod(method, in.data(), in.size(), &sink);
  return sink.bytes;
}

std::vector<uint8_t> Sample(int kind, size_t size) {
  std::mt19937 rng(kind * 7 + 1);
  std::vector<uint8_t> v(size);
  for (size_t i = 0; i < size; ++i) {
    switch (kind) {
      case 0: v[i] = static_cast<uint8_t>(rng()); break;                         // noise
      case 1: {  // words
        static const char* kWords[] = {"archive ", "member ", "the ", "of ", "crunch ", "data\r\n"};
        const char* w = kWords[rng() % 6];
        // The word loop moves i itself, and the --i after it makes up for the outer ++i: "the "
        // from i = 0 fills 0 to 3 and the next word starts at 4. The i < size test cuts the last
        // word.
        for (; *w && i < size; ++w) v[i++] = static_cast<uint8_t>(*w);
        --i;
        break;
      }
      // Every second block of 300 is 0x90, the run escape itself; the others hold i / 1000, so
      // 1200 to 1499 are all 1.
      case 2: v[i] = (i / 300) % 2 ? 0x90 : static_cast<uint8_t>(i / 1000); break;  // runs and escapes
      default: v[i] = 0; break;
    }
  }
  return v;
}

TEST(ArcCodec, CrcOfKnownText) {
  const char* s = "123456789";
  EXPECT_EQ(common::Crc16(0, reinterpret_cast<const uint8_t*>(s), 9), 0xBB3D);
}

// Every writable method decodes back to the input, across table resets and all sizes
// around the code-width steps.
TEST(ArcCodec, RoundTripsEveryEncoder) {
  for (int kind = 0; kind < 4; ++kind)
    for (size_t size : {size_t(0), size_t(1), size_t(2), size_t(700), size_t(5000), size_t(300000)}) {
      std::vector<uint8_t> in = Sample(kind, size);
      DecodeStatus st;
      // The limit equals the input size exactly, so a full but not overfull sink must still give
      // kOk.
      EXPECT_EQ(Decode(3, PackRuns(in.data(), in.size()), in.size(), &st), in) << kind << " " << size;
      EXPECT_EQ(st, DecodeStatus::kOk);
      std::vector<uint8_t> sq = CrunchLzw(in.data(), in.size(), 13);
      EXPECT_EQ(Decode(9, sq, in.size(), &st), in) << kind << " " << size;
      EXPECT_EQ(st, DecodeStatus::kOk);
      std::vector<uint8_t> packed = PackRuns(in.data(), in.size());
      std::vector<uint8_t> cr = CrunchLzw(packed.data(), packed.size(), 12);
      // The method 8 decoder takes the maximum code width from the first byte, which CrunchLzw
      // does not write; here it is 12.
      cr.insert(cr.begin(), 12);
      EXPECT_EQ(Decode(8, cr, in.size(), &st), in) << kind << " " << size;
      std::vector<uint8_t> sqz = SqueezeHuffman(packed.data(), packed.size());
      EXPECT_EQ(Decode(4, sqz, in.size(), &st), in) << kind << " " << size;
      Encoded best = EncodeBest(in.data(), in.size(), EncodeChoice::kBest);
      EXPECT_EQ(Decode(best.method, best.bytes, in.size(), &st), in);
      EXPECT_LE(best.bytes.size(), in.size());
    }
}

TEST(ArcCodec, BestChoiceCompressesTextAndStoresNoise) {
  std::vector<uint8_t> text = Sample(1, 100000), noise = Sample(0, 100000);
  EXPECT_LT(EncodeBest(text.data(), text.size(), EncodeChoice::kBest).bytes.size(), 40000u);
  EXPECT_EQ(EncodeBest(noise.data(), noise.size(), EncodeChoice::kBest).method, 2);
}

// With scratch files for the forms tried, the choice and the bytes are those of the
// forms held in memory, whichever form wins (and after a form that lost and one that
// won in each file).
TEST(ArcCodec, FormsInScratchFilesChooseWhatHeldFormsChoose) {
  int fds[3];
  for (int& fd : fds) {
    fd = ::open(testing::TempDir().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
  }
  std::set<int> winners;
  std::vector<uint8_t> mixed = Sample(2, 3000);
  for (uint8_t b : Sample(1, 60000)) mixed.push_back(b);
  std::vector<uint8_t> skewed;  // four letters drawn one by one: squeezing wins
  std::mt19937 rng(3);
  for (int i = 0; i < 1500; ++i) skewed.push_back(static_cast<uint8_t>('a' + rng() % 4));
  std::vector<std::vector<uint8_t>> inputs = {mixed, skewed, std::vector<uint8_t>(70000, 0x90)};
  for (int kind = 0; kind < 4; ++kind)
    for (size_t size : {size_t(0), size_t(2), size_t(3), size_t(700), size_t(5000), size_t(300000)})
      inputs.push_back(Sample(kind, size));
  for (const std::vector<uint8_t>& in : inputs) {
    SCOPED_TRACE(in.size());
    const Encoded held = EncodeBest(in.data(), in.size(), EncodeChoice::kBest);
    const Encoded filed = EncodeBest(in.data(), in.size(), EncodeChoice::kBest, fds);
    winners.insert(held.method);
    EXPECT_EQ(filed.method, held.method);
    ASSERT_EQ(filed.size, held.bytes.size());
    EXPECT_TRUE(filed.bytes.empty());
    std::vector<uint8_t> got(in);
    if (filed.slot >= 0) {
      got.assign(filed.size, 0);
      ASSERT_EQ(::pread(fds[filed.slot], got.data(), got.size(), 0), static_cast<ssize_t>(got.size()));
    }
    EXPECT_EQ(got, held.bytes);
  }
  for (int fd : fds) ::close(fd);
  EXPECT_EQ(winners, (std::set<int>{2, 3, 4, 8, 9}));
}

// A stream crunched after other bytes of the same output is the stream crunched alone
// (the table's reset follows the ratio of its own bytes).
TEST(ArcCodec, CrunchingAfterOtherBytesMakesTheSameStream) {
  for (int kind : {0, 1, 2}) {
    std::vector<uint8_t> in = Sample(kind, 300000);
    for (int bits : {12, 13}) {
      VectorOut out;
      out.Append(in.data(), 200000);
      CrunchLzw(in.data(), in.size(), bits, &out);
      out.Finish();
      const std::vector<uint8_t> alone = CrunchLzw(in.data(), in.size(), bits);
      EXPECT_EQ(std::vector<uint8_t>(out.bytes.begin() + 200000, out.bytes.end()), alone) << kind << " " << bits;
    }
  }
}

// Damaged streams end with an error, never with more than the stated size.
TEST(ArcCodec, DamagedStreamsStopCleanly) {
  std::vector<uint8_t> in = Sample(1, 20000);
  std::vector<uint8_t> sq = CrunchLzw(in.data(), in.size(), 13);
  DecodeStatus st;
  Decode(9, sq, 100, &st);
  EXPECT_EQ(st, DecodeStatus::kTooLong);
  std::mt19937 rng(5);
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> bad = sq;
    // The mask runs from 1 to 255, so each XOR changes its byte.
    for (int k = 0; k < 4; ++k) bad[rng() % bad.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
    // The stream was written for method 9 but goes to the others as well. Damage may still decode,
    // so only the output size is checked.
    for (uint8_t method : {4, 5, 6, 7, 8, 9}) {
      std::vector<uint8_t> out = Decode(method, bad, in.size(), &st);
      EXPECT_LE(out.size(), in.size());
    }
  }
  // a run expanding far beyond the claim is cut at the claim
  std::vector<uint8_t> bomb;
  for (int i = 0; i < 1000; ++i) bomb.insert(bomb.end(), {'x', 0x90, 0xFF});
  std::vector<uint8_t> out = Decode(3, bomb, 4096, &st);
  EXPECT_EQ(st, DecodeStatus::kTooLong);
  EXPECT_EQ(out.size(), 4096u);
  EXPECT_EQ(Decode(10, bomb, 4096, &st).size(), 0u);
  EXPECT_EQ(st, DecodeStatus::kUnsupported);
}

}  // namespace
}  // namespace arc
