// arce.com: the extract-only companion of arc.exe.
//   arce archive [name ...] [target\] [/R] [/Q] [/T]
// /T tests and lists every member; /R replaces existing files (never asked); /Q quiet.
// An argument ending in "\" or ":" (or naming an existing directory) is the target.
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "arc/arc_tool.h"
#include "common/dos_args.h"

namespace {

using namespace arc;

int errors = 0;

// Member lines: the name from column 15 up to the "-" that follows it.
void TestLineOut(const std::string& name, const std::string& problem) {
  std::printf("              %s - %s\r\n", name.c_str(), problem.empty() ? "OK" : problem.c_str());
  if (!problem.empty()) ++errors;
}

bool IsTarget(const std::string& arg) {
  if (!arg.empty() && (arg.back() == '\\' || arg.back() == ':' || arg.back() == '/')) return true;
  std::string host;
  struct stat st;
  return common::ArgToHostPath(arg, &host) == 0 && ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
  ToolContext ctx;
  ctx.program = "arce";
  ctx.dashFreeNames = true;  // the test listing's name column ends at the first "-"
  bool test = false, replace = false;
  std::vector<std::string> plain;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // "/RQ" is options; "/tmp/x.arc" (a host path) is not
    bool options = a.size() >= 2 && a[0] == '/' &&
                   a.find_first_not_of("/TRQtrq") == std::string::npos;
    if (options) {
      for (size_t k = 1; k < a.size(); ++k) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(a[k])));
        if (c == 'T') test = true;
        else if (c == 'R') replace = true;
        else if (c == 'Q') ctx.quiet = true;
      }
    } else {
      plain.push_back(a);
    }
  }
  if (plain.empty()) {
    std::fprintf(stderr, "usage: arce archive [name ...] [target\\] [/R] [/Q] [/T]\n");
    return 2;
  }
  std::string host;
  if (!ArchiveHostPath(ctx, plain[0], ".arc", &host)) return 1;
  Archive archive;
  if (!LoadArchive(ctx, host, &archive)) return 1;
  std::vector<std::string> names;
  std::string targetDir;
  for (size_t i = 1; i < plain.size(); ++i) {
    if (i == plain.size() - 1 && i > 0 && IsTarget(plain[i]) && !test) {
      if (common::ArgToHostPath(plain[i], &targetDir) != 0) {
        Fail(ctx, "path not found: " + plain[i]);
        return 1;
      }
      continue;
    }
    names.push_back(plain[i]);
  }
  if (test) {
    std::printf("Testing: %s\r\n", plain[0].c_str());
    int rc = TestMembers(ctx, archive, names, TestLineOut);
    std::printf("==============\r\n%d error%s\r\n", errors, errors == 1 ? "" : "s");
    if (names.empty()) std::fputs(FullNameLines(archive, ListingNames(archive, ctx.dashFreeNames)).c_str(), stdout);
    return rc;
  }
  return ExtractMembers(ctx, archive, names, targetDir, replace, false);
}
