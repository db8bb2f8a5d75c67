// The ZIP extractor: "-v" lists, "-t" tests, otherwise extracts the named members (or
// all) into the target directory. Never asks anything: an existing file is kept unless
// "-o" is given.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/dos_args.h"
#include "common/extractor_args.h"
#include "common/extract_policy.h"
#include "common/member_names.h"
#include "zip_archive.h"
#include "zip_crypt.h"
#include "zip_extract.h"
#include "zip_members.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: pkunzip [-v|-t] [-o] [-d] [-J[hsr]] [-s<password>] archive[.zip] [names | @list] [target\\]\n"
               "  -v  list the members     -t  test the members\n"
               "  -o  overwrite existing files     -d  recreate the stored directories\n"
               "  -J  keep hidden, system and read-only members writable (h, s, r)\n"
               "  -h  extract under the members' own names (not the listing's short ones)\n"
               "  -s  the password of encrypted members (else the variable %s)\n",
               zipfmt::kPasswordVariable);
}

bool Exists(const std::string& host) {
  struct stat st;
  return ::lstat(host.c_str(), &st) == 0;
}

std::string Shown(const std::string& s) { return common::PrintableName(s); }

// One extraction or test run: the options, where the members go and how it went.
struct Run {
  const common::ExtractorOptions& opt;
  const std::string& archiveArg;
  const std::string& archiveHost;
  std::string targetHost;
  int fd = -1;                            // the archive, open for the members' data
  std::unordered_set<std::string> taken;  // own names given in this run (-h)
  std::string error;
  int problems = 0;
};

// The archive's host path: the name as given, or with ".zip" added to a name without
// an extension. False after the message when there is none.
bool FindArchive(const std::string& archiveArg, std::string* archiveHost) {
  if (common::ArgToHostPath(archiveArg, archiveHost) == 0 && Exists(*archiveHost)) return true;
  std::string withExt = archiveArg + ".zip";
  std::string h2;
  if (archiveArg.find('.') == std::string::npos && common::ArgToHostPath(withExt, &h2) == 0 && Exists(h2)) {
    *archiveHost = h2;
    return true;
  }
  std::fprintf(stderr, "pkunzip: archive not found: %s\n", Shown(archiveArg).c_str());
  return false;
}

// -v: the listing, streamed. Returns 3 after a message; ends the program when done.
int ListArchive(const std::string& archiveHost, const std::string& archiveArg) {
  std::string error;
  auto out = [](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); };
  if (zipfmt::StreamListing(archiveHost, archiveArg, out, &error) != 0) {
    std::fprintf(stderr, "pkunzip: %s: %s\n", Shown(archiveArg).c_str(), Shown(error).c_str());
    std::printf("%s: %s\r\n", Shown(archiveArg).c_str(), Shown(error).c_str());
    return 3;
  }
  std::fflush(stdout);
  _exit(0);
}

// A stored directory, empty ones too, comes back with its path.
void MakeStoredDirectory(Run& run, const zipfmt::Entry& e) {
  common::SafeMemberPath dir = common::SanitizeMemberName(e.name, true);
  if (dir.rel.empty()) return;
  if (!common::MakeDirsUnder(run.targetHost, dir.rel)) {
    std::fprintf(stderr, "pkunzip: cannot make the directory %s\n", Shown(e.name).c_str());
    ++run.problems;
  } else {
    std::printf("  Creating: %s\r\n", Shown(e.name).c_str());
  }
}

void TestMember(Run& run, const zipfmt::Entry& e, const std::string& outName) {
  if (zipfmt::DecodeMember(run.fd, e, [](const uint8_t*, size_t) { return true; }, &run.error) != 0) {
    std::fprintf(stderr, "pkunzip: %s\n", Shown(run.error).c_str());
    std::printf("  Testing: %s  FAILED\r\n", Shown(outName).c_str());
    ++run.problems;
  } else {
    std::printf("  Testing: %s  OK\r\n", Shown(outName).c_str());
  }
}

// Without -d the listing name, which is safe (with -h the member's own name); with it
// the stored path made safe. A changed name is reported.
std::string LandingName(Run& run, const zipfmt::Entry& e, const std::string& outName) {
  std::string rel = outName;
  if (run.opt.ownNames && !run.opt.keepPaths) {
    std::string why;
    rel = common::OwnExtractName(e.name, outName, &run.taken, &why);
    if (!why.empty())
      std::fprintf(stderr, "pkunzip: %s extracted as %s (%s)\n", Shown(e.name).c_str(), Shown(rel).c_str(),
                   why.c_str());
  } else if (run.opt.keepPaths) {
    common::SafeMemberPath safe = common::SanitizeMemberName(outName);
    if (safe.fixes) std::fprintf(stderr, "pkunzip: warning: %s\n", common::SanitizeWarning(outName, safe).c_str());
    rel = safe.rel;
  }
  return rel;
}

// Tests or extracts one member under the name it is shown by.
void TakeMember(Run& run, const zipfmt::Entry& e, const std::string& outName) {
  if (run.opt.test) {
    TestMember(run, e, outName);
    return;
  }
  const std::string rel = LandingName(run, e, outName);
  const bool readOnly = !run.opt.maskReadOnly && (e.DosAttributes() & 1);
  common::Refusal refusal = common::Refusal::kNone;
  if (zipfmt::ExtractToFile(run.fd, e, run.targetHost, rel, run.opt.overwrite, readOnly, &run.error, &refusal) != 0) {
    if (refusal == common::Refusal::kExists)
      std::fprintf(stderr, "pkunzip: %s exists, not overwritten (use -o)\n", Shown(rel).c_str());
    else
      std::fprintf(stderr, "pkunzip: %s\n", Shown(run.error).c_str());
    ++run.problems;
    return;
  }
  std::printf("  Extracting: %s\r\n", Shown(rel).c_str());
}

