#include "common/member_program.h"

#include <cstdio>
#include <unordered_set>

#include "common/dos_args.h"
#include "common/member_names.h"
#include "common/member_select.h"
#include "common/sfx_stub.h"

namespace common {

int Fail(const char* program, const std::string& what, const std::string& name) {
  std::fprintf(stderr, "%s: %s: %s\n", program, what.c_str(), name.c_str());
  return 2;
}

int ParseCommandLine(const char* program, const std::vector<std::string>& rest, char listSign,
                     const std::string& defaultExtension, CommandLine* c) {
  if (rest.size() < 2 || rest[0].size() != 1) return -1;
  c->command = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[0][0])));
  c->archiveArg = rest[1];
  if (!defaultExtension.empty()) {
    std::string base = c->archiveArg.substr(c->archiveArg.find_last_of("\\/:") + 1);
    if (base.find('.') == std::string::npos) c->archiveArg += defaultExtension;
  }
  if (common::ArgToHostPath(c->archiveArg, &c->archive) != 0)
    return Fail(program, "archive path not found", c->archiveArg);
  size_t first = 2;
  if ((c->command == 'e' || c->command == 'x') && rest.size() > 2 &&
      (rest[2].back() == '\\' || rest[2].back() == '/')) {
    c->targetArg = rest[2];
    first = 3;
  }
  std::vector<std::string> raw(rest.begin() + static_cast<std::ptrdiff_t>(first), rest.end());
  std::string bad;
  if (common::ExpandNames(raw, listSign, &c->names, &bad) != 0)
    return Fail(program, "cannot read list file", bad);
  return 0;
}

int RunCommand(const char* program, const std::vector<std::string>& rest, char listSign,
               const std::string& defaultExtension, CommandLine* c,
               const std::function<void()>& usage, const std::function<int(char)>& run) {
  int parsed = ParseCommandLine(program, rest, listSign, defaultExtension, c);
  if (parsed > 0) return parsed;
  // A parse error that printed its own message has already returned, so the usage text follows
  // only a -1 from the parser or from the callback.
  int rc = parsed < 0 ? -1 : run(c->command);
  if (rc < 0) {
    usage();
    return 2;
  }
  return rc;
}

int MapArchive(const char* program, const CommandLine& c, common::MappedFile* file) {
  if (!common::FileExists(c.archive)) return Fail(program, "archive not found", c.archiveArg);
  if (file->Open(c.archive) != 0) return Fail(program, "cannot read", c.archiveArg);
  return 0;
}

int LoadMarkedStub(const char* program, const char* stubName, std::string_view marker,
                   std::vector<uint8_t>* stub) {
  if (common::LoadStub(common::ProgramHostDir() + stubName, stub) != 0)
    return Fail(program, "self-extracting stub missing", stubName);
  size_t begin = 0, end = 0;
  if (!common::FindSfxArea(*stub, &begin, &end) || !common::PlaceMarker(stub, marker, begin + 32))
    return Fail(program, "self-extracting stub has no marker area", stubName);
  return 0;
}

std::string ListingText(std::string_view text, std::string_view separatorStart) {
  std::string t = common::PrintableName(text);
  if (t.find(separatorStart) != std::string::npos)
    for (char& c : t)
      if (c == '-') c = '=';
  return t;
}

