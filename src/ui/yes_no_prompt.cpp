/*
 * Asks a yes/no question on the bar row, with the cursor shown just while it waits for one key or
 * click. Whatever is not a yes counts as no, ESC included. Enter means yes in AskYesNo and no in
 * AskDefaultNo.
 */
#include "ui/yes_no_prompt.h"

#include "platform/con/console.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/row25.h"
#include "ui/screen.h"

namespace ui {

bool AskYesNo(const ui::Look& s, std::string_view prompt, int cursorCol, int yesFrom,
              int yesTo, bool leftOnly) {
  con::Console& console = con::Active();
  ShowRow25Text(s, prompt);
  console.SetCursor(BarRow(), cursorCol);
  console.SetCursorShape(6, 7);
  console.ShowCursor(true);
  int row = 0, col = 0;
  const int answer = WaitKeyOrClick(&row, &col);
  console.ShowCursor(false);
  if (answer == 'Y' || answer == 'y' || answer == kKeyEnter) return true;
  // Key codes lie below kEventLeft, so the comparison accepts any mouse button and no key.
  const bool press = leftOnly ? answer == kEventLeft : answer >= kEventLeft;
  return press && row == BarRow() && col >= yesFrom && col <= yesTo;
}

bool AskDefaultNo(const ui::Look& s, std::string_view prompt, int yesFrom, int yesTo) {
  con::Console& console = con::Active();
  ShowRow25Text(s, prompt);
  // A prompt of 20 characters puts the cursor in column 22.
  console.SetCursor(BarRow(), static_cast<int>(prompt.size()) + 2);
  console.SetCursorShape(6, 7);
  console.ShowCursor(true);
  int row = 0, col = 0;
  const int answer = WaitKeyOrClick(&row, &col);
  console.ShowCursor(false);
  if (answer == 'Y' || answer == 'y') return true;
  return answer == kEventLeft && row == BarRow() && col >= yesFrom && col <= yesTo;
}

}  // namespace ui
