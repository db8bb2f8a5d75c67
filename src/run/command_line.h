// Building the command line of an outside program from fixed text and file names, so
// that a name never becomes an option, a redirection or a second command.
#pragma once

#include <string>
#include <string_view>

#include "run/path_helpers.h"

namespace run {

// One word of a command line for `name`: quoted when it holds a blank or a redirection
// character, written as ".\\name" when it begins with "-" or "/" (never an option);
// false when it holds a double quote or a control character (it cannot be passed).
bool CommandWord(std::string_view name, std::string* out);

// Joins the pieces; a piece given as a name goes through CommandWord, and names and
// programs are written in their short forms (ShortPath), so that long host folder
// names never make a line too long. Done() is empty when a name cannot be passed.
class CommandLine {
 public:
  CommandLine& Text(std::string_view t) {
    line_ += t;
    return *this;
  }
  CommandLine& Name(std::string_view n) {
    std::string w;
    if (!CommandWord(ShortPath(n), &w)) ok_ = false;
    line_ += w;
    return *this;
  }
  // A program path from the settings (not quoted, as typed there).
  CommandLine& Program(std::string_view p) {
    line_ += ShortPath(p);
    return *this;
  }
  std::string Done() const { return ok_ ? line_ : std::string(); }

 private:
  std::string line_;
  bool ok_ = true;
};

}  // namespace run
