// The one way the main program reports an error or a notice: a text on row 25, the
// configured sound, and a wait for ESC or the right mouse button.
#pragma once

#include <string>

#include "ui/look.h"

namespace ui {

// Positive codes are run-time error numbers (53 file not found ...), negative codes
// the program's own (-100 to -144, and those named below). Unknown codes read
// " Undefined Error <n>".
std::string MessageText(int code);

// Messages of this program's own beyond the DOS-era table.
inline constexpr int kLinkMemberMessage = -163;           // a link or device member
inline constexpr int kUnreadableDirectoryMessage = -164;  // a directory the user may not read

void ShowMessage(const ui::Look& s, int code);
// The same for a text of its own (a notice that has no code).
void ShowMessageText(const ui::Look& s, const std::string& text);

}  // namespace ui
