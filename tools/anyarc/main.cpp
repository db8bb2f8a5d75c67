// The reader of the other archive kinds (tar and its compressed forms, 7z, rar, cab,
// iso, cpio, .deb, .rpm). Takes the extractor's command lines of the ZIP programs:
// "-v" lists in the same columns, "-t" tests, otherwise the named members (or all) are
// extracted into the target directory; "-o" replaces existing files. "a" and "d" add
// to and delete from the kinds libarchive writes (any_write_main.h).
#include <sys/stat.h>
#include <unistd.h>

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

std::string Shown(const std::string& s) { return tools::PrintableName(s); }

}  // namespace

int main(int argc, char** argv) {
  tools::InitDosArgs();
  if (argc >= 2 && (std::string(argv[1]) == "a" || std::string(argv[1]) == "d" || std::string(argv[1]) == "A" ||
                    std::string(argv[1]) == "D"))
    return anyarc::WriteMain(argc, argv);
  tools::ExtractorOptions opt;
  char bad = 0;
  if (!tools::ParseExtractorOptions(argc, argv, &opt, &bad)) {
    std::fprintf(stderr, "anyarc: unknown option -%c\n", bad);
    Usage();
    return 2;
  }
  // -J's attribute masks change nothing: these formats carry no DOS attributes.
  const bool list = opt.list, test = opt.test, overwrite = opt.overwrite, keepPaths = opt.keepPaths,
             ownNames = opt.ownNames;
  const std::vector<std::string>& args = opt.args;
  const std::string password = tools::ExtractorPassword(opt);
  anyarc::SetPassphrase(password);
  if (args.empty()) {
    Usage();
    return 2;
  }
  const std::string& archiveArg = args[0];
  std::string archiveHost;
  struct stat ast;
  if (tools::ArgToHostPath(archiveArg, &archiveHost) != 0 || ::stat(archiveHost.c_str(), &ast) != 0 ||
      !S_ISREG(ast.st_mode)) {
    std::fprintf(stderr, "anyarc: archive not found: %s\n", Shown(archiveArg).c_str());
    return 3;
  }
  anyarc::Contents contents;
  std::string error = anyarc::ReadContents(archiveHost, &contents);
  if (!error.empty()) {
    std::fprintf(stderr, "anyarc: %s: %s\n", Shown(archiveArg).c_str(), Shown(error).c_str());
    if (list) std::printf("%s: %s\r\n", Shown(archiveArg).c_str(), Shown(error).c_str());
    return 3;
  }
  anyarc::Names names = anyarc::ListingNames(contents);
  if (list) {
    anyarc::FormatListing(contents, names, archiveArg, [](std::string_view piece) {
      std::fwrite(piece.data(), 1, piece.size(), stdout);
    });
    return 0;
  }

  // Member names and response files, and a target directory last.
  tools::ExtractorTargets targets;
  if (int rc = tools::ParseExtractorTargets("anyarc", args, &targets); rc != 0) return rc;
  const std::vector<std::string>& requested = targets.names;
  const std::string& targetHost = targets.targetHost;

  int problems = 0;
  std::vector<size_t> wanted;  // indexes into contents.members, ascending
  if (requested.empty()) {
    wanted = names.files;
  } else {
    std::vector<bool> taken(contents.members.size(), false);
    for (const std::string& r : requested) {
      int k = tools::FindMemberByListingName(names.fullNames, names.listingNames, r);
      if (k < 0) {
        std::fprintf(stderr, "anyarc: no member %s in %s\n", Shown(r).c_str(), Shown(archiveArg).c_str());
        ++problems;
        continue;
      }
      taken[names.files[static_cast<size_t>(k)]] = true;
    }
    for (size_t i = 0; i < taken.size(); ++i)
      if (taken[i]) wanted.push_back(i);
  }
  // Where each member lands: its listing name, or with -d its stored path made safe.
  std::vector<std::string> outName(contents.members.size());
  for (size_t k = 0; k < names.files.size(); ++k) outName[names.files[k]] = names.listingNames[k];

  if (!test) extract::RemoveStaleTemporariesOf(targetHost, "arcout");
  if (keepPaths && !test && requested.empty())
    for (const anyarc::Member& m : contents.members) {
      if (!m.directory) continue;
      tools::SafeMemberPath dir = tools::SanitizeMemberName(m.name, true);
      if (!dir.rel.empty() && !extract::MakeDirsUnder(targetHost, dir.rel)) {
        std::fprintf(stderr, "anyarc: cannot make the directory %s\n", Shown(m.name).c_str());
        ++problems;
      }
    }
  std::unordered_set<std::string> taken;  // own names given in this run (-h)
  error = anyarc::VisitMembers(archiveHost, wanted, [&](size_t i, const auto& read) {
    const anyarc::Member& m = contents.members[i];
    const bool decrypts = m.encrypted && anyarc::CanDecrypt(contents.format) && !password.empty();
    if ((m.encrypted && !decrypts) || !m.regular) {
      std::fprintf(stderr, "anyarc: %s: %s, skipped\n", Shown(m.name).c_str(),
                   !m.encrypted                        ? "not a plain file (link or device)"
                   : anyarc::CanDecrypt(contents.format) ? "encrypted, give the password with -s<password>"
                                                         : "encrypted, and this archive kind cannot be decrypted here");
      ++problems;
      return;
    }
    if (test) {
      std::string e = read([](const uint8_t*, size_t) { return true; });
      std::printf("  Testing: %s  %s\r\n", Shown(outName[i]).c_str(), e.empty() ? "OK" : "FAILED");
      if (!e.empty()) std::fprintf(stderr, "anyarc: %s: %s\n", Shown(m.name).c_str(), Shown(e).c_str()), ++problems;
      return;
    }
    std::string rel = outName[i];
    if (ownNames && !keepPaths) {
      std::string why;
      rel = tools::OwnExtractName(m.name, outName[i], &taken, &why);
      if (!why.empty())
        std::fprintf(stderr, "anyarc: %s extracted as %s (%s)\n", Shown(m.name).c_str(), Shown(rel).c_str(), why.c_str());
    } else if (keepPaths) {
      tools::SafeMemberPath safe = tools::SanitizeMemberName(m.name);
      if (safe.fixes) std::fprintf(stderr, "anyarc: warning: %s\n", tools::SanitizeWarning(m.name, safe).c_str());
      rel = safe.rel;
    }
    extract::Refusal refusal = extract::Refusal::kNone;
    std::string e = extract::WriteMember(
        targetHost, rel, overwrite, m.mtime, false,
        [&](const extract::Sink& sink) { return read(sink); }, &refusal);
    if (!e.empty()) {
      if (refusal == extract::Refusal::kExists)
        std::fprintf(stderr, "anyarc: %s exists, not overwritten (use -o)\n", Shown(rel).c_str());
      else if (m.encrypted)
        std::fprintf(stderr, "anyarc: %s: wrong password or damaged data (%s)\n", Shown(m.name).c_str(), Shown(e).c_str());
      else
        std::fprintf(stderr, "anyarc: %s: %s\n", Shown(rel).c_str(), Shown(e).c_str());
      ++problems;
      return;
    }
    std::printf("  Extracting: %s\r\n", Shown(rel).c_str());
  });
  if (!error.empty()) {
    std::fprintf(stderr, "anyarc: %s: %s\n", Shown(archiveArg).c_str(), Shown(error).c_str());
    ++problems;
  }
  if (test) std::printf(problems ? "Errors found.\r\n" : "No errors.\r\n");
  return problems ? 1 : 0;
}
