/*
 * Asks for a pattern or for Find's terms, builds a matcher from them and hands it to SearchForward
 * or SearchBackward. A pattern passes through PromptPattern and then SetPattern, and a step that
 * gives false ends the command before any search. What was searched last stays in st.find, where
 * PatternMode tells a repeat which kind to use.
 */
#include "view/find_pattern.h"

#include <memory>
#include <string>

#include "pattern/pattern.h"
#include "platform/con/console.h"
#include "ui/keys.h"
#include "ui/line_input.h"
#include "ui/messages.h"
#include "ui/row25.h"
#include "ui/screen.h"
#include "uni/utf8.h"
#include "view/find.h"
#include "view/find_backward.h"
#include "view/search_match.h"
#include "view/status_line.h"

namespace view {

namespace {

std::u32string CodePoints(std::string_view utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const uni::Decoded d = uni::DecodeAt(utf8, i);
    out.push_back(d.cp);
    i += static_cast<size_t>(d.length);
  }
  return out;
}

// The pattern prompt: ENTER on a text gives true (PatternText set), ESC false.
bool PromptPattern(const Context& st, std::string_view label) {
  const cfg::Settings& s = st.cfg;
  ui::ShowRow25Text(s, label);
  // One blank column parts label and field: the 14 characters of " Find Pattern:" put the field at
  // column 16, 64 columns wide.
  const int fieldColumn = static_cast<int>(label.size()) + 2;
  for (;;) {
    int exitKey = 0, column = fieldColumn;
    std::u32string typed = CodePoints(st.find.PatternText);
    ui::EditFieldUnicode(typed, 80 - fieldColumn, 200, exitKey, ui::BarRow(), column, s.HMBarColor, s.HMBarColor,
                         uni::CellWidth);
    if (exitKey == ui::kKeyEsc) {
      DrawStatusLine(st);
      return false;
    }
    std::string utf8;
    for (char32_t cp : typed) uni::AppendUtf8(cp, &utf8);
    // Stored before ENTER is checked, so an exit key other than ESC reopens the field with this
    // text; ESC has left PatternText as it was.
    st.find.PatternText = utf8;
    if (exitKey == ui::kKeyEnter && !utf8.empty()) return true;
  }
}

}  // namespace

bool SetPattern(const Context& st, const std::string& text) {
  // Compiled into a local first, so after an error the former Compiled and PatternMode stay in
  // force.
  auto p = std::make_shared<const pattern::Pattern>(text);
  if (!p->ok()) {
    ui::ShowMessageText(st.cfg, (" Invalid Pattern: " + p->error()).substr(0, 79));
    DrawStatusLine(st);
    return false;
  }
  st.find.PatternText = text;
  st.find.Compiled = std::move(p);
  st.find.PatternMode = true;
  st.find.CurrentTerm = 1;
  return true;
}

void FindPatternCommand(const Context& st, bool backward) {
  if (!PromptPattern(st, backward ? " Find Pattern Backward:" : " Find Pattern:")) return;
  if (!SetPattern(st, st.find.PatternText)) return;
  const auto matcher = PatternMatcher(st, *st.find.Compiled);
  if (backward) SearchBackward(st, *matcher);
  else SearchForward(st, *matcher);
}

void FindBackwardCommand(const Context& st) {
  if (!PromptSearchText(st, " Find Backward:")) return;
  // Cleared only once the prompt is accepted, so a cancelled prompt keeps the pattern as the
  // search to repeat.
  st.find.PatternMode = false;
  SearchBackward(st, *TermMatcher(st));
}

void FindAgainBackward(const Context& st) {
  if (st.find.PatternMode && st.find.Compiled) {
    SearchBackward(st, *PatternMatcher(st, *st.find.Compiled));
    return;
  }
  if (st.find.SearchText.empty()) {
    FindBackwardCommand(st);
    return;
  }
  if (st.find.TermCount == 0) ParseSearchTerms(st);
  SearchBackward(st, *TermMatcher(st));
}

}  // namespace view