int ExtractMembers(const CommandLine& c, const Extraction& x, const std::vector<FileMember>& files,
                   const MemberDecoder& decode, const MemberDone& done) {
  std::string target = "./";
  if (!x.test && !c.targetArg.empty()) {
    if (common::ArgToHostPath(c.targetArg, &target) != 0 || !common::IsDirectory(target))
      return Fail(x.program, "target directory not found", c.targetArg);
    if (target.back() != '/') target.push_back('/');
  }
  std::vector<std::string> names;
  names.reserve(files.size());
  for (const FileMember& f : files) names.emplace_back(f.name);
  std::vector<bool> picked;
  std::vector<std::string> missing;
  common::SelectMembers(names, c.names, &picked, &missing);
  // Without paths a member lands under its listing name, the name the caller saw and
  // will look for, but one whose own name is not ASCII under that name (as UTF-8).
  std::vector<std::string> shown = common::MakeListingNames(names);
  std::unordered_set<std::string> taken;
  int rc = 0;
  for (const std::string& m : missing) {
    std::fprintf(stderr, "%s: no such member: %s\n", x.program, m.c_str());
    rc = 1;
  }
  if (!x.test) common::RemoveStaleTemporariesOf(target, "arcout");
  // With paths and no names, stored directories are made too (empty ones included).
  if (x.keepPaths && !x.test && c.names.empty())
    for (const std::string& d : x.directories) {
      common::SafeMemberPath dir = common::SanitizeMemberName(d, true);
      if (!dir.rel.empty()) common::MakeDirsUnder(target, dir.rel);
    }
  uint64_t room = x.test ? UINT64_MAX : common::FreeBytes(target);
  for (size_t k = 0; k < files.size(); k++) {
    if (!picked[k]) continue;
    const FileMember& m = files[k];
    const std::string shownName = common::PrintableName(m.name);
    std::string rel = shown[k];
    if (!x.keepPaths && !x.test) {
      std::string why;
      rel = common::FlatExtractName(m.name, shown[k], &taken, &why);
      if (!why.empty())
        std::fprintf(stderr, "%s: %s extracted as %s (%s)\n", x.program, shownName.c_str(),
                     common::PrintableName(rel).c_str(), why.c_str());
    } else if (x.keepPaths) {
      common::SafeMemberPath safe = common::SanitizeMemberName(m.name);
      if (safe.fixes && !x.test)
        std::fprintf(stderr, "%s: warning: %s\n", x.program, common::SanitizeWarning(m.name, safe).c_str());
      rel = safe.rel;
    }
    if (m.size > room) {
      std::fprintf(stderr, "%s: not enough disk space for %s\n", x.program, shownName.c_str());
      rc = 1;
      continue;
    }
    auto one = [&](const common::Sink& sink) { return decode(k, sink); };
    std::string err = x.test ? one([](const uint8_t*, size_t) { return true; })
                             : common::WriteMember(target, rel, true, m.mtime, false, one);
    if (!err.empty()) {
      std::fprintf(stderr, "%s: %s: %s\n", x.program, shownName.c_str(), err.c_str());
      rc = 1;
      continue;
    }
    if (done) done(k, shownName);
    if (!x.test && m.size <= room) room -= m.size;
  }
  return rc;
}

int ChooseDeletions(const char* program, const std::vector<std::string>& fileNames,
                    const std::vector<std::string>& requests, std::vector<bool>* drop) {
  std::vector<std::string> missing;
  common::SelectMembers(fileNames, requests, drop, &missing);
  for (const std::string& m : missing) std::fprintf(stderr, "%s: no such member: %s\n", program, m.c_str());
  return missing.empty() ? 0 : 2;
}

int AddFiles(const char* program, const CommandLine& c, const std::vector<std::string>& fileNames,
             const StoredName& storedName, const StoreFile& store, std::vector<std::string>* moved) {
  std::vector<std::string> addedNames;
  int rc = 0;
  for (const common::FileArg& f : common::ResolveFileArgs(c.names)) {
    common::MappedFile input;
    const common::FileToAdd opened = common::OpenFileToAdd(f, c.archive, program, &input);
    if (opened == common::FileToAdd::kSkip) continue;
    if (opened == common::FileToAdd::kFailed) {
      rc = 1;
      continue;
    }
    std::string stored = storedName(f);
    int old = common::FindReplacedMember(fileNames, stored);
    if (old >= 0) stored = fileNames[static_cast<size_t>(old)];
    if (common::NameTaken(addedNames, stored)) continue;
    if (!store(f, stored, old, input.bytes())) continue;
    addedNames.push_back(stored);
    moved->push_back(f.host);
  }
  return rc;
}

int RemoveMovedFiles(const char* program, const std::vector<std::string>& hostFiles) {
  int rc = 0;
  for (const std::string& h : hostFiles) {
    std::string why = common::RemoveMovedFile(h);
    if (!why.empty()) {
      std::fprintf(stderr, "%s: %s: not removed: %s\n", program, h.c_str(), why.c_str());
      rc = 1;
    }
  }
  return rc;
}

}  // namespace common
