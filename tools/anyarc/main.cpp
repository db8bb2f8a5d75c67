// The reader of the other archive kinds (tar and its compressed forms, 7z, rar, cab,
// iso, cpio, .deb, .rpm). Takes the extractor's command lines of the ZIP programs:
// "-v" lists in the same columns, "-t" tests, otherwise the named members (or all) are
// extracted into the target directory; "-o" replaces existing files. "a" and "d" add
// to and delete from the kinds libarchive writes (any_write_main.h).
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "any_archive.h"
#include "any_listing.h"
#include "any_write_main.h"
#include "common/dos_args.h"
#include "common/extractor_args.h"
#include "common/extract_policy.h"
#include "common/member_names.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: anyarc [-v|-t] [-o] [-d] [-s<password>] archive [names | @list] [target\\]\n"
               "  -v  list the members     -t  test the members\n"
               "  -o  overwrite existing files     -d  recreate the stored directories\n"
               "  -h  extract under the members' own names (not the listing's short ones)\n"
               "       anyarc a|d archive names | @list   (anyarc a alone tells more)\n"
               "Reads tar (also .gz, .bz2, .xz, .zst, .lz4), 7z, rar, cab, iso, cpio, .deb and .rpm\n"
               "archives; writes tar (plain, .gz, .bz2, .xz, .zst), 7z, zip and cpio.\n");
}

std::string Shown(const std::string& s) { return common::PrintableName(s); }

// One extraction or test run over a read archive.
struct Run {
  const common::ExtractorOptions& opt;
  const std::string& archiveArg;
  const std::string& archiveHost;
  const std::string& password;
  const anyarc::Contents& contents;
  const anyarc::Names& names;
  std::string targetHost;
  std::vector<std::string> requested;
  std::vector<std::string> outName;      // where each member lands: its listing name
  std::unordered_set<std::string> taken;  // own names given in this run (-h)
  int problems = 0;
};

// The members asked for (all files without names), as indexes into contents.members,
// ascending; a name that matches nothing is reported.
std::vector<size_t> WantedMembers(Run& run) {
  if (run.requested.empty()) return run.names.files;
  std::vector<bool> taken(run.contents.members.size(), false);
  for (const std::string& r : run.requested) {
    int k = common::FindMemberByListingName(run.names.fullNames, run.names.listingNames, r);
    if (k < 0) {
      std::fprintf(stderr, "anyarc: no member %s in %s\n", Shown(r).c_str(), Shown(run.archiveArg).c_str());
      ++run.problems;
      continue;
    }
    taken[run.names.files[static_cast<size_t>(k)]] = true;
  }
  std::vector<size_t> wanted;
  for (size_t i = 0; i < taken.size(); ++i)
    if (taken[i]) wanted.push_back(i);
  return wanted;
}

// -d without names: the stored directories are made too.
void MakeStoredDirectories(Run& run) {
  for (const anyarc::Member& m : run.contents.members) {
    if (!m.directory) continue;
    common::SafeMemberPath dir = common::SanitizeMemberName(m.name, true);
    if (!dir.rel.empty() && !common::MakeDirsUnder(run.targetHost, dir.rel)) {
      std::fprintf(stderr, "anyarc: cannot make the directory %s\n", Shown(m.name).c_str());
      ++run.problems;
    }
  }
}

// The name member i lands under: its listing name, its own name (-h) or with -d its
// stored path made safe; a changed name is reported.
std::string LandingName(Run& run, size_t i) {
  const anyarc::Member& m = run.contents.members[i];
  std::string rel = run.outName[i];
  if (run.opt.ownNames && !run.opt.keepPaths) {
    std::string why;
    rel = common::OwnExtractName(m.name, run.outName[i], &run.taken, &why);
    if (!why.empty())
      std::fprintf(stderr, "anyarc: %s extracted as %s (%s)\n", Shown(m.name).c_str(), Shown(rel).c_str(), why.c_str());
  } else if (run.opt.keepPaths) {
    common::SafeMemberPath safe = common::SanitizeMemberName(m.name);
    if (safe.fixes) std::fprintf(stderr, "anyarc: warning: %s\n", common::SanitizeWarning(m.name, safe).c_str());
    rel = safe.rel;
  }
  return rel;
}

