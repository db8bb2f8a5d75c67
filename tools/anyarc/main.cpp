// The reader of the other archive kinds (tar and its compressed forms, 7z, rar, cab,
// iso, cpio, .deb, .rpm). Takes the extractor's command lines of the ZIP programs:
// "-v" lists in the same columns, "-t" tests, otherwise the named members (or all) are
// extracted into the target directory; "-o" replaces existing files. "a" and "d" add
// to and delete from the kinds libarchive writes (any_write_main.h).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "any_archive.h"
#include "any_listing.h"
#include "any_write_main.h"
#include "common/dos_args.h"
#include "common/extractor_args.h"
#include "common/extract_policy.h"
#include "common/member_names.h"
#include "common/response_file.h"
#include "platform/dos/dos_names.h"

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

// A member's message kept back to be printed in member order.
struct Held {
  size_t index;
  FILE* to;
  std::string text;
};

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
  std::vector<Held>* held = nullptr;  // where members' messages wait, when they do
};

// A message about member i: printed at once, or held when run.held is set.
__attribute__((format(printf, 4, 5))) void Say(Run& run, size_t i, FILE* to, const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (!run.held) {
    std::vfprintf(to, format, args);
  } else {
    char small[512];
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(small, sizeof small, format, args);
    std::string text;
    if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
      text.assign(small, static_cast<size_t>(n));
    } else if (n >= 0) {
      text.resize(static_cast<size_t>(n) + 1);
      std::vsnprintf(text.data(), text.size(), format, again);
      text.pop_back();
    }
    va_end(again);
    run.held->push_back({i, to, std::move(text)});
  }
  va_end(args);
}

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
      Say(run, i, stderr, "anyarc: %s extracted as %s (%s)\n", Shown(m.name).c_str(), Shown(rel).c_str(), why.c_str());
  } else if (run.opt.keepPaths) {
    common::SafeMemberPath safe = common::SanitizeMemberName(m.name);
    if (safe.fixes) Say(run, i, stderr, "anyarc: warning: %s\n", common::SanitizeWarning(m.name, safe).c_str());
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
    Say(run, i, stderr, "anyarc: %s: %s, skipped\n", Shown(m.name).c_str(),
                 !m.encrypted ? "not a plain file (link or device)"
                 : canDecrypt ? "encrypted, give the password with -s<password>"
                              : "encrypted, and this archive kind cannot be decrypted here");
    ++run.problems;
    return;
  }
  if (run.opt.test) {
    std::string e = read([](const uint8_t*, size_t) { return true; });
    Say(run, i, stdout, "  Testing: %s  %s\r\n", Shown(run.outName[i]).c_str(), e.empty() ? "OK" : "FAILED");
    if (!e.empty()) Say(run, i, stderr, "anyarc: %s: %s\n", Shown(m.name).c_str(), Shown(e).c_str()), ++run.problems;
    return;
  }
  const std::string rel = LandingName(run, i);
  common::Refusal refusal = common::Refusal::kNone;
  std::string e = common::WriteMember(
      run.targetHost, rel, run.opt.overwrite, m.mtime, false,
      [&](const common::Sink& sink) { return read(sink); }, &refusal);
  if (!e.empty()) {
    if (refusal == common::Refusal::kExists)
      Say(run, i, stderr, "anyarc: %s exists, not overwritten (use -o)\n", Shown(rel).c_str());
    else if (m.encrypted)
      Say(run, i, stderr, "anyarc: %s: wrong password or damaged data (%s)\n", Shown(m.name).c_str(), Shown(e).c_str());
    else
      Say(run, i, stderr, "anyarc: %s: %s\n", Shown(rel).c_str(), Shown(e).c_str());
    ++run.problems;
    return;
  }
  Say(run, i, stdout, "  Extracting: %s\r\n", Shown(rel).c_str());
}

