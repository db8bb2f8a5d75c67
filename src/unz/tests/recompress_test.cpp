// Text written back compressed, read by Debian's own tools.
#include "unz/recompress.h"

#include <gtest/gtest.h>

#include <string>

#include "unz/tests/memory_io.h"
#include "support/archiver_run.h"

namespace {

using unztest::Packed;

// 7919 and 100003 share no factor, so the 30000 numbers all differ: i = 1 gives 7919, i = 13 gives
// 102947 % 100003 = 2944.
std::string SampleText() {
  std::string t;
  for (int i = 0; i < 30000; ++i) t += "line " + std::to_string(i * 7919 % 100003) + " edited\r\n";
  return t;  // many pieces in and out
}

struct Peer {
  unz::Format format;
  const char* cat;
};
const Peer kPeers[] = {
    {unz::Format::kGzip, "zcat"},
    {unz::Format::kBzip2, "bzcat"},
    {unz::Format::kXz, "xzcat"},
    {unz::Format::kZstd, "zstdcat"},
};

TEST(Recompress, DebiansToolsReadBackEveryByte) {
  const std::string dir = archtest::ScratchDir("recompress");
  for (const Peer& p : kPeers) {
    // Passes over this format only; the loop goes on to the next tool.
    if (!archtest::PeerOrSkip(p.cat)) continue;
    ASSERT_TRUE(unz::CanCompress(p.format));
    // Noise too: its stream takes many pieces out, also while it is being finished.
    for (const std::string& text :
         {SampleText(), archtest::Sample(1, 500000, false), std::string("one line\n"), std::string()}) {
      // Starts as a failure, so the kDone below has to come from Compress.
      unz::Result r = unz::Result::kDamaged;
      archtest::WriteFile(dir + "/packed", Packed(p.format, text, &r));
      EXPECT_EQ(r, unz::Result::kDone) << p.cat;
      EXPECT_EQ(archtest::Run({p.cat, "packed"}, dir, dir + "/text"), 0) << p.cat;
      // Compared inside EXPECT_TRUE so that a mismatch prints the tool and the size, not both long
      // texts.
      EXPECT_TRUE(archtest::ReadFile(dir + "/text") == text) << p.cat << " " << text.size();
    }
  }
}

TEST(Recompress, NoWriterForZAndFailuresReport) {
  EXPECT_FALSE(unz::CanCompress(unz::Format::kCompress));
  EXPECT_FALSE(unz::CanCompress(unz::Format::kNone));
  // The reverse start: kDamaged has to come from Compress, and the empty string shows that the
  // writer was given nothing.
  unz::Result r = unz::Result::kDone;
  EXPECT_EQ(Packed(unz::Format::kCompress, "text\n", &r), "");
  EXPECT_EQ(r, unz::Result::kDamaged);
  for (const Peer& p : kPeers) {
    const std::string text = SampleText();
    // The reader works and the writer refuses its first piece, so only the write can be to blame.
    EXPECT_EQ(unz::Compress(p.format, unztest::BytesReader(text, 65536), [](const char*, size_t) { return false; }),
              unz::Result::kWriteError)
        << p.cat;
    // Here the first read fails while the writer accepts everything.
    EXPECT_EQ(unz::Compress(
                  p.format, [](char*, size_t) -> int64_t { return -1; }, [](const char*, size_t) { return true; }),
              unz::Result::kReadError)
        << p.cat;
  }
}

TEST(Recompress, ProgressCountsTheTextAndStops) {
  const std::string text = SampleText();
  for (const Peer& p : kPeers) {
    int64_t last = -1;
    unz::Result r = unz::Result::kDamaged;
    Packed(p.format, text, &r, 3000, [&](int64_t consumed) {
      EXPECT_GE(consumed, last);
      last = consumed;
      return true;
    });
    EXPECT_EQ(r, unz::Result::kDone) << p.cat;
    // The count is of text read, not of compressed bytes written, and the last report must cover
    // all of it.
    EXPECT_EQ(last, static_cast<int64_t>(text.size())) << p.cat;
    int calls = 0;
    // Answers true, true, false. Exactly three calls means that Progress isn't asked again once it
    // has said stop.
    Packed(p.format, text, &r, 3000, [&](int64_t) { return ++calls < 3; });
    EXPECT_EQ(r, unz::Result::kStopped) << p.cat;
    EXPECT_EQ(calls, 3) << p.cat;
  }
}

}  // namespace
