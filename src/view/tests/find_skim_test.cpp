// Find skims the blocks no term can occur in: every search ends in the same place,
// with the same window, counts and highlight, as loading each block gives; and a
// match is found wherever it lies (across a block's end, on the file's last bytes,
// after a long line, where only a TAB could hold a term's blank).
#include <random>

#include "view/find.h"
#include "view/find_skim.h"
#include "view/tests/view_fixture.h"

namespace {

struct Where {
  int64_t blockOffset, blockBytes;
  int32_t linesInBlock, top, bottom, searchLine, searchColumn, highlightRow, highlightCol, highlightLength, horiz;
  int16_t term;
  bool pending;
  std::vector<std::string> window;
  bool operator==(const Where&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Where& w) {
  o << "block " << w.blockOffset << "+" << w.blockBytes << " lines " << w.linesInBlock << " top " << w.top
    << " bottom " << w.bottom << " search " << w.searchLine << ":" << w.searchColumn << " term " << w.term
    << " lit " << w.pending << " " << w.highlightRow << "," << w.highlightCol << "+" << w.highlightLength
    << " horiz " << w.horiz;
  return o;
}

// Lines of words without the letters q and z, of 0 to 100 bytes.
std::string Filler(int lines, const std::string& eol, uint32_t seed) {
  std::mt19937 rng(seed);
  static const char* words[] = {"alpha", "bravo", "echo", "golf", "hotel", "india", "kilo", "lima", "mike"};
  std::string text;
  for (int i = 0; i < lines; ++i) {
    const int n = static_cast<int>(rng() % 18);
    for (int k = 0; k < n; ++k) text += std::string(k ? " " : "") + words[rng() % 9];
    text += eol;
  }
  return text;
}

// The bytes of line `line` (1-based) of text with lines ending in LF replaced by
// `with` (the end-of-line kept).
std::string PutOnLine(std::string text, int line, const std::string& with) {
  size_t at = 0;
  for (int i = 1; i < line; ++i) at = text.find('\n', at) + 1;
  size_t end = text.find_first_of("\r\n", at);
  if (end == std::string::npos) end = text.size();
  return text.replace(at, end - at, with);
}

class FindSkimTest : public ViewTest {
 protected:
  ~FindSkimTest() override { view::SetSkimming(true); }

