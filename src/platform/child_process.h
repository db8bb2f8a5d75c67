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

}  // namespace proc
