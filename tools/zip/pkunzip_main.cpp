// The ZIP extractor: "-v" lists, "-t" tests, otherwise extracts the named members (or
// all) into the target directory. Never asks anything: an existing file is kept unless
// "-o" is given.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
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

// Looks at the name itself, so a symlink counts even when its target is missing.
bool Exists(const std::string& host) {
  struct stat st;
  return ::lstat(host.c_str(), &st) == 0;
}

}  // namespace

// Exit status 2 means bad usage, 3 an archive that is missing or cannot be read, 1 that some
// member or name failed, 0 that all went well. A failure in the target arguments returns the
// parser's own code.
int main(int argc, char** argv) {
  tools::ExtractorOptions opt;
  char bad = 0;
  if (!tools::ParseExtractorOptions(argc, argv, &opt, &bad)) {
    std::fprintf(stderr, "pkunzip: unknown option -%c\n", bad);
    Usage();
    return 2;
  }
  const bool list = opt.list, test = opt.test, overwrite = opt.overwrite, keepPaths = opt.keepPaths,
             maskReadOnly = opt.maskReadOnly, ownNames = opt.ownNames;
  // DecodeMember and ExtractToFile take no password argument, so it has to be set before the first
  // member is decoded.
  if (opt.hasPassword) zipfmt::SetPassword(opt.password);
  const std::vector<std::string>& args = opt.args;
  if (args.empty()) {
    Usage();
    return 2;
  }
  std::string archiveHost;
  std::string archiveArg = args[0];
  if (tools::ArgToHostPath(archiveArg, &archiveHost) != 0 || !Exists(archiveHost)) {
    std::string withExt = archiveArg + ".zip";
    std::string h2;
    // ".zip" is tried only when the argument as given finds nothing and holds no dot: "games" can
    // become "games.zip", while "games.v1" is reported as not found.
    if (archiveArg.find('.') == std::string::npos && tools::ArgToHostPath(withExt, &h2) == 0 && Exists(h2)) {
      archiveHost = h2;
    } else {
      std::fprintf(stderr, "pkunzip: archive not found: %s\n", tools::PrintableName(archiveArg).c_str());
      return 3;
    }
  }
  zipfmt::Archive archive;
  std::string error;
  // Listing ends the program before the remaining arguments are parsed, so names or a target given
  // with -v have no effect.
  if (list) {
    auto out = [](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); };
    if (zipfmt::StreamListing(archiveHost, archiveArg, out, &error) != 0) {
      std::fprintf(stderr, "pkunzip: %s: %s\n", tools::PrintableName(archiveArg).c_str(), tools::PrintableName(error).c_str());
      // Repeated on stdout, so whoever captures only the listing also sees why it failed.
      std::printf("%s: %s\r\n", tools::PrintableName(archiveArg).c_str(), tools::PrintableName(error).c_str());
      return 3;
    }
    // _exit does not flush stdio buffers, so without this the end of the listing could be lost.
    std::fflush(stdout);
    _exit(0);
  }

  // Remaining arguments: member names and response files, and a target directory last.
  tools::ExtractorTargets targets;
  if (int rc = tools::ParseExtractorTargets("pkunzip", args, &targets); rc != 0) return rc;
  const std::vector<std::string>& names = targets.names;
  const std::string& targetHost = targets.targetHost;
  int problems = 0;
  // A stored directory, empty ones too, comes back with its path.
  auto makeDir = [&](const zipfmt::Entry& e) {
    tools::SafeMemberPath dir = tools::SanitizeMemberName(e.name, true);
    // Nothing may be left once the unsafe parts are gone, as with "../"; there is then no
    // directory to make.
    if (dir.rel.empty()) return;
    if (!extract::MakeDirsUnder(targetHost, dir.rel)) {
      std::fprintf(stderr, "pkunzip: cannot make the directory %s\n", tools::PrintableName(e.name).c_str());
      ++problems;
    } else {
      std::printf("  Creating: %s\r\n", tools::PrintableName(e.name).c_str());
    }
  };
  // Captured by reference in `one`, so both branches below must open it before their first call.
  int fd = -1;
  std::unordered_set<std::string> taken;  // own names given in this run (-h)
  // Tests or extracts one member. outName is the stored name with -d and the listing name
  // otherwise. A failure is counted in `problems` and the run goes on with the next member.
  auto one = [&](const zipfmt::Entry& e, const std::string& outName) {
    if (test) {
      if (zipfmt::DecodeMember(fd, e, [](const uint8_t*, size_t) { return true; }, &error) != 0) {
        std::fprintf(stderr, "pkunzip: %s\n", tools::PrintableName(error).c_str());
        std::printf("  Testing: %s  FAILED\r\n", tools::PrintableName(outName).c_str());
        ++problems;
      } else {
        std::printf("  Testing: %s  OK\r\n", tools::PrintableName(outName).c_str());
      }
      return;
    }
    // Without -d the listing name, which is safe (with -h the member's own name);
    // with it the stored path made safe.
    std::string rel = outName;
    // -d takes precedence over -h. `taken` lives across calls so that names already given in this
    // run are known, and a filled `why` means the user must be told of a changed name.
    if (ownNames && !keepPaths) {
      std::string why;
      rel = tools::OwnExtractName(e.name, outName, &taken, &why);
      if (!why.empty())
        std::fprintf(stderr, "pkunzip: %s extracted as %s (%s)\n", tools::PrintableName(e.name).c_str(),
                     tools::PrintableName(rel).c_str(), why.c_str());
    } else if (keepPaths) {
      // The stored path is cleaned here, not by the caller: "../evil1.txt" becomes "evil1.txt"
      // with a warning, and "ok/good.txt" passes unchanged and silent.
      tools::SafeMemberPath safe = tools::SanitizeMemberName(outName);
      if (safe.fixes)
        std::fprintf(stderr, "pkunzip: warning: %s\n", tools::SanitizeWarning(outName, safe).c_str());
      rel = safe.rel;
    }
    // Bit 0 of the DOS attributes is read-only: 0x21 & 1 gives 1, so the file loses write
    // permission unless -J asked to mask that.
    bool readOnly = !maskReadOnly && (e.DosAttributes() & 1);
    extract::Refusal refusal = extract::Refusal::kNone;
    if (zipfmt::ExtractToFile(fd, e, targetHost, rel, overwrite, readOnly, &error, &refusal) != 0) {
      // An existing file gets its own message with the hint to -o, but it counts as a problem like
      // any other failure, so the exit status becomes 1.
      if (refusal == extract::Refusal::kExists)
        std::fprintf(stderr, "pkunzip: %s exists, not overwritten (use -o)\n", tools::PrintableName(rel).c_str());
      else
        std::fprintf(stderr, "pkunzip: %s\n", tools::PrintableName(error).c_str());
      ++problems;
      return;
    }
    std::printf("  Extracting: %s\r\n", tools::PrintableName(rel).c_str());
  };
  if (names.empty()) {
    // Every member: the records are read twice (first every name, which the listing
    // names depend on; then each member in turn), never held, so memory does not grow
    // with the member count beyond the names.
    fd = ::open(archiveHost.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      // The archive is read here only to get a more exact message than "cannot open".
      if (zipfmt::ReadArchive(archiveHost, &archive, &error) != 0)
        std::fprintf(stderr, "pkunzip: %s: %s\n", tools::PrintableName(archiveArg).c_str(), tools::PrintableName(error).c_str());
      else
        std::fprintf(stderr, "pkunzip: cannot open %s\n", tools::PrintableName(archiveArg).c_str());
      return 3;
    }
    // Next must be called for the same file members, in the same order, as Scan was; that is why
    // directories return early in both passes.
    tools::ListingNamer namer;
    bool started = false;
    // Clears leftover temporary files once, just before the first member is handled. An archive
    // that fails in the first pass therefore never gets this far, and a test run leaves the target
    // alone.
    auto start = [&] {
      if (!started && !test) extract::RemoveStaleTemporariesOf(targetHost, "arcout");
      started = true;
    };
    int rc = zipfmt::VisitArchive(archiveHost, 2, [&](int pass, const zipfmt::Entry& e) {
      if (e.IsDirectory()) {
        // Done in the first pass, so the directories stand before any file is written, and each is
        // announced once.
        if (pass == 0 && keepPaths && !test) makeDir(e);
        return;
      }
      if (pass == 0) {
        if (!keepPaths) namer.Scan(e.name);
        return;
      }
      start();
      one(e, keepPaths ? e.name : namer.Next(e.name));
    }, &archive, &error);
    // A failure in the second pass can come after some members were already extracted; those stay.
    if (rc != 0) {
      std::fprintf(stderr, "pkunzip: %s: %s\n", tools::PrintableName(archiveArg).c_str(), tools::PrintableName(error).c_str());
      return 3;
    }
    // For an archive without file members, where the second pass never called it; otherwise it
    // does nothing more.
    start();
  } else {
    std::vector<zipfmt::Lookup> found;
    // `found` runs parallel to `names`, and its entry numbers index the `archive` filled by this
    // same call.
    if (zipfmt::ReadArchiveFor(archiveHost, names, &archive, &found, &error) != 0) {
      std::fprintf(stderr, "pkunzip: %s: %s\n", tools::PrintableName(archiveArg).c_str(), tools::PrintableName(error).c_str());
      return 3;
    }
    std::vector<std::pair<size_t, std::string>> jobs;  // entry index, relative output name
    for (size_t w = 0; w < names.size(); ++w) {
      // A negative entry means no member has that name. It is counted, and the other names are
      // still handled.
      if (found[w].entry < 0) {
        std::fprintf(stderr, "pkunzip: no member %s in %s\n", tools::PrintableName(names[w]).c_str(), tools::PrintableName(archiveArg).c_str());
        ++problems;
        continue;
      }
      size_t idx = static_cast<size_t>(found[w].entry);
      jobs.push_back({idx, keepPaths ? archive.entries[idx].name : found[w].listingName});
    }
    fd = ::open(archiveHost.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      std::fprintf(stderr, "pkunzip: cannot open %s\n", tools::PrintableName(archiveArg).c_str());
      return 3;
    }
    if (!test) extract::RemoveStaleTemporariesOf(targetHost, "arcout");
    for (const auto& [idx, outName] : jobs) one(archive.entries[idx], outName);
  }
  ::close(fd);
  // Names that matched nothing count as well, so "Errors found." can appear although every member
  // tested was OK.
  if (test) std::printf(problems ? "Errors found.\r\n" : "No errors.\r\n");
  // Nothing is left to clean up but memory: skip freeing tens of thousands of names.
  std::fflush(stdout);
  _exit(problems ? 1 : 0);
}
