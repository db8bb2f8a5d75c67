/*
 * Plays scripted keys, mouse events and mid-edit checks through the byte and Unicode field editors
 * on a virtual console. The script has to be queued before Edit is called, since that call
 * consumes it and comes back once a key or click ends the edit. Results then lie in three places:
 * the returned text, exitKey with the code that ended it, and column with the cursor's last place.
 * Checks queued with Call run inside the edit, so they see the field as it looks between two keys.
 */
#include "ui/line_input.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/con/virtual_console.h"
#include "ui/input.h"
#include "support/screen_check.h"

namespace {

// The attribute while the field is being edited and the one it is left with. They differ so that a
// cell check also tells which of the two states was drawn.
constexpr int kEdit = 0x70, kExit = 0x1E;

// With no character in the key, the exit code comes out as minus the scan code: Pad(80) ends an
// edit with -80.
con::Key Pad(uint8_t scan, uint8_t mods = 0) { return con::Key{0, scan, mods}; }

struct Field {
  con::VirtualConsole vc;
  int exitKey = 0;
  int column = 20;
  // The newest Field holds the active console. A test that declares a second one must be done
  // editing with the first, as either destructor clears the pointer.
  Field() { con::SetActive(&vc); }
  ~Field() { con::SetActive(nullptr); }
  std::string Edit(std::string text, int width, int maxLength, int filter = ui::kFilterAny,
                   const std::string& set = {}) {
    // The edit moves column to where the cursor ends, 24 in the scrolling test, so a second Edit
    // on the same Field would otherwise be handed that column instead of 20.
    column = 20;
    ui::EditField(text, width, maxLength, filter, exitKey, 25, column, kEdit, kExit, set);
    return text;
  }
};

TEST(EditField, AKeyEndsTheWaitForAReleaseThatNeverCame) {
  Field f;
  // The button is already down when the edit begins and no release comes before the keys. An exit
  // code of 13, not the 1000 of a click on another row, shows that this press does not count as a
  // click.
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
    // The width sets the ctrl+arrow step. At width 5, ctrl+right moves 4, so two of them from Home
    // put the X at offset 8, in front of the i.
    int width, maxLength;
    // Queued ahead of keys, so it goes in at the starting cursor, behind the initial text: "ab"
    // and "cd" give "abcd".
    std::string typed;
    // The last key has to be one that ends the edit; wantExit is its character code, or minus its
    // scan code if it has no character.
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
      {"backspace past the end of a short text", "ab", 10, 3, "", {Pad(77), Pad(77), Pad(77), {8, 14, 0}, {13, 28, 0}}, "ab", 13},
      {"ctrl+right scrolls a field width less one", "abcdefghijklmnop", 5, 20, "", {Pad(71), Pad(116), Pad(116), {'X', 45, 0}, {13, 28, 0}}, "abcdefghXijklmnop", 13},
      {"ctrl+left scrolls back", "abcdefghijklmnop", 5, 20, "", {Pad(71), Pad(116), Pad(116), Pad(116), Pad(115), Pad(115), {'X', 45, 0}, {13, 28, 0}}, "abXcdefghijklmnop", 13},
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
  // Checks all ten cells, "orig" and six blanks, so a rest of the dropped "more" would show up
  // here.
  EXPECT_TRUE(ScreenCells(f.vc, 25, 20, "orig      ", kExit));
}

// A refused character is dropped and the edit goes on: "1a-2 " loses the a and the blank. The
// upper case filter converts instead of refusing, so "abC" becomes "ABC".
TEST(EditField, FiltersRefuseCharacters) {
  Field f;
  f.vc.Type("1a-2 ").PressKey({13, 28, 0});
  EXPECT_EQ(f.Edit("", 10, 20, ui::kFilterInteger), "1-2");
  f.vc.Type("abz").PressKey({13, 28, 0});
  EXPECT_EQ(f.Edit("", 10, 20, ui::kFilterSet, "az"), "az");
  f.vc.Type("abC").PressKey({13, 28, 0});
  EXPECT_EQ(f.Edit("", 10, 20, ui::kFilterUpper), "ABC");
}

// A masked field shows a star for every character, blanks inside and in front too, and
// gives back what was typed, its blanks in front kept.
TEST(EditField, MaskedFieldShowsStarsAndKeepsTheText) {
  Field f;
  f.vc.Type(" p w").Call([&] { EXPECT_TRUE(ScreenCells(f.vc, 25, 20, "****      ", kEdit)); });
  // Backspace takes the w from " p w", then "Wd" makes five characters, hence five stars on exit.
  f.vc.PressKey({8, 14, 0}).Type("Wd").PressKey({13, 28, 0});
  EXPECT_EQ(f.Edit("", 10, 20, ui::kFilterMasked), " p Wd");
  EXPECT_TRUE(ScreenCells(f.vc, 25, 20, "*****     ", kExit));
  f.vc.PressKey({27, 1, 0});
  EXPECT_EQ(f.Edit("kept", 10, 20, ui::kFilterMasked), "kept");
  EXPECT_TRUE(ScreenCells(f.vc, 25, 20, "****      ", kExit));
}

TEST(EditField, LongTextScrollsInTheField) {
  Field f;
  f.vc.PressKey({27, 1, 0});
  f.Edit("abcdefghij", 5, 20);
  // The first five characters, the cursor on the last column.
  EXPECT_TRUE(ScreenText(f.vc, 25, 20, "abcde"));
  // Starting at 20, the fifth and last cell of the field is column 24, although the text has ten
  // characters.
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

  // The right button acts like ESC: the typed x is dropped and the exit code is 27, not a mouse
  // code.
  Field g;
  g.vc.Type("x").MouseDown(3, 3, con::kRightButton).MouseUp();
  EXPECT_EQ(g.Edit("a", 10, 20), "a");
  EXPECT_EQ(g.exitKey, 27);
}

TEST(EditField, ClickInTheFieldMovesTheCursor) {
  Field f;
  // Column 21 is the second cell of a field that starts at 20, so the cursor lands on the b and
  // the X goes in before it.
  f.vc.MouseMove(25, 30).MouseDown(25, 21, con::kLeftButton).MouseUp().Type("X").PressKey({13, 28, 0});
  EXPECT_EQ(f.Edit("abc", 10, 20), "aXbc");
}

// The left button held on an edge of the field scrolls it by one a look, once the press
// has lasted.
TEST(EditField, AButtonHeldOnAnEdgeScrollsTheField) {
  // Right edge: the press at column 24 puts the cursor on offset 4, and three looks scroll it to
  // 7, before the h. Left edge: End shows "fghij", so column 20 is offset 5 and three looks bring
  // it to 2. With no time held, the offset stays 4.
  struct Case {
    const char* name;
    int col;
    con::Key before;
    int heldMs;
    std::string want;
  } cases[] = {
      {"right edge", 24, Pad(71), 300, "abcdefgXhij"},
      {"right edge, the press too short", 24, Pad(71), 0, "abcdXefghij"},
      {"left edge", 20, Pad(79), 300, "abXcdefghij"},
  };
  for (const Case& c : cases) {
    Field f;
    f.vc.PressKey(c.before).MouseDown(25, c.col, con::kLeftButton).WaitMs(c.heldMs);
    // Moves to the same cell give the edit three more looks at the held button without changing
    // where it points.
    for (int look = 0; look < 3; ++look) f.vc.MouseMove(25, c.col);
    f.vc.MouseUp().Type("X").PressKey({13, 28, 0});
    EXPECT_EQ(f.Edit("abcdefghij", 5, 20), c.want) << c.name;
  }
}

// Widths for the tests: CJK and emoji two cells, the combining marks none.
int TestWidth(char32_t c) {
  if (c >= 0x300 && c <= 0x36F) return 0;
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x1F300 && c <= 0x1FAFF) ? 2 : 1;
}

