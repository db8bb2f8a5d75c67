// The command line of the extractors that take the ZIP extractor's options (pkunzip.exe,
// anyarc.exe): "-v" list, "-t" test, "-o" overwrite, "-d" stored paths, "-J[hsr]"
// attribute masks, "-s<password>",
// "-h" own names, "-b"/"-m" accepted; then the archive, member names and "@list" files,
// and a target directory last.
#pragma once

#include <string>
#include <vector>

namespace common {

// The environment variable through which the main program hands an archiver the
// password of encrypted members (never on a command line, where other users could
// read it).
constexpr const char* kPasswordVariable = "DROVER_ZIP_PASSWORD";

struct ExtractorOptions {
  bool list = false, test = false, overwrite = false, keepPaths = false, maskReadOnly = false;
  bool ownNames = false;     // "-h": flat, under the members' own names, not the listing's
  bool hasPassword = false;  // "-s<password>": the rest of the word
  std::string password;
  std::vector<std::string> args;  // what is not an option, in order (the archive first)
};

// False for an unknown option letter, which goes to *badOption.
bool ParseExtractorOptions(int argc, char** argv, ExtractorOptions* out, char* badOption);
// The password: -s's when given, else the variable's (empty when neither).
std::string ExtractorPassword(const ExtractorOptions& o);

struct ExtractorTargets {
  std::vector<std::string> names;  // from the command line and the list files, in order
  std::string targetHost = ".";
};

// args[1..]: names, list files and the target directory (the last argument when it
// ends in "\", "/" or ":" or names a directory). 0, or 4 after a message on stderr that
// starts with `program` (a missing target, an unreadable list file); a list file's
// skipped lines are reported and the rest taken.
int ParseExtractorTargets(const char* program, const std::vector<std::string>& args, ExtractorTargets* out);

}  // namespace common
