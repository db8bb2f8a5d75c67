// Starting host programs: arguments as a vector (never through /bin/sh), optional
// redirections and working directory; waits for the end.
#pragma once

#include <string>
#include <vector>

namespace proc {

struct Redirect {
  std::string stdinPath;   // empty: inherit
  std::string stdoutPath;  // empty: inherit
  bool appendStdout = false;
  std::string stderrPath;  // empty: inherit
};

// argv[0] is a host path or a name looked up in PATH. Returns the exit status, or -1
// when the program could not be started (errno kept).
int RunAndWait(const std::vector<std::string>& argv, const Redirect& redirect = {},
               const std::string& workingDir = {});

// A program reading from a pipe that the caller writes into (printer commands).
struct PipeChild {
  int fd = -1;   // write end
  int pid = -1;
};
// Starts argv with its standard input on a new pipe. 0, or the errno of the failure.
int StartWithInputPipe(const std::vector<std::string>& argv, PipeChild* child);
// Closes the pipe and waits for the program; its exit status, -1 when none ran.
int FinishInputPipe(PipeChild* child);

// Splits a command text into words at blanks and tabs; double quotes group words
// with blanks in them. No other character means anything.
std::vector<std::string> SplitWords(const std::string& command);

// The full path of a program found through PATH, or empty.
std::string FindInPath(const std::string& name);

}  // namespace proc