// Tests or extracts member i, whose bytes `read` hands to a sink.
template <class Read>
void TakeMember(Run& run, size_t i, const Read& read) {
  const anyarc::Member& m = run.contents.members[i];
  const bool canDecrypt = anyarc::CanDecrypt(run.contents.format);
  const bool decrypts = m.encrypted && canDecrypt && !run.password.empty();
  if ((m.encrypted && !decrypts) || !m.regular) {
    std::fprintf(stderr, "anyarc: %s: %s, skipped\n", Shown(m.name).c_str(),
                 !m.encrypted ? "not a plain file (link or device)"
                 : canDecrypt ? "encrypted, give the password with -s<password>"
                              : "encrypted, and this archive kind cannot be decrypted here");
    ++run.problems;
    return;
  }
  if (run.opt.test) {
    std::string e = read([](const uint8_t*, size_t) { return true; });
    std::printf("  Testing: %s  %s\r\n", Shown(run.outName[i]).c_str(), e.empty() ? "OK" : "FAILED");
    if (!e.empty()) std::fprintf(stderr, "anyarc: %s: %s\n", Shown(m.name).c_str(), Shown(e).c_str()), ++run.problems;
    return;
  }
  const std::string rel = LandingName(run, i);
  common::Refusal refusal = common::Refusal::kNone;
  std::string e = common::WriteMember(
      run.targetHost, rel, run.opt.overwrite, m.mtime, false,
      [&](const common::Sink& sink) { return read(sink); }, &refusal);
  if (!e.empty()) {
    if (refusal == common::Refusal::kExists)
      std::fprintf(stderr, "anyarc: %s exists, not overwritten (use -o)\n", Shown(rel).c_str());
    else if (m.encrypted)
      std::fprintf(stderr, "anyarc: %s: wrong password or damaged data (%s)\n", Shown(m.name).c_str(), Shown(e).c_str());
    else
      std::fprintf(stderr, "anyarc: %s: %s\n", Shown(rel).c_str(), Shown(e).c_str());
    ++run.problems;
    return;
  }
  std::printf("  Extracting: %s\r\n", Shown(rel).c_str());
}

// Extracts or tests what the command line asks for. Returns the exit code.
int ExtractOrTest(Run& run) {
  common::ExtractorTargets targets;
  if (int rc = common::ParseExtractorTargets("anyarc", run.opt.args, &targets); rc != 0) return rc;
  run.requested = targets.names;
  run.targetHost = targets.targetHost;
  const std::vector<size_t> wanted = WantedMembers(run);
  run.outName.assign(run.contents.members.size(), std::string());
  for (size_t k = 0; k < run.names.files.size(); ++k) run.outName[run.names.files[k]] = run.names.listingNames[k];
  if (!run.opt.test) common::RemoveStaleTemporariesOf(run.targetHost, "arcout");
  if (run.opt.keepPaths && !run.opt.test && run.requested.empty()) MakeStoredDirectories(run);
  const std::string error = anyarc::VisitMembers(
      run.archiveHost, wanted, [&run](size_t i, const auto& read) { TakeMember(run, i, read); });
  if (!error.empty()) {
    std::fprintf(stderr, "anyarc: %s: %s\n", Shown(run.archiveArg).c_str(), Shown(error).c_str());
    ++run.problems;
  }
  if (run.opt.test) std::printf(run.problems ? "Errors found.\r\n" : "No errors.\r\n");
  return run.problems ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  common::InitDosArgs();
  // libarchive turns names kept as UTF-16 (7z) into the locale's characters: with the
  // C locale a name outside ASCII would come out empty; UTF-8 keeps every name.
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "");
  if (argc >= 2 && (std::string(argv[1]) == "a" || std::string(argv[1]) == "d" || std::string(argv[1]) == "A" ||
                    std::string(argv[1]) == "D"))
    return anyarc::WriteMain(argc, argv);
  common::ExtractorOptions opt;
  char bad = 0;
  if (!common::ParseExtractorOptions(argc, argv, &opt, &bad)) {
    std::fprintf(stderr, "anyarc: unknown option -%c\n", bad);
    Usage();
    return 2;
  }
  // -J's attribute masks change nothing: these formats carry no DOS attributes.
  const std::string password = common::ExtractorPassword(opt);
  anyarc::SetPassphrase(password);
  if (opt.args.empty()) {
    Usage();
    return 2;
  }
  const std::string& archiveArg = opt.args[0];
  std::string archiveHost;
  struct stat ast;
  if (common::ArgToHostPath(archiveArg, &archiveHost) != 0 || ::stat(archiveHost.c_str(), &ast) != 0 ||
      !S_ISREG(ast.st_mode)) {
    std::fprintf(stderr, "anyarc: archive not found: %s\n", Shown(archiveArg).c_str());
    return 3;
  }
  anyarc::Contents contents;
  // A listing holds no member: a large archive's would not fit in little memory.
  const std::string error =
      opt.list ? anyarc::StreamListing(archiveHost, archiveArg,
                                       [](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); })
               : anyarc::ReadContents(archiveHost, &contents);
  if (!error.empty()) {
    std::fprintf(stderr, "anyarc: %s: %s\n", Shown(archiveArg).c_str(), Shown(error).c_str());
    if (opt.list) std::printf("%s: %s\r\n", Shown(archiveArg).c_str(), Shown(error).c_str());
    return 3;
  }
  if (opt.list) return 0;
  const anyarc::Names names = anyarc::ListingNames(contents);
  Run run{opt, archiveArg, archiveHost, password, contents, names};
  return ExtractOrTest(run);
}
