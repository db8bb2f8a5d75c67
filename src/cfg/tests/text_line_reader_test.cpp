#include "cfg/text_line_reader.h"

#include <gtest/gtest.h>

#include "support/temp_drive.h"

namespace {

std::vector<std::string> ReadAll(const std::string& name, size_t limit = 100) {
  std::vector<std::string> lines;
  bool end = false;
  while (!end && lines.size() < limit) lines.push_back(cfg::ReadTextLine(name, &end));
  return lines;
}

TEST(ReadTextLine, LinesEndAtCr) {
  testing_support::TempDrive drive;
  const std::string a4000(4000, 'a');
  const std::string b5000(5000, 'b');
  struct Case {
    std::string content;
    std::vector<std::string> want;
  } cases[] = {
      {"one\r\ntwo\r\n", {"one", "two", ""}},
      {"one\r\ntwo", {"one", "two"}},
      {"", {""}},
      {"one\rxtwo\r\n", {"one", "two", ""}},          // the byte after CR is skipped unseen
      // A lone LF ends a line too, mixed with CR LF lines and across the block edge.
      {"one\ntwo\n", {"one", "two", ""}},
      {"one\ntwo\r\nthree\nfour", {"one", "two", "three", "four"}},
      {std::string(4095, 'c') + "\n" + "d", {std::string(4095, 'c'), "d"}},
      {a4000 + "\n" + a4000 + "\nz", {a4000, a4000, "z"}},
      {std::string("b\0n\x01\xff\r\n", 7), {std::string("b\0n\x01\xff", 5), ""}},
      {a4000 + "\r\n" + a4000 + "\r\nz", {a4000, a4000, "z"}},  // lines across blocks
      {std::string(4095, 'c') + "\r\n" + "d", {std::string(4095, 'c'), "d"}},  // LF opens block 2
      {std::string(4094, 'c') + "\r\n" + "d", {std::string(4094, 'c'), "d"}},
      // No line end at all: a line longer than a block comes in block-sized pieces.
      {b5000, {std::string(4096, 'b'), std::string(904, 'b')}},
      {b5000 + "\r\nx", {std::string(4096, 'b'), std::string(904, 'b'), "x"}},
  };
  for (const Case& c : cases) {
    drive.WriteHostFile("t.txt", c.content);
    EXPECT_EQ(ReadAll("C:\\T.TXT"), c.want) << c.content.substr(0, 20);
  }
}

TEST(ReadTextLine, OneFileAtATimeAndCloseStartsOver) {
  testing_support::TempDrive drive;
  drive.WriteHostFile("a.txt", "a1\r\na2\r\na3");
  drive.WriteHostFile("b.txt", "b1\r\nb2");
  bool end = false;
  EXPECT_EQ(cfg::ReadTextLine("C:\\A.TXT", &end), "a1");
  cfg::CloseTextLine(&end);
  EXPECT_TRUE(end);
  EXPECT_EQ(ReadAll("C:\\B.TXT"), (std::vector<std::string>{"b1", "b2"}));
  EXPECT_EQ(ReadAll("C:\\A.TXT"), (std::vector<std::string>{"a1", "a2", "a3"}));
  // A missing file ends at once.
  EXPECT_EQ(ReadAll("C:\\NONE.TXT"), (std::vector<std::string>{""}));
}

}  // namespace
