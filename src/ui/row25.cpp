#include "ui/row25.h"

#include <string>

#include "platform/console.h"
#include "ui/screen.h"

namespace ui {

void DrawFrame(const ui::Look& s) { DrawBox(1, 1, 24, 80, s.Border, s.BorderColor); }

void ShowRow25Text(const ui::Look& s, std::string_view text) {
  PutTextHidden(PadRight(text, 80), 25, 1, s.HMBarColor);
}

}  // namespace ui
