/*
 * Turns a typed number into a new position of the view. The commands prompt on the bar row, act
 * unless the answer is -1, and redraw the status line either way. Text positions go through
 * GoToLine, which looks up the line's byte offset before the window is placed there; dBASE
 * positions set RecordNo and load that record.
 */
#include "view/view_goto.h"

#include <algorithm>
#include <string>

#include "ui/keys.h"
#include "ui/line_input.h"
#include "ui/row25.h"
#include "ui/screen.h"
#include "view/status_line.h"
#include "view/text_block.h"
#include "view/view_jump.h"

namespace view {

namespace {

// A number typed at a prompt on the bar row; -1 after ESC or when nothing usable
// was typed.
int64_t AskNumber(const Context& st, const std::string& label) {
  const cfg::Settings& s = st.cfg;
  ui::ShowRow25Text(s, label);
  std::string text;
  int exitKey = 0, column = static_cast<int>(label.size()) + 2;
  ui::EditField(text, 12, 12, ui::kFilterInteger, exitKey, ui::BarRow(), column, s.HMBarColor, s.HMBarColor);
  if (exitKey == ui::kKeyEsc) return -1;
  int64_t n = 0;
  bool digits = false;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    digits = true;
    // Capped after each digit, so the product stays far inside 64 bits and the result fits the
    // 32-bit line counts.
    n = std::min<int64_t>(n * 10 + (c - '0'), INT32_MAX);
  }
  return digits ? n : -1;
}

void GoToRecord(const Context& st, int64_t record) {
  if (st.view.RecordCount <= 0) return;
  st.view.RecordNo = static_cast<int32_t>(std::clamp<int64_t>(record, 1, st.view.RecordCount));
  // The next search starts at the record's values, past the padded field name
  // (kRecordValueColumn).
  st.find.SearchColumn = 13;
  LoadBlock(st);
}

}  // namespace

void GoToLine(const Context& st, int64_t line) {
  if (st.view.DbaseMode) {
    GoToRecord(st, line);
    return;
  }
  if (st.view.FileSize == 0 || st.view.ViewFileNo < 0) return;
  line = std::clamp<int64_t>(line, 1, std::max<int32_t>(st.view.TotalLines, 1));
  int64_t offset = 0;
  // A line that cannot be found leaves the window where it was.
  if (!FindLineStart(st, line, &offset)) return;
  ShowLineAt(st, offset, line);
  st.view.HorizOffset = 1;
}

void GoToLineCommand(const Context& st) {
  const int64_t n = AskNumber(st, st.view.DbaseMode ? " Go To Record:" : " Go To Line:");
  if (n >= 0) GoToLine(st, n);
  DrawStatusLine(st);
}

void GoToPercentCommand(const Context& st) {
  const int64_t p = AskNumber(st, " Go To Percent:");
  if (p >= 0) {
    const int64_t pct = std::min<int64_t>(p, 100);
    if (st.view.DbaseMode) {
      GoToRecord(st, std::max<int64_t>(int64_t{st.view.RecordCount} * pct / 100, 1));
    } else {
      // The line whose window the indicator shows as that percentage: its bottom
      // line is that share of the lines.
      const int64_t bottom = (int64_t{st.view.TotalLines} * pct + 99) / 100;
      GoToLine(st, std::max<int64_t>(bottom - ViewRows() + 1, 1));
    }
  }
  DrawStatusLine(st);
}

}  // namespace view