// Every member lands under its listing name unless LandingName says otherwise.
void LandUnderListingNames(Run& run) {
  run.outName.assign(run.contents.members.size(), std::string());
  for (size_t k = 0; k < run.names.files.size(); ++k) run.outName[run.names.files[k]] = run.names.listingNames[k];
}

// The end of a run: the archive's own error, the test's verdict, the exit code.
int FinishRun(Run& run, const std::string& archiveError) {
  if (!archiveError.empty()) {
    std::fprintf(stderr, "anyarc: %s: %s\n", Shown(run.archiveArg).c_str(), Shown(archiveError).c_str());
    ++run.problems;
  }
  if (run.opt.test) std::printf(run.problems ? "Errors found.\r\n" : "No errors.\r\n");
  return run.problems ? 1 : 0;
}

// Extracts or tests what the command line asks for. Returns the exit code.
int ExtractOrTest(Run& run) {
  common::ExtractorTargets targets;
  if (int rc = common::ParseExtractorTargets("anyarc", run.opt.args, &targets); rc != 0) return rc;
  run.requested = targets.names;
  run.targetHost = targets.targetHost;
  const std::vector<size_t> wanted = WantedMembers(run);
  LandUnderListingNames(run);
  if (!run.opt.test) common::RemoveStaleTemporariesOf(run.targetHost, "arcout");
  if (run.opt.keepPaths && !run.opt.test && run.requested.empty()) MakeStoredDirectories(run);
  const std::string error = anyarc::VisitMembers(
      run.archiveHost, wanted, [&run](size_t i, const auto& read) { TakeMember(run, i, read); });
  return FinishRun(run, error);
}

