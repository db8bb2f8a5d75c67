// The one place where the main program starts outside programs: archivers, converters,
// the image viewer, the editor and the interactive command interpreter.
#pragma once

#include <string>

#include "run/run_setup.h"

namespace run {

constexpr int kMaxCommandLine = 128;
constexpr int kRunModeInteractive = 1;  // the shell, the editor: cursor shown
constexpr int kRunModeQuiet = 2;        // archivers, converters, the image viewer
constexpr int kNoInterpreter = -145;    // returned when there is no command interpreter

// A non-empty command line goes into "cl.bat" in the second work directory and runs
// through the command interpreter named by COMSPEC ("/C" and the batch file); an empty
// one starts the interpreter interactively, after clearing the screen and showing
// `message` when it is not empty. The screen, the cursor and the break handling are put
// back afterwards. Returns 0; or, nothing run and the message shown here, -144 when the
// line is longer than 128 characters (4,096 for a program of the program directory run
// by the interpreter there, which takes such lines) and kNoInterpreter (" COMMAND.COM Not Found")
// when there is no command interpreter to run it. No exit code of the child is read.
int RunExternal(const run::Setup& s, const std::string& commandLine, int mode,
                const std::string& message);

// The interpreter RunExternal starts, as a host path: COMSPEC (a DOS or a host path),
// else the project's command.com in the program directory.
std::string CommandInterpreterPath(const run::Setup& s);

}  // namespace run
