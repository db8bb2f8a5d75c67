#include "lzh/lz_huffman.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

extern "C" {
#include <lha_decoder.h>
}

#include "support/archiver_run.h"

namespace {

std::string DecodeOurs(const std::vector<uint8_t>& packed, size_t size, const lzh::CodecParams& p,
                       lzh::DecodeResult* result) {
  std::string out;
  *result = lzh::Decode(packed.data(), packed.size(), size, p, [&](const uint8_t* d, size_t n) {
    out.append(reinterpret_cast<const char*>(d), n);
    return true;
  });
  return out;
}

struct Feed {
  const std::vector<uint8_t>* data;
  size_t pos;
};

size_t FeedMore(void* buf, size_t len, void* user) {
  Feed* f = static_cast<Feed*>(user);
  size_t n = std::min(len, f->data->size() - f->pos);
  std::memcpy(buf, f->data->data() + f->pos, n);
  f->pos += n;
  return n;
}

// The same stream through liblhasa, an independent reader of the format.
std::string DecodeLhasa(const char* method, const std::vector<uint8_t>& packed, size_t size) {
  Feed f{&packed, 0};
  std::string name = method;
  LHADecoder* d = lha_decoder_new(lha_decoder_for_name(name.data()), FeedMore, &f, size);
  std::string out;
  uint8_t buf[4096];
  while (out.size() < size) {
    size_t n = lha_decoder_read(d, buf, sizeof buf);
    if (n == 0) break;
    out.append(reinterpret_cast<char*>(buf), n);
  }
  lha_decoder_free(d);
  return out;
}

std::string Periodic(size_t size, size_t period, unsigned seed) {
  std::string unit = archtest::SampleData(period, seed);
  std::string s;
  while (s.size() < size) s += unit;
  s.resize(size);
  return s;
}

TEST(LzHuffman, RoundTripsThroughOwnDecoderAndLhasa) {
  std::mt19937 rng(7);
  std::string noise(70000, '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  struct Case {
    const char* what;
    std::string data;
  } cases[] = {
      {"empty", ""},
      {"one byte", "x"},
      {"one symbol, long runs", std::string(300000, 'A')},
      {"noise", noise},
      {"mixed text and binary", archtest::SampleData(200000, 3)},
      // Repeats just inside the LZH window and the ARJ window.
      {"period near 8K", Periodic(60000, 8100, 5)},
      {"period near 26K", Periodic(120000, 26000, 6)},
  };
  for (const Case& c : cases) {
    for (auto [name, params] : {std::pair{"-lh5-", lzh::Lh5Params()},
                                std::pair{"-lh7-", lzh::ArjParams()}}) {
      SCOPED_TRACE(std::string(c.what) + " " + name);
      std::vector<uint8_t> packed;
      lzh::Encode(reinterpret_cast<const uint8_t*>(c.data.data()), c.data.size(), params,
                  lzh::EncodeEffort{}, &packed);
      lzh::DecodeResult r;
      EXPECT_EQ(DecodeOurs(packed, c.data.size(), params, &r), c.data);
      EXPECT_EQ(r, lzh::kDecodeOk);
      // ARJ's stream is -lh7-'s with a smaller window, so liblhasa checks both.
      EXPECT_EQ(DecodeLhasa(name, packed, c.data.size()), c.data);
    }
  }
  // Compression that is worth having on repetitive data.
  std::vector<uint8_t> packed;
  std::string text = archtest::SampleData(200000, 9);
  lzh::Encode(reinterpret_cast<const uint8_t*>(text.data()), text.size(), lzh::Lh5Params(), {}, &packed);
  EXPECT_LT(packed.size(), text.size() * 6 / 10);
}

TEST(LzHuffman, BrokenStreamsEndCleanly) {
  std::string text = archtest::SampleData(50000, 11);
  std::vector<uint8_t> packed;
  lzh::Encode(reinterpret_cast<const uint8_t*>(text.data()), text.size(), lzh::ArjParams(), {}, &packed);
  lzh::DecodeResult r;
  // Cut short: the decoder runs out and says so.
  std::vector<uint8_t> cut(packed.begin(), packed.begin() + packed.size() / 3);
  DecodeOurs(cut, text.size(), lzh::ArjParams(), &r);
  EXPECT_EQ(r, lzh::kDecodeBroken);
  // A bomb: a tiny stream claiming 4 GiB ends at the stream's end, not at the claim.
  DecodeOurs(cut, 0xFFFFFFFFu, lzh::ArjParams(), &r);
  EXPECT_EQ(r, lzh::kDecodeBroken);
  // Random damage never crashes or hangs; whatever comes out is at most the size asked.
  std::mt19937 rng(1);
  for (int i = 0; i < 200; i++) {
    std::vector<uint8_t> bad = packed;
    for (int k = 0; k < 4; k++) bad[rng() % bad.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
    std::string out = DecodeOurs(bad, text.size(), lzh::ArjParams(), &r);
    EXPECT_LE(out.size(), text.size());
  }
  // A sink that fails stops the decoder.
  r = lzh::Decode(packed.data(), packed.size(), text.size(), lzh::ArjParams(),
                  [](const uint8_t*, size_t) { return false; });
  EXPECT_EQ(r, lzh::kDecodeSinkFailed);
}

}  // namespace
