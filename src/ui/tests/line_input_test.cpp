#include "ui/line_input.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/virtual_console.h"
#include "ui/input.h"
#include "support/screen_check.h"

namespace {

constexpr int kEdit = 0x70, kExit = 0x1E;

con::Key Pad(uint8_t scan, uint8_t mods = 0) { return con::Key{0, scan, mods}; }

struct Field {
  con::VirtualConsole vc;
  int exitKey = 0;
  int column = 20;
  Field() { con::SetActive(&vc); }
  ~Field() { con::SetActive(nullptr); }
  std::string Edit(std::string text, int width, int maxLength, int filter = ui::kFilterAny,
                   const std::string& set = {}) {
    column = 20;
    ui::EditField(text, width, maxLength, filter, exitKey, 25, column, kEdit, kExit, set);
    return text;
  }
};

TEST(EditField, AKeyEndsTheWaitForAReleaseThatNeverCame) {
  Field f;
  f.vc.MouseDown(3, 3, con::kLeftButton).Type("x").PressKey({13, 28, 0});
  EXPECT_EQ(f.Edit("", 10, 10), "x");
  EXPECT_EQ(f.exitKey, 13);
  f.vc.MouseUp();
  EXPECT_EQ(ui::ReadMouse().buttons, 0);
}

TEST(EditField, TypingAndAcceptKeys) {
  struct Case {
    const char* name;
    std::string initial;
    int width, maxLength;
    std::string typed;
    std::vector<con::Key> keys;
    std::string want;
    int wantExit;
  } cases[] = {
      {"type appends", "ab", 10, 20, "cd", {{13, 28, 0}}, "abcd", 13},
      {"blank text is empty", "   ", 10, 20, "", {{13, 28, 0}}, "", 13},
      {"insert pushes the last character out", "abcde", 10, 5, "", {Pad(71), {'X', 45, 0}, {13, 28, 0}}, "Xabcd", 13},
      {"overwrite replaces", "abc", 10, 20, "", {Pad(71), Pad(82), {'X', 45, 0}, {13, 28, 0}}, "Xbc", 13},
      {"backspace deletes before the cursor", "abc", 10, 20, "", {{8, 14, 0}, {13, 28, 0}}, "ab", 13},
      {"delete under the cursor", "abc", 10, 20, "", {Pad(71), Pad(83), {9, 15, 0}}, "bc", 9},
      {"shift+delete clears", "abc", 10, 20, "z", {Pad(83, con::kLeftShift), {'q', 16, 0}, Pad(80)}, "q", -80},
      {"shift+insert restores", "abc", 10, 20, "zz", {Pad(82, con::kRightShift), Pad(72)}, "abc", -72},
      {"home then end", "abc", 10, 20, "", {Pad(71), Pad(79), {'!', 2, con::kLeftShift}, Pad(73)}, "abc!", -73},
      {"leading blanks trimmed", "", 10, 20, "  x ", {Pad(81)}, "x", -81},
      {"shift+tab accepts", "a", 10, 20, "", {Pad(15, con::kLeftShift)}, "a", -15},
  };
  for (const Case& c : cases) {
    Field f;
    if (!c.typed.empty()) f.vc.Type(c.typed);
    for (const auto& k : c.keys) f.vc.PressKey(k);
    EXPECT_EQ(f.Edit(c.initial, c.width, c.maxLength), c.want) << c.name;
    EXPECT_EQ(f.exitKey, c.wantExit) << c.name;
  }
}

TEST(EditField, EscLeavesTheTextAsItWas) {
  Field f;
  f.vc.Type("more").PressKey({27, 1, 0});
  EXPECT_EQ(f.Edit("orig", 10, 20), "orig");
  EXPECT_EQ(f.exitKey, 27);
  EXPECT_TRUE(ScreenCells(f.vc, 25, 20, "orig      ", kExit));
}

TEST(EditField, FiltersRefuseCharacters) {
  Field f;
  f.vc.Type("1a-2 ").PressKey({13, 28, 0});
  EXPECT_EQ(f.Edit("", 10, 20, ui::kFilterInteger), "1-2");
  f.vc.Type("abz").PressKey({13, 28, 0});
  EXPECT_EQ(f.Edit("", 10, 20, ui::kFilterSet, "az"), "az");
  f.vc.Type("abC").PressKey({13, 28, 0});
  EXPECT_EQ(f.Edit("", 10, 20, ui::kFilterUpper), "ABC");
}

TEST(EditField, LongTextScrollsInTheField) {
  Field f;
  f.vc.PressKey({27, 1, 0});
  f.Edit("abcdefghij", 5, 20);
  // The first five characters, the cursor on the last column.
  EXPECT_TRUE(ScreenText(f.vc, 25, 20, "abcde"));
  EXPECT_EQ(f.column, 24);

  Field g;
  g.vc.PressKey(Pad(79)).PressKey({27, 1, 0});
  g.vc.Call([&] { EXPECT_TRUE(ScreenText(g.vc, 25, 20, "fghij")); });
  g.Edit("abcdefghij", 5, 20);
}

TEST(EditField, ClickOnAnotherRowAcceptsWith1000AndRightButtonCancels) {
  Field f;
  // The click ends the edit in the pass it is seen, so a key in that pass is lost.
  f.vc.Type("x").PressKey({0, 77, 0}).MouseDown(3, 3, con::kLeftButton).MouseUp();
  EXPECT_EQ(f.Edit("a", 10, 20), "ax");
  EXPECT_EQ(f.exitKey, 1000);

  Field g;
  g.vc.Type("x").MouseDown(3, 3, con::kRightButton).MouseUp();
  EXPECT_EQ(g.Edit("a", 10, 20), "a");
  EXPECT_EQ(g.exitKey, 27);
}

TEST(EditField, ClickInTheFieldMovesTheCursor) {
  Field f;
  f.vc.MouseMove(25, 30).MouseDown(25, 21, con::kLeftButton).MouseUp().Type("X").PressKey({13, 28, 0});
  EXPECT_EQ(f.Edit("abc", 10, 20), "aXbc");
}

}  // namespace
