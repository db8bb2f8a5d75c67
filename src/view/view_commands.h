// The view's commands that take the file or the window out of the viewer: capture,
// print, the printer configurations, edit, pack and the DOS shell.
#pragma once

#include "app/program_state.h"

void CaptureOnOff(ProgramState& st);           // 3
void CaptureWindow(ProgramState& st);          // 13: ENTER while capture is on
void PrintCommand(ProgramState& st);           // 16
void ConfigPrnCommand(ProgramState& st);       // 7
void SetConfigDefaultCommand(ProgramState& st);  // 20
void EditCommand(ProgramState& st);            // 5
void PackDbfCommand(ProgramState& st);         // 11
void DosCommand(ProgramState& st);             // 4