  Where Now() {
    const view::ViewState& v = st.view;
    return {v.BlockOffset,        v.BlockBytes,        v.LinesInBlock,           v.Top,
            v.BottomLine,         st.find.SearchLine,  st.find.SearchColumn,     st.find.HighlightRow,
            st.find.HighlightCol, st.find.HighlightLength, v.HorizOffset,        st.find.CurrentTerm,
            st.find.HighlightPending, Window()};
  }
  // Where each of `searches` (Find, then Find next) ends, skimming or not; the view
  // first moved down `down` lines; ESC waiting from the start when `esc`.
  std::vector<Where> Searches(bool skim, const std::string& text, const std::string& term, int searches,
                              int down = 0, bool esc = false) {
    view::SetSkimming(skim);
    Open(skim ? "skim.txt" : "load.txt", text);
    for (int i = 0; i < down; ++i) Key(kDown);
    st.find.SearchText = term;
    st.find.SearchTextUtf8 = st.view.Utf8;
    st.find.TermCount = 0;
    bool message = false;
    // The message waits for a key: ESC, once the script is done.
    console.onScriptEnd = [&](con::VirtualConsole& c) {
      message = ScreenText(c, 25, 1, " Match Not Found");
      c.PressKey(Esc());
      return true;
    };
    std::vector<Where> out;
    for (int i = 0; i < searches; ++i) {
      if (esc) console.PressKey(Esc());
      message = false;
      view::Find(st, 9);
      out.push_back(Now());
      if (message) out.back().window.push_back("not found");
      st.find.HighlightPending = false;
    }
    console.onScriptEnd = nullptr;
    view::CloseViewFile(st);
    return out;
  }
  void ExpectSame(const std::string& what, const std::string& text, const std::string& term, int searches,
                  int down = 0, bool esc = false) {
    const std::vector<Where> loaded = Searches(false, text, term, searches, down, esc);
    const std::vector<Where> skimmed = Searches(true, text, term, searches, down, esc);
    ASSERT_EQ(loaded.size(), skimmed.size());
    for (size_t i = 0; i < loaded.size(); ++i) EXPECT_EQ(skimmed[i], loaded[i]) << what << ", search " << i + 1;
  }
};

TEST_F(FindSkimTest, EverySearchEndsWhereLoadingEachBlockEnds) {
  const std::string crlf = Filler(30000, "\r\n", 1), lf = Filler(30000, "\n", 2);
  // Lines of 38 bytes and CR LF: the first blocks end at 8192, 15512, 22832 ...
  std::string even;
  for (int i = 0; i < 3000; ++i) even += std::string(38, "abcdefgh"[i % 8]) + "\r\n";
  auto across = [](std::string t, size_t at) { return t.replace(at - 3, 6, "NeEdLe"); };
  std::string tabs = PutOnLine(PutOnLine(crlf, 4000, "tab\there"), 20000, "a needle in");
  std::string page = crlf;
  for (int line = 100; line < 29000; line += 97) page = PutOnLine(page, line, "\x90" "CLAIR \x8E" "T\x90");
  page = PutOnLine(page, 29500, "\x82" "clair \x84" "t\x82");
  const struct Case {
    std::string what, text, term;
    int searches;
  } cases[] = {
      {"CR LF, three matches then none",
       PutOnLine(PutOnLine(PutOnLine(crlf, 1500, "a needle"), 9000, "NEEDLE two"), 29990, "needle three"), "needle",
       4},
      {"LF, the term the file's last bytes", lf + "the needle", "needle", 2},
      {"CR LF, the term on the last line with its end", crlf + "needle\r\n", "NEEDLE", 2},
      {"across the ends of blocks", across(across(across(even, 15512), 22832), 30152), "needle", 4},
      {"after and in a long line",
       PutOnLine(PutOnLine(crlf, 5000, std::string(20000, 'a') + "needle"), 8000, "needle"), "needle", 3},
      {"a blank a TAB may hold", tabs, "a needle", 2},
      {"letters beyond Z are not folded", page, "\x82" "CLAIR \x84" "T\x82", 2},
      {"two terms", PutOnLine(PutOnLine(crlf, 7000, "cat"), 12000, "dog"), "dog, cat", 3},
      {"no match", crlf, "needle", 1},
  };
  for (const Case& c : cases) ExpectSame(c.what, c.text, c.term, c.searches);
}

TEST_F(FindSkimTest, MatchesAreFoundWhereTheyAre) {
  std::string text = PutOnLine(Filler(30000, "\r\n", 3), 20000, "x needle y");
  view::SetSkimming(true);
  Open("find.txt", text);
  st.find.SearchText = "NEEDLE";
  view::Find(st, 9);
  EXPECT_EQ(st.view.BottomLine, 20000 + 21);
  EXPECT_EQ(view::ViewRow(st, st.view.Top), "x needle y");
  EXPECT_EQ(Window(), Expected(ReferenceLines(text, '\r'), 20000 + 21));
  EXPECT_EQ(st.find.HighlightCol, 4);
}

TEST_F(FindSkimTest, EscStopsWhereLoadingEachBlockStops) {
  const std::string text = Filler(40000, "\r\n", 4);
  for (int down : {0, 7, 100, 1000}) ExpectSame("ESC, " + std::to_string(down) + " down", text, "needle", 1, down, true);
}

TEST_F(FindSkimTest, AUtf8ViewSkimsAlike) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += i == 15000 ? "une \xC3\x89TOILE ici\n" : "caf\xC3\xA9 na\xC3\xAFve " + std::to_string(i) + "\n";
  ExpectSame("UTF-8", text, "\xC3\xA9toile", 2);
}

}  // namespace
