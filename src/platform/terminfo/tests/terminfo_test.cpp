/*
 * Builds compiled terminfo entries byte by byte and checks the parser on them, then the lookup in
 * a temporary database, and last the renderer's true-colour sequences. Entry supplies the bytes
 * both for the parse cases and for the files that the TerminfoDir fixture writes. The fixture
 * points TERMINFO at its own folder, which puts that folder first in the search.
 */
#include "platform/terminfo/terminfo.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/con/terminal_console.h"

namespace {

// A compiled entry as tic writes it: numbers at the given indices, strings present
// at others (-2: cancelled), in the legacy (16-bit) or the 32-bit number format.
std::string Entry(const std::map<int, int>& numbers, const std::map<int, int>& strings,
                  bool wide, int names = 6) {
  std::string b;
  auto put16 = [&b](int v) {
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
  };
  // The map is sorted, so the count is the highest index plus one: {13, 8} alone makes 14 numbers,
  // the first 13 of them -1.
  int numCount = numbers.empty() ? 0 : numbers.rbegin()->first + 1;
  int strCount = strings.empty() ? 0 : strings.rbegin()->first + 1;
  std::string table;
  std::vector<int> offsets(size_t(strCount), -1);
  // Only -2 matters as a value; any other just marks the string as present.
  for (auto [i, v] : strings) {
    if (v == -2) {
      offsets[size_t(i)] = -2;
      continue;
    }
    // The offset is taken before the text is appended, so it points at the string's start.
    offsets[size_t(i)] = int(table.size());
    table += "\x1b[3%p1%dm";
    table += '\0';
  }
  put16(wide ? 01036 : 0432);
  put16(names);
  put16(1);  // one boolean
  put16(numCount);
  put16(strCount);
  put16(int(table.size()));
  // `names` includes the closing NUL, hence one letter fewer.
  b += std::string(size_t(names - 1), 'n');
  b += '\0';
  b += '\1';
  // 12 + 6 + 1 = 19 bytes need a pad byte; with 7 name bytes the total is 20 and none is added.
  // The cases cover both.
  if (b.size() % 2) b += '\0';
  for (int i = 0; i < numCount; ++i) {
    int v = numbers.count(i) ? numbers.at(i) : -1;
    put16(v & 0xFFFF);
    // The high half follows the low one; a missing number becomes FF FF FF FF, which is -1 in 32
    // bits.
    if (wide) put16(v < 0 ? 0xFFFF : (v >> 16) & 0xFFFF);
  }
  for (int o : offsets) put16(o);
  return b + table;
}

TEST(Terminfo, ColoursAndColourStringsOfACompiledEntry) {
  // The cut entry keeps 30 bytes, but its numbers start at 20 and take 28, so it ends inside them.
  // The plain text is longer than a header and fails on the magic number instead.
  const struct {
    std::string bytes;
    bool ok;
    int colours;
    bool fg;
  } cases[] = {
      {Entry({{13, 8}}, {{359, 0}, {360, 0}}, false), true, 8, true},       // setaf, setab
      {Entry({{13, 256}}, {{359, 0}}, false, 7), true, 256, true},          // odd name length
      {Entry({{0, 80}, {13, 16}}, {{302, 0}, {303, 0}}, false), true, 16, true},  // setf only
      {Entry({{13, 1 << 24}}, {{359, 0}}, true), true, 1 << 24, true},      // 32-bit numbers
      {Entry({{0, 80}}, {{359, -2}}, false), true, -1, false},              // mono, cancelled
      {Entry({}, {}, false), true, -1, false},
      {Entry({{13, 8}}, {{359, 0}}, false).substr(0, 30), false, 0, false},  // cut short
      {"not an entry at all", false, 0, false},
  };
  for (const auto& c : cases) {
    terminfo::ColourCaps caps;
    ASSERT_EQ(terminfo::ParseEntry(c.bytes, &caps), c.ok) << c.colours;
    if (!c.ok) continue;
    EXPECT_EQ(caps.colours, c.colours);
    EXPECT_EQ(caps.setForeground, c.fg) << c.colours;
  }
}

class TerminfoDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this array, so it cannot be a string literal.
    char tmpl[] = "/tmp/drover-terminfo-XXXXXX";
    dir_ = mkdtemp(tmpl);
    const char* old = getenv("TERMINFO");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    if (old) saved_ = old, hadOld_ = true;
    setenv("TERMINFO", dir_.c_str(), 1);
  }
  void TearDown() override {
    // An unset variable is unset again rather than left empty.
    if (hadOld_) setenv("TERMINFO", saved_.c_str(), 1);
    else unsetenv("TERMINFO");
    std::filesystem::remove_all(dir_);
  }
  void Put(const std::string& sub, const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(dir_ + "/" + sub);
    std::ofstream(dir_ + "/" + sub + "/" + name, std::ios::binary) << bytes;
  }
  std::string dir_, saved_;
  bool hadOld_ = false;
};

TEST_F(TerminfoDir, FindsTheEntryByLetterOrHexFolder) {
  Put("q", "qterm", Entry({{13, 88}}, {{359, 0}}, false));
  Put("71", "qhex", Entry({{13, 16}}, {{359, 0}}, false));  // 0x71 is 'q'
  terminfo::ColourCaps caps;
  ASSERT_TRUE(terminfo::ReadColourCaps("qterm", &caps));
  EXPECT_EQ(caps.colours, 88);
  ASSERT_TRUE(terminfo::ReadColourCaps("qhex", &caps));
  EXPECT_EQ(caps.colours, 16);
  // This lookup goes on through the home and system folders too, so the name must not exist there.
  EXPECT_FALSE(terminfo::ReadColourCaps("qnone", &caps));
  EXPECT_EQ(terminfo::SearchDirs().front(), dir_);
  // A name never reaches outside the database.
  Put("q", "x", Entry({{13, 8}}, {{359, 0}}, false));
  // With this folder in place q/q/../x leads to the valid entry q/x, so only the check on the name
  // can make the lookup fail.
  std::filesystem::create_directories(dir_ + "/q/q");
  EXPECT_FALSE(terminfo::ReadColourCaps("q/../x", &caps));  // would be q/q/../x
  EXPECT_FALSE(terminfo::ReadColourCaps("", &caps));
}

TEST(TrueColour, CellsGetTheAdaptersOwnColours) {
  con::TextScreen screen;
  screen.Fill(con::Cell{'x', 0x16});  // brown on blue
  // 0x9E is blink bit 0x80, background 1 and foreground 14. The first expectation below ends in
  // ";5", the SGR code for blink.
  screen.Set(1, 1, con::Cell{'y', 0x9E});  // yellow on blue, blinking
  con::RenderOptions o;
  o.trueColour = true;
  con::RenderFrame f;
  f.screen = &screen;
  con::RenderState st;
  const std::string bytes = con::RenderFrameDiff(f, o, &st, true);
  EXPECT_NE(bytes.find("38;2;170;85;0;48;2;0;0;170"), std::string::npos);
  EXPECT_NE(bytes.find("38;2;255;255;85;48;2;0;0;170;5"), std::string::npos);
  // Now the top bit brightens the background instead: 1 becomes 9, so 0;0;170 turns into
  // 85;85;255.
  o.blink = con::BlinkMode::kBrightBackground;
  // A fresh state keeps the first rendering from influencing this one.
  con::RenderState st2;
  EXPECT_NE(con::RenderFrameDiff(f, o, &st2, true).find("38;2;255;255;85;48;2;85;85;255"),
            std::string::npos);
}

}  // namespace