// The names and target of a command line when reading them prints nothing: list files
// that read without a skipped line, and a target that exists.
bool QuietTargets(const std::vector<std::string>& args, common::ExtractorTargets* out) {
  for (size_t i = 1; i < args.size(); ++i) {
    if (!common::IsResponseArg(args[i], '@')) continue;
    std::string host;
    common::ResponseFile rf;
    if (common::ArgToHostPath(args[i].substr(1), &host) != 0 || common::ReadResponseFile(host, &rf) != 0 ||
        !rf.problems.empty())
      return false;
  }
  const std::string& last = args.back();
  if (args.size() > 1 && !last.empty() && (last.back() == '\\' || last.back() == '/' || last.back() == ':')) {
    std::string host;
    struct stat st;
    if (common::ArgToHostPath(last, &host) != 0 || ::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return false;
  }
  return common::ParseExtractorTargets("anyarc", args, out) == 0;
}

// No listing name (8.3, at most 12 characters, no folder) can be this name, so only a
// member's own name can match it, and that shows as the member's header is read.
bool OnlyOwnNameMatches(const std::string& requested) {
  return requested.size() > 12 || requested.find('/') != std::string::npos;
}

// A name that is its own listing name when a member bears it (a plain 8.3 name, no
// alias): it matches the first member of that name in any case, as that member's
// listing name is the name in lower case.
bool PlainListingName(const std::string& requested) {
  return requested.find('~') == std::string::npos &&
         common::MakeListingNames(std::vector<std::string>{requested})[0] == dos::LowerAscii(requested);
}

void PrintHeld(std::vector<Held>* held) {
  std::stable_sort(held->begin(), held->end(), [](const Held& a, const Held& b) { return a.index < b.index; });
  for (const Held& h : *held) std::fwrite(h.text.data(), 1, h.text.size(), h.to);
}

// After the one pass, some name matched no own name exactly: it may match one in
// another case, or none. The whole listing is in hand by then; the names are looked up
// as ExtractOrTest does and the members not taken yet are visited. The archive's error.
std::string TakeTheRest(Run& run, const std::vector<size_t>& taken, const std::string& error) {
  const anyarc::Names names = anyarc::ListingNames(run.contents);
  Run whole{run.opt, run.archiveArg, run.archiveHost, run.password, run.contents, names};
  whole.requested = run.requested;
  whole.targetHost = run.targetHost;
  whole.held = run.held;
  whole.problems = run.problems;
  std::vector<size_t> rest;
  for (size_t i : WantedMembers(whole))
    if (!std::binary_search(taken.begin(), taken.end(), i)) rest.push_back(i);
  LandUnderListingNames(whole);
  std::string lateError = error;
  if (!rest.empty() && lateError.empty())
    lateError = anyarc::VisitMembers(run.archiveHost, rest, [&whole](size_t i, const auto& read) { TakeMember(whole, i, read); });
  run.problems = whole.problems;
  return lateError;
}

// Extracting or testing named members of a 7z in one pass: the names are matched as the
// headers are read, and reading stops after the last one, so the archive's header (most
// of the work beside the data) is read once. It applies to plain 8.3 names (their member
// is the first that bears them, in any case) and, with -d, to names only a member's own
// name can match (their landing name is then the stored path, needing no alias). The
// output is that of the two passes: the members' messages are held until every name has
// found its member or the archive has ended, and a name that matched nothing as it was
// read is looked up as ExtractOrTest does. Nothing (no exit code) when this does not
// apply and nothing was read: then the two passes run.
std::optional<int> ExtractInOnePass(const common::ExtractorOptions& opt, const std::string& archiveArg,
                                    const std::string& archiveHost, const std::string& password) {
  if (opt.list || opt.args.size() < 2) return std::nullopt;
  common::ExtractorTargets targets;
  if (!QuietTargets(opt.args, &targets) || targets.names.empty()) return std::nullopt;
  std::unordered_map<std::string, bool> own, plain;  // found yet; plain ones in lower case
  for (const std::string& r : targets.names) {
    if (OnlyOwnNameMatches(r) && opt.keepPaths && !opt.test) own.emplace(r, false);
    else if (PlainListingName(r)) plain.emplace(dos::LowerAscii(r), false);
    else return std::nullopt;
  }
  size_t missing = own.size() + plain.size();
  anyarc::Contents contents;
  const anyarc::Names noNames;
  std::vector<Held> held;
  Run run{opt, archiveArg, archiveHost, password, contents, noNames};
  run.requested = targets.names;
  run.targetHost = targets.targetHost;
  run.held = &held;
  std::vector<size_t> taken;
  bool complete = false;
  const std::string error = anyarc::ListAndVisit(
      archiveHost, &contents, &complete,
      [&](size_t i) {
        // Other kinds may find damage past the last wanted member that the listing pass
        // reports first; a 7z's header is read whole before its first member.
        if (contents.format != "7z") return anyarc::Pick::kGiveUp;
        const anyarc::Member& m = contents.members[i];
        run.outName.resize(i + 1);
        if (m.directory) return anyarc::Pick::kSkip;
        const bool short83 = m.name.size() <= 12 && m.name.find('/') == std::string::npos;
        auto& names = short83 ? plain : own;
        auto it = names.find(short83 ? dos::LowerAscii(m.name) : m.name);
        if (it == names.end() || it->second) return anyarc::Pick::kSkip;
        it->second = true;
        if (short83) run.outName[i] = it->first;
        if (taken.empty() && !opt.test) common::RemoveStaleTemporariesOf(run.targetHost, "arcout");
        taken.push_back(i);
        return --missing == 0 ? anyarc::Pick::kTakeLast : anyarc::Pick::kTake;
      },
      [&run](size_t i, const auto& read) { TakeMember(run, i, read); });
  if (taken.empty()) return std::nullopt;
  std::string lateError = error;
  if (complete && missing > 0) lateError = TakeTheRest(run, taken, lateError);
  PrintHeld(&held);
  return FinishRun(run, lateError);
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
  if (std::optional<int> rc = ExtractInOnePass(opt, archiveArg, archiveHost, password)) return *rc;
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
