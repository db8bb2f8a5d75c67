#include "uni/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8Detect, FirstBlockDecidesTheEncoding) {
  struct Case {
    std::string bytes;
    bool endsFile;
    bool utf8;
  } cases[] = {
      {"plain ASCII\r\n", true, false},            // nothing multi-byte: stays code page 437
      {"caf\xC3\xA9 na\xC3\xAFve \xE2\x82\xAC", true, true},
      {"caf\x82 (code page 437)", true, false},   // a lone high byte
      {"\xC0\xAF overlong", true, false},
      {"\xED\xA0\x80 surrogate", true, false},
      {"ok \xC3\xA9 cut \xE2\x82", false, true},   // the block's end cuts a sequence
      {"ok \xC3\xA9 cut \xE2\x82", true, false},   // ... but the file ends there
      {"ok \xC3\xA9 bad cut \xE0\x80", false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(uni::LooksLikeUtf8(c.bytes, c.endsFile), c.utf8) << c.bytes;
}

TEST(Utf8Cells, WideTakeTwoAndMarksJoin) {
  EXPECT_EQ(uni::CellWidth(U'a'), 1);
  EXPECT_EQ(uni::CellWidth(U'é'), 1);
  EXPECT_EQ(uni::CellWidth(U'中'), 2);
  EXPECT_EQ(uni::CellWidth(U'\U0001F600'), 2);  // emoji
  EXPECT_EQ(uni::CellWidth(0x0301), 0);          // combining acute
  const std::string text = "e\xCC\x81\xE4\xB8\xAD!";  // e + acute, a CJK character, '!'
  const uni::Cluster first = uni::NextCluster(text, 0);
  EXPECT_EQ(first.end, 3u);
  EXPECT_EQ(first.width, 1);
  EXPECT_EQ(uni::NextCluster(text, 3).width, 2);
  EXPECT_EQ(uni::CharCount(text, text.size()), 3);
  EXPECT_EQ(uni::CellsOf(text, 0, text.size()), 4);
  EXPECT_EQ(uni::ByteOfChar(text, 2), 6u);
  // A broken byte is one character of one cell.
  EXPECT_EQ(uni::NextCluster("\xFFx", 0).end, 1u);
  EXPECT_EQ(uni::NextCluster("\xFFx", 0).base, uni::kReplacement);
}

TEST(Utf8Fold, AsciiUpperOthersSimpleFolding) {
  EXPECT_EQ(uni::FoldForFind("caf\xC3\xA9"), uni::FoldForFind("CAF\xC3\x89"));  // café, CAFÉ
  EXPECT_EQ(uni::FoldForFind("abc"), "ABC");
  EXPECT_EQ(uni::FoldForFind("\xCE\xA3"), uni::FoldForFind("\xCF\x83"));  // Σ, σ
  EXPECT_EQ(uni::FoldForFind("\xD0\x96"), uni::FoldForFind("\xD0\xB6"));  // Ж, ж
  EXPECT_EQ(uni::FindFold(0x212A), U'K');  // KELVIN SIGN folds to k, then upper like ASCII
  EXPECT_EQ(uni::FoldForFind("\xE4\xB8\xAD"), "\xE4\xB8\xAD");  // no case
  EXPECT_EQ(uni::FoldForFind("a\xFF"), "A\xFF");  // broken bytes stay
}

}  // namespace
