// The CTRL commands that process the current image: their prompts with the kept and
// clamped defaults, the progress message, the operation by route, and the error.
// Each returns kKeepGoing (the command loop then shows the image again).
#pragma once

#include <string>

#include "iv/viewer_state.h"

namespace iv {

// Splits an answer into two or three numbers: the first is the text before the first
// separator (0 without one), the second starts after it (at the start without one),
// the third after the next `second` separator (at the start without one).
void SplitNumbers(const std::string& text, char first, char second, int* a, int* b, int* c);

int AspectCommand(Viewer& v);      // CTRL+A
int BrightenCommand(Viewer& v);    // CTRL+B
int ContrastCommand(Viewer& v);    // CTRL+C
int ExchangeCommand(Viewer& v);    // CTRL+E
int GreyScaleCommand(Viewer& v);   // CTRL+G
int InvertCommand(Viewer& v);      // CTRL+I
int KodalithCommand(Viewer& v);    // CTRL+K
int PaletteCommand(Viewer& v);     // CTRL+L
int MirrorCommand(Viewer& v);      // CTRL+M
int NegativeCommand(Viewer& v);    // CTRL+N
int BlurCommand(Viewer& v);        // CTRL+R
int SharpenCommand(Viewer& v);     // CTRL+S
int TraceCommand(Viewer& v);       // CTRL+T
int PixellizeCommand(Viewer& v);   // CTRL+X
int RotateClockwiseCommand(Viewer& v);         // CTRL+PGDN
int RotateCounterclockwiseCommand(Viewer& v);  // CTRL+PGUP

}  // namespace iv
