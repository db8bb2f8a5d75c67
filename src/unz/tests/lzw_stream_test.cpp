// .Z files as Debian's compress (ncompress) writes them.
#include <gtest/gtest.h>

#include <string>

#include "support/archiver_run.h"
#include "unz/stream.h"
#include "unz/tests/memory_io.h"

namespace {

unztest::Unpacked Unpack(const std::string& bytes, const unz::Progress& progress = {}) {
  return unztest::Unpack(unz::Format::kCompress, bytes, progress, 5000);
}

// The text as compress -b<bits> writes it.
std::string Compressed(const std::string& text, int bits = 16) {
  const std::string dir = archtest::ScratchDir("lzw");
  archtest::WriteFile(dir + "/in", text);
  archtest::Run({"compress", "-c", "-b" + std::to_string(bits), "in"}, dir, dir + "/out");
  return archtest::ReadFile(dir + "/out");
}

// Lines that repeat little, so the code table fills and the width grows to the top.
std::string SampleText() {
  std::string t;
  for (int i = 0; i < 60000; ++i) t += "entry " + std::to_string(i * 7919 % 100003) + " of the log\n";
  return t;
}

TEST(DecompressLzw, ByteForByteAsCompressWroteIt) {
  if (!archtest::PeerOrSkip("compress")) return;
  const std::string text = SampleText();
  // 10 bits: the table fills at once and is cleared again and again; 16: every width.
  for (int bits : {10, 12, 16}) {
    const std::string packed = Compressed(text, bits);
    ASSERT_EQ(packed.substr(0, 2), "\x1f\x9d") << bits;
    const unztest::Unpacked u = Unpack(packed);
    EXPECT_EQ(u.outcome.result, unz::Result::kDone) << bits;
    EXPECT_EQ(u.outcome.written, static_cast<int64_t>(text.size())) << bits;
    EXPECT_TRUE(u.text == text) << bits;
  }
  // A short text, one letter (every code is the entry just being made), a table that
  // fills at 16 bits and is cleared.
  for (const std::string& other : {text.substr(0, 3000), std::string(200000, 'a'), text + text}) {
    const unztest::Unpacked u = Unpack(Compressed(other));
    EXPECT_EQ(u.outcome.result, unz::Result::kDone);
    EXPECT_TRUE(u.text == other) << other.size();
  }
  const unztest::Unpacked empty = Unpack(Compressed(""));
  EXPECT_EQ(empty.outcome.result, unz::Result::kDone);
  EXPECT_EQ(empty.text, "");
}

TEST(DecompressLzw, OtherBytesAreDamagedAndACutShowsWhatWasRead) {
  if (!archtest::PeerOrSkip("compress")) return;
  for (const char* bytes : {"", "\x1f\x9d", "plain text, not compressed\n", "\x1f\x8b\x08\x00 a gzip head"})
    EXPECT_EQ(Unpack(bytes).outcome.result, unz::Result::kDamaged) << bytes;
  const std::string text = SampleText();
  const std::string packed = Compressed(text);
  // The format has no length or check: a cut shows the text up to it, and nothing
  // tells it from a shorter file (nor do compress and gzip -d).
  const unztest::Unpacked cut = Unpack(packed.substr(0, packed.size() / 2));
  EXPECT_GT(cut.text.size(), text.size() / 4);
  EXPECT_EQ(text.compare(0, cut.text.size(), cut.text), 0);
  // A cut inside a code (the ninth code of twelve letters starts on a byte and
  // needs the next one too) is damage; the codes before it are kept.
  const std::string letters = Compressed("abcdefghijkl");
  ASSERT_EQ(letters.size(), 3u + 14u);
  const unztest::Unpacked half = Unpack(letters.substr(0, 3 + 10));
  EXPECT_EQ(half.outcome.result, unz::Result::kDamaged);
  EXPECT_EQ(half.text, "abcdefgh");
  // Codes beyond the table are damage: what came before them is kept.
  std::string bad = packed;
  bad.replace(bad.size() / 2, 8, std::string(8, '\xff'));
  const unztest::Unpacked damaged = Unpack(bad);
  EXPECT_EQ(damaged.outcome.result, unz::Result::kDamaged);
  EXPECT_GT(damaged.text.size(), text.size() / 4);
  EXPECT_EQ(damaged.outcome.written, static_cast<int64_t>(damaged.text.size()));
  EXPECT_EQ(text.compare(0, damaged.text.size() - 100, damaged.text, 0, damaged.text.size() - 100), 0);
}

TEST(DecompressLzw, ProgressCountsTheFileAndStops) {
  if (!archtest::PeerOrSkip("compress")) return;
  const std::string packed = Compressed(SampleText());
  int64_t last = 0;
  EXPECT_EQ(Unpack(packed, [&](int64_t consumed) {
              EXPECT_GE(consumed, last);
              last = consumed;
              return true;
            }).outcome.result,
            unz::Result::kDone);
  EXPECT_EQ(last, static_cast<int64_t>(packed.size()));
  int calls = 0;
  EXPECT_EQ(Unpack(packed, [&](int64_t) { return ++calls < 3; }).outcome.result, unz::Result::kStopped);
  EXPECT_EQ(calls, 3);
}

}  // namespace