// Every member: the records are read twice (first every name, which the listing names
// depend on; then each member in turn), never held, so memory does not grow with the
// member count beyond the names. Returns 0, or 3 after a message.
int TakeAll(Run& run) {
  zipfmt::Archive archive;
  run.fd = ::open(run.archiveHost.c_str(), O_RDONLY | O_CLOEXEC);
  if (run.fd < 0) {
    if (zipfmt::ReadArchive(run.archiveHost, &archive, &run.error) != 0)
      std::fprintf(stderr, "pkunzip: %s: %s\n", Shown(run.archiveArg).c_str(), Shown(run.error).c_str());
    else
      std::fprintf(stderr, "pkunzip: cannot open %s\n", Shown(run.archiveArg).c_str());
    return 3;
  }
  const bool keepPaths = run.opt.keepPaths, test = run.opt.test;
  common::ListingNamer namer;
  bool started = false;
  auto start = [&run, &started, test] {
    if (!started && !test) common::RemoveStaleTemporariesOf(run.targetHost, "arcout");
    started = true;
  };
  int rc = zipfmt::VisitArchive(run.archiveHost, 2, [&](int pass, const zipfmt::Entry& e) {
    if (e.IsDirectory()) {
      if (pass == 0 && keepPaths && !test) MakeStoredDirectory(run, e);
      return;
    }
    if (pass == 0) {
      if (!keepPaths) namer.Scan(e.name);
      return;
    }
    start();
    TakeMember(run, e, keepPaths ? e.name : namer.Next(e.name));
  }, &archive, &run.error);
  if (rc != 0) {
    std::fprintf(stderr, "pkunzip: %s: %s\n", Shown(run.archiveArg).c_str(), Shown(run.error).c_str());
    return 3;
  }
  start();
  return 0;
}

// The members `names` asks for (a name that matches nothing is reported). Returns 0,
// or 3 after a message.
int TakeNamed(Run& run, const std::vector<std::string>& names) {
  zipfmt::Archive archive;
  std::vector<zipfmt::Lookup> found;
  if (zipfmt::ReadArchiveFor(run.archiveHost, names, &archive, &found, &run.error) != 0) {
    std::fprintf(stderr, "pkunzip: %s: %s\n", Shown(run.archiveArg).c_str(), Shown(run.error).c_str());
    return 3;
  }
  std::vector<std::pair<size_t, std::string>> jobs;  // entry index, relative output name
  for (size_t w = 0; w < names.size(); ++w) {
    if (found[w].entry < 0) {
      std::fprintf(stderr, "pkunzip: no member %s in %s\n", Shown(names[w]).c_str(), Shown(run.archiveArg).c_str());
      ++run.problems;
      continue;
    }
    size_t idx = static_cast<size_t>(found[w].entry);
    jobs.push_back({idx, run.opt.keepPaths ? archive.entries[idx].name : found[w].listingName});
  }
  run.fd = ::open(run.archiveHost.c_str(), O_RDONLY | O_CLOEXEC);
  if (run.fd < 0) {
    std::fprintf(stderr, "pkunzip: cannot open %s\n", Shown(run.archiveArg).c_str());
    return 3;
  }
  if (!run.opt.test) common::RemoveStaleTemporariesOf(run.targetHost, "arcout");
  for (const auto& [idx, outName] : jobs) TakeMember(run, archive.entries[idx], outName);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Without TZ the C library looks at the zone file again at every member's date;
  // naming its default zone file once reads it once (the same zone either way).
  if (!std::getenv("TZ")) ::setenv("TZ", ":/etc/localtime", 0);
  common::ExtractorOptions opt;
  char bad = 0;
  if (!common::ParseExtractorOptions(argc, argv, &opt, &bad)) {
    std::fprintf(stderr, "pkunzip: unknown option -%c\n", bad);
    Usage();
    return 2;
  }
  if (opt.hasPassword) zipfmt::SetPassword(opt.password);
  if (opt.args.empty()) {
    Usage();
    return 2;
  }
  const std::string archiveArg = opt.args[0];
  std::string archiveHost;
  if (!FindArchive(archiveArg, &archiveHost)) return 3;
  if (opt.list) return ListArchive(archiveHost, archiveArg);

  // Remaining arguments: member names and response files, and a target directory last.
  common::ExtractorTargets targets;
  if (int rc = common::ParseExtractorTargets("pkunzip", opt.args, &targets); rc != 0) return rc;
  Run run{opt, archiveArg, archiveHost};
  run.targetHost = targets.targetHost;
  if (int rc = targets.names.empty() ? TakeAll(run) : TakeNamed(run, targets.names); rc != 0) return rc;
  ::close(run.fd);
  if (opt.test) std::printf(run.problems ? "Errors found.\r\n" : "No errors.\r\n");
  // Nothing is left to clean up but memory: skip freeing tens of thousands of names.
  std::fflush(stdout);
  _exit(run.problems ? 1 : 0);
}