// A step of a script: UTF-8 text as a terminal sends it, or one key.
struct Step {
  // Empty for a key step; the loops that replay steps go by this to choose between TypeUtf8 and
  // PressKey.
  std::string utf8;
  con::Key key{};
};
Step Keys(con::Key key) { return Step{{}, key}; }

struct UnicodeField : Field {
  // Hides the Edit of Field. The steps are queued behind what the test has already scripted, so a
  // test that drives vc itself passes an empty list.
  std::u32string Edit(std::u32string text, int width, int maxLength, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      if (s.utf8.empty()) vc.PressKey(s.key);
      else vc.TypeUtf8(s.utf8);
    }
    column = 20;
    ui::EditFieldUnicode(text, width, maxLength, exitKey, 25, column, kEdit, kExit, TestWidth);
    return text;
  }
};

const con::Key kHome = Pad(71), kEnd = Pad(79), kLeft = Pad(75), kRight = Pad(77), kDel = Pad(83),
               kIns = Pad(82), kBack{8, 14, 0}, kEnter{13, 28, 0};

TEST(EditFieldUnicode, WideCharactersAndMarksAreEditedWhole) {
  struct Case {
    const char* name;
    std::u32string initial;
    // Counted in cells, not characters: "ab日" fills a limit of 4, and inserting x pushes 日 out
    // whole, which leaves "xab" with one cell free.
    int maxLength;
    std::vector<Step> steps;
    std::u32string want;
    // Start column plus the cells before the cursor: "日a🙂" takes 2 + 1 + 2, so 20 becomes 25.
    int column;  // of the cursor at the end
  } cases[] = {
      {"typed: two cells each wide", U"", 20, {{"日a🙂"}, Keys(kEnter)}, U"日a🙂", 25},
      {"keys of the page type their characters", U"", 20, {{"\xc3\xa9"}, Keys({0x82, 0}), Keys(kEnter)}, U"éé", 22},
      {"backspace takes the whole wide", U"a日", 20, {Keys(kBack), Keys(kEnter)}, U"a", 21},
      {"left steps over it", U"日本", 20, {Keys(kLeft), {"x"}, Keys(kEnter)}, U"日x本", 23},
      {"right steps over it", U"日本", 20, {Keys(kHome), Keys(kRight), {"x"}, Keys(kEnter)}, U"日x本", 23},
      {"delete takes it whole", U"日本", 20, {Keys(kHome), Keys(kDel), Keys(kEnter)}, U"本", 20},
      {"overwrite blanks the other half", U"日本", 20, {Keys(kHome), Keys(kIns), {"x"}, Keys(kEnter)}, U"x 本", 21},
      {"overwrite with a wide", U"abc", 20, {Keys(kHome), Keys(kIns), {"日"}, Keys(kEnter)}, U"日c", 22},
      {"a wide never takes the last cell alone", U"abcd", 5, {Keys(kEnd), {"日"}, Keys(kEnter)}, U"abcd", 24},
      {"insert pushes a wide out whole", U"ab日", 4, {Keys(kHome), {"x"}, Keys(kEnter)}, U"xab", 21},
      {"a mark joins the character before", U"", 20, {{"e\xcc\x81x"}, Keys(kEnter)}, U"e\u0301x", 22},
      {"backspace takes it with its mark", U"e\u0301x", 20, {Keys(kLeft), Keys(kBack), Keys(kEnter)}, U"x", 20},
      {"ESC keeps the text", U"日", 20, {{"本"}, Keys({27, 1, 0})}, U"日", 24},
      {"the cursor starts off a right half", U"abcdefgh日x", 20, {{"y"}, Keys(kEnter)}, U"abcdefghy日x", 29},
  };
  for (const Case& c : cases) {
    UnicodeField f;
    EXPECT_EQ(f.Edit(c.initial, 10, c.maxLength, c.steps), c.want) << c.name;
    // The column follows the cursor, not the returned text: ESC gives back 日 alone but leaves 24,
    // the place behind the 本 typed before it.
    EXPECT_EQ(f.column, c.column) << c.name;
  }
}

