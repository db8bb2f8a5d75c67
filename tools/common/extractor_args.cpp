/*
 * Turns an extractor's command line into flags, member names and a target directory. Parsing runs
 * in two steps: the first splits option letters from the remaining words, and the second sorts
 * those words into names, list files and a trailing target. The first word is taken as the archive
 * and skipped by the second step. Bad input is reported to the caller by a return value.
 */
#include "common/extractor_args.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "common/dos_args.h"
#include "common/member_names.h"
#include "common/response_file.h"

namespace common {

namespace {

bool IsDir(const std::string& host) {
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool ParseExtractorOptions(int argc, char** argv, ExtractorOptions* o, char* badOption) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An empty word or a lone "-" counts as an argument, and options may stand between arguments.
    if (a.size() <= 1 || a[0] != '-') {
      o->args.push_back(a);
      continue;
    }
    for (size_t k = 1; k < a.size(); ++k) {
      char c = a[k];
      if (c == 'J') {  // the letters after J name attributes
        size_t j = k + 1;
        bool any = false;
        // Here h and s are attribute letters, so "-Js" sets no password.
        while (j < a.size() && std::string("hsrHSR").find(a[j]) != std::string::npos) {
          if (a[j] == 'r' || a[j] == 'R') o->maskReadOnly = true;
          any = true, ++j;
        }
        // A bare "-J" masks read-only, while "-Jh" names another attribute and leaves the flag
        // alone.
        if (!any) o->maskReadOnly = true;
        // The loop's ++k then lands on the first letter not taken: in "-Jrv", j stops at 3, k
        // becomes 2, and v is read next as the list option.
        k = j - 1;
      } else if (c == 'h' || c == 'H') {
        o->ownNames = true;
      } else if (c == 's' || c == 'S') {
        o->hasPassword = true;
        o->password = a.substr(k + 1);
        // The password swallows the rest of the word, so "-osv" sets overwrite and the password
        // "v", not list.
        break;
      } else if (c == 'v' || c == 'V') {
        o->list = true;
      } else if (c == 't' || c == 'T') {
        o->test = true;
      } else if (c == 'o' || c == 'O') {
        o->overwrite = true;
      } else if (c == 'd' || c == 'D') {
        o->keepPaths = true;
      } else if (c == 'b' || c == 'B' || c == 'm' || c == 'M') {
        // -vb (brief) and -m (more) change nothing here
      } else {
        *badOption = c;
        return false;
      }
    }
  }
  return true;
}

std::string ExtractorPassword(const ExtractorOptions& o) {
  // A bare "-s" gives an empty password and still keeps the variable from being consulted.
  if (o.hasPassword) return o.password;
  const char* p = std::getenv(kPasswordVariable);
  return p ? p : "";
}

int ParseExtractorTargets(const char* program, const std::vector<std::string>& args, ExtractorTargets* out) {
  size_t end = args.size();
  // With one argument there is only the archive, which is never tried as a target.
  if (end > 1) {
    const std::string& last = args[end - 1];
    char lc = last.back();
    std::string h;
    bool isTarget = lc == '\\' || lc == '/' || lc == ':';
    if (!isTarget && last[0] != '@' && ArgToHostPath(last, &h) == 0 && IsDir(h)) isTarget = true;
    if (isTarget) {
      // Converted again because a trailing separator decides the case above without filling h;
      // such a word must name an existing directory.
      if (ArgToHostPath(last, &h) != 0 || !IsDir(h)) {
        std::fprintf(stderr, "%s: target directory not found: %s\n", program, PrintableName(last).c_str());
        return 4;
      }
      out->targetHost = h;
      --end;
    }
  }
  for (size_t i = 1; i < end; ++i) {
    if (!IsResponseArg(args[i], '@')) {
      out->names.push_back(args[i]);
      continue;
    }
    const std::string list = args[i].substr(1);
    std::string rh;
    ResponseFile rf;
    if (ArgToHostPath(list, &rh) != 0 || ReadResponseFile(rh, &rf) != 0) {
      std::fprintf(stderr, "%s: cannot read list file %s\n", program, PrintableName(list).c_str());
      return 4;
    }
    for (const std::string& p : rf.problems)
      std::fprintf(stderr, "%s: %s: %s\n", program, PrintableName(list).c_str(), PrintableName(p).c_str());
    out->names.insert(out->names.end(), rf.names.begin(), rf.names.end());
  }
  return 0;
}

}  // namespace common
