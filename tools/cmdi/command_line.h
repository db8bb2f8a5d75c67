// One command line of a batch file, split into words and redirections. The contract
// with the code that builds command lines:
//   - words are separated by blanks or tabs; a double-quoted stretch belongs to its word
//     and loses its quotes, so a name with blanks is written in quotes;
//   - outside quotes only ">", ">>" and "<" act (each followed, glued or after blanks,
//     by a file name; "NUL" is the null device), and "|" is refused: the line does not
//     run at all;
//   - every other character ($, backquote, ;, &, %, ' ...) is ordinary text: nothing is
//     expanded and nothing is handed to a shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cmdi {

struct CommandLine {
  std::vector<std::string> words;  // program first
  std::string stdinFile, stdoutFile;  // as written; empty: inherited
  bool appendStdout = false;
  bool silent = false;                // a leading "@"
  std::string error;                  // not empty: the line must not run
};

CommandLine ParseCommandLine(std::string_view line);

// True for the names of the null device ("NUL", "nul:", "\\dev\\nul" ...).
bool IsNulDevice(std::string_view name);

}  // namespace cmdi
