// The view's commands that take the file or the window out of the viewer: capture,
// print, the printer configurations, edit, pack and the DOS shell.
#pragma once

#include "view/view_context.h"

namespace view {

void CaptureOnOff(const Context& st);           // 3
void CaptureWindow(const Context& st);          // 13: ENTER while capture is on
void PrintCommand(const Context& st);           // 16
void ConfigPrnCommand(const Context& st);       // 7
void SetConfigDefaultCommand(const Context& st);  // 20
void EditCommand(const Context& st);            // 5
void PackDbfCommand(const Context& st);         // 11
void DosCommand(const Context& st);             // 4

}  // namespace view
