// The viewer program: start-up, the single image with its command loop, the slide
// show, and the end that always leaves a reply.
#pragma once

#include <string>
#include <vector>

#include "iv/viewer_state.h"

namespace iv {

// The text pointer masks for request lines 26 and 27.
void PointerMasks(int foreground, int background, uint16_t* screenMask, uint16_t* pointerMask);

// Runs the viewer on the program's arguments (after the program name) and returns the
// exit code. The caller then calls FinishViewer, whatever the code.
int RunViewer(Viewer& v, const std::vector<std::string>& args);
// The end of every run: images freed, the reply written into the transfer file (when
// the argument named one), the text mode set again.
void FinishViewer(Viewer& v, int exitCode);

// One pass of the command loop's table: kKeepGoing, the code to end with, or
// kNoCommand for a code that is no command.
constexpr int kNoCommand = INT_MIN + 1;
int RunCommand(Viewer& v, int code);
int CommandLoop(Viewer& v);
int SlideShow(Viewer& v);

}  // namespace iv
