// The command interpreter: batch files run line by line, built-in commands (ECHO, REM,
// CD, drive changes, EXIT), and programs found through the drive map. Programs whose
// names end in ".exe" or ".com" are DOS-aware and get their arguments as written; other
// host programs get DOS path arguments translated to host paths. Nothing is ever
// handed to a shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cmdi {

struct Found {
  std::string hostPath;
  bool dosAware = false;  // ".exe" / ".com": the project's own programs
  bool batch = false;     // ".bat"
};

// Looks a program up: a name with a directory or drive is taken as that path; a bare
// name is searched in `programDir`, the current directory, then the PATH entries (DOS
// paths separated by ";", or host paths separated by ":"). Without an extension
// ".com", ".exe" and ".bat" are tried after the name itself. Case-insensitive.
bool FindProgram(std::string_view name, const std::string& programDir, Found* out);

// Arguments for a host program: those that look like DOS paths (a backslash, or a
// drive letter and colon in front) become host paths; the others stay as written.
std::vector<std::string> HostArguments(const std::vector<std::string>& args);

class Interpreter {
 public:
  explicit Interpreter(std::string programDir) : programDir_(std::move(programDir)) {}
  // Runs one line; returns the exit status of what it ran (0 for built-ins). A batch
  // line is echoed while echo is on; the line given after /C never is.
  enum class LineSource { kBatch, kCommandLine };
  int RunLine(std::string_view line, LineSource source = LineSource::kBatch);
  // Runs a batch file (a host path) line by line.
  int RunBatch(const std::string& hostPath);
  bool ExitRequested() const { return exit_; }

 private:
  std::string programDir_;
  bool echo_ = true;
  bool exit_ = false;
  int depth_ = 0;
};

}  // namespace cmdi