TEST(EditFieldUnicode, TheFieldShowsWideCellsAndBlanksHalvesAtItsEdges) {
  UnicodeField f;
  con::TextScreen& screen = f.vc.Screen();
  // 日 would take the last cell and one past the field: a blank.
  f.vc.Call([&] {
    // The literal is split because a hex escape takes in all hex digits that follow, and b, c and
    // d are such digits.
    EXPECT_TRUE(ScreenText(f.vc, 25, 20, "\x82" "bcd "));
    EXPECT_EQ(screen.Get(25, 20).uc[0], char32_t{0});  // é stays the page's byte
    EXPECT_FALSE(screen.Get(25, 24).wide);
  });
  // Scrolled: 日 in two cells, its page byte '?' for readers of bytes.
  f.vc.PressKey(kEnd).Call([&] {
    // The text is seven cells long, so End scrolls by two: c at 20, d at 21, 日 over 22 and 23, x
    // at 24.
    EXPECT_TRUE(ScreenText(f.vc, 25, 20, "cd? x"));
    EXPECT_TRUE(screen.Get(25, 22).wide);
    EXPECT_EQ(screen.Get(25, 22).uc[0], U'日');
    EXPECT_EQ(screen.Get(25, 23).uc[0], con::kWideTail);
    EXPECT_EQ(f.vc.CursorCol(), 24);
  });
  f.vc.PressKey(kEnter);
  // The script above runs inside this call; Enter is queued last so that both checks come before
  // the edit ends.
  f.Edit(U"ébcd日x", 5, 20, {});

  // The right half alone at the left edge: a blank too.
  UnicodeField g;
  // Six cells in a field of five: End scrolls by one and cuts 日, leaving its right half in column
  // 20.
  g.vc.PressKey(kEnd).Call([&] {
    EXPECT_TRUE(ScreenText(g.vc, 25, 20, " abcd"));
    EXPECT_EQ(g.vc.Screen().Get(25, 20).uc[0], char32_t{0});
  });
  g.vc.PressKey(kEnter);
  g.Edit(U"日abcd", 5, 20, {});
}

