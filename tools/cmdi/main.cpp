// command.com: "/C batch-file" or "/C command line" runs it and ends; with nothing to
// run it starts the user's own shell ($SHELL, else /bin/sh) in the current directory,
// which the user leaves with EXIT.
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/dos_args.h"
#include "interpreter.h"
#include "platform/proc/child_process.h"

int main(int argc, char** argv) {
  common::InitDosArgs();
  cmdi::Interpreter interp(common::ProgramHostDir());
  int i = 1;
  while (i < argc && (::strcasecmp(argv[i], "/c") == 0 || ::strcasecmp(argv[i], "/k") == 0 ||
                      ::strcasecmp(argv[i], "/q") == 0 || ::strcasecmp(argv[i], "-c") == 0)) {
    ++i;
    if (::strcasecmp(argv[i - 1], "/c") == 0 || ::strcasecmp(argv[i - 1], "-c") == 0) break;
  }
  if (i >= argc) {
    const char* shell = std::getenv("SHELL");
    std::string sh = shell && *shell ? shell : "/bin/sh";
    int rc = proc::RunAndWait({sh});
    return rc < 0 ? 1 : rc;
  }
  std::string line;
  for (int k = i; k < argc; ++k) line += (k > i ? " " : "") + std::string(argv[k]);
  // A lone batch file is run line by line; anything else is one command line.
  if (i + 1 == argc) {
    std::string host;
    std::string a = argv[i];
    if (a.size() > 4 && ::strcasecmp(a.c_str() + a.size() - 4, ".bat") == 0 &&
        common::ArgToHostPath(a, &host) == 0 && ::access(host.c_str(), R_OK) == 0)
      return interp.RunBatch(host);
  }
  return interp.RunLine(line, cmdi::Interpreter::LineSource::kCommandLine);
}
