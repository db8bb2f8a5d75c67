/*
 * Draws the bar row and the main frame above it, taking the size from the screen at each call, so
 * a resize needs no stored state.
 */
#include "ui/row25.h"

#include <string>

#include "platform/con/console.h"
#include "ui/screen.h"

namespace ui {

void DrawFrame(const ui::Look& s) { DrawBox(1, 1, BarRow() - 1, ScreenCols(), s.Border, s.BorderColor); }

void ClearInsideFrame(const ui::Look& s) { ClearRect(2, 2, BarRow() - 2, ScreenCols() - 1, s.TextColor); }

void ShowRow25Text(const ui::Look& s, std::string_view text) {
  PutTextHidden(PadRight(text, ScreenCols()), BarRow(), 1, s.HMBarColor);
}

}  // namespace ui