// Any edits: the field never shows half a wide character inside it, and the cursor
// never rests on a right half.
TEST(EditFieldUnicode, RandomEditsKeepCharactersWhole) {
  // A fixed seed makes a failing round repeat with the same steps, which trail spells out in the
  // failure message.
  std::mt19937 rng(20261221);
  const std::vector<Step> pool = {{"a"}, {"\xe6\x97\xa5"}, {"\xf0\x9f\x99\x82"}, {"\xcc\x81"}, Keys(kBack),
                                  Keys(kDel), Keys(kLeft), Keys(kRight), Keys(kHome), Keys(kEnd), Keys(kIns),
                                  Keys(Pad(115)), Keys(Pad(116))};
  for (int round = 0; round < 300; ++round) {
    // Fields wider than their text too, as no prompt has them.
    const int width = 2 + static_cast<int>(rng() % 6), maxLength = 2 + static_cast<int>(rng() % 10);
    UnicodeField f;
    std::string trail;
    auto check = [&] {
      const con::TextScreen& screen = f.vc.Screen();
      for (int c = 20; c < 20 + width; ++c) {
        const con::Cell cell = screen.Get(25, c);
        const bool tail = cell.uc[0] == con::kWideTail;
        // A cell is wide exactly when the next cell inside the field is its tail, so the last
        // column can never be marked wide. The check below covers the reverse, a tail without its
        // wide cell.
        EXPECT_EQ(cell.wide, c + 1 < 20 + width && screen.Get(25, c + 1).uc[0] == con::kWideTail) << trail;
        if (tail) {
          EXPECT_TRUE(c > 20 && screen.Get(25, c - 1).wide) << trail;
        }
      }
      const int cursor = f.vc.CursorCol();
      EXPECT_TRUE(cursor >= 20 && cursor < 20 + width) << trail;
      EXPECT_NE(screen.Get(25, cursor).uc[0], con::kWideTail) << trail;
    };
    for (int n = 0; n < 30; ++n) {
      const Step& s = pool[rng() % pool.size()];
      if (s.utf8.empty()) f.vc.PressKey(s.key);
      else f.vc.TypeUtf8(s.utf8);
      // Queued right behind its step, so the field is checked after each edit and trail names the
      // steps up to that point.
      f.vc.Call([&, s] {
        trail += s.utf8.empty() ? "<" + std::to_string(s.key.ascii ? s.key.ascii : -s.key.scan) + ">" : s.utf8;
        check();
      });
    }
    f.vc.PressKey(kEnter);
    const std::u32string text = f.Edit(U"", width, maxLength, {});
    int cells = 0;
    for (char32_t c : text) cells += TestWidth(c);
    EXPECT_LE(cells, maxLength) << trail;
    // A combining mark needs a character before it, so the result may be empty but must not begin
    // with a mark.
    if (!text.empty()) {
      EXPECT_NE(TestWidth(text[0]), 0) << trail;
    }
  }
}

TEST(EditField, PageFieldsPassOverOtherCharacters) {
  Field f;
  // The literal is split before the a, which would otherwise be read as a further digit of the hex
  // escape.
  f.vc.TypeUtf8("\xe6\x97\xa5" "a\xe2\x82\xac").PressKey({13, 28, 0});
  EXPECT_EQ(f.Edit("", 10, 20), "a");
}

}  // namespace
