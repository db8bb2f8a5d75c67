// The viewer's text screens: frames, filled areas, shadows, row 25, the standard text
// screen of a command, the prompt-line editor and the error routine.
#pragma once

#include <string>

#include "iv/viewer_state.h"

namespace iv {

void DrawFrame(Viewer& v, int top, int left, int bottom, int right, int style, int colour);
void FillArea(Viewer& v, int top, int left, int bottom, int right, int colour);
void ShadowArea(Viewer& v, int top, int left, int bottom, int right);
void ShowStatusMessage(Viewer& v, const std::string& text);
void PutTextAt(Viewer& v, const std::string& text, int row, int col, int colour);

// 80x25 colour text mode (the graphics picture goes away).
void SetTextMode(Viewer& v);
// Text mode, pointer shown, the frame and the filled inside; the text cursor hidden.
void StandardTextScreen(Viewer& v);

// The prompt-line editor: true with the accepted text (trailing blanks removed),
// false when cancelled.
bool EditPromptField(Viewer& v, std::string* text, int width, int row, int col, int colour);
// A prompt on row 25 with its field after it: the field starts with *text.
bool AskPrompt(Viewer& v, const std::string& prompt, int width, std::string* text);
// The same with the default kept per prompt text (starting with `initial`).
bool AskKeptPrompt(Viewer& v, const std::string& prompt, int width, const std::string& initial,
                   std::string* answer);

// The message of an error code, and the error routine: row 25 in HiLiteColor, the
// beep, a wait for ESC or the right button. Returns the key code that ended it.
std::string ErrorText(int code);
int ShowError(Viewer& v, int code);

// A prompt's answer outside the values it accepts: the command ends with a message,
// this one or the code given (the text cursor goes off first).
constexpr int kAnswerOutOfRange = -112;
void RefuseAnswer(Viewer& v, int code = kAnswerOutOfRange);

// Waits until no mouse button is held.
void WaitButtonsReleased(Viewer& v);

}  // namespace iv
