// The ZIP archiver: add (-a), update (-u), freshen (-f), delete (-d), comment (-z, from
// standard input), list (-v). The archive is rebuilt beside itself and renamed into
// place, so it is either fully updated or left as it was; a program in front of the
// archive (self-extracting) is kept.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/dos_args.h"
#include "common/listing.h"
#include "common/member_names.h"
#include "common/response_file.h"
#include "zip_archive.h"
#include "zip_crypt.h"
#include "zip_members.h"
#include "zip_write.h"

namespace {

struct Options {
  char action = 0;       // 'a', 'u', 'f', 'd', or 0 (comment or list only)
  bool comment = false, list = false, recurse = false, paths = false;
  bool hidden = false;   // -wh: hidden files are taken by wildcards and recursion
  int level = -1;        // zlib default unless -e says otherwise
  bool hasPassword = false, aes = false;  // -s<password>: encrypted; -y: AES-256
  std::string password;
};

void Usage() {
  std::fprintf(stderr,
               "usage: pkzip [-a|-u|-f|-d] [-z] [-v] [-e{x|n|f|s|0}] [-w{h|s}] [-b[drive:]] [-r] [-p]\n"
               "             archive[.zip] [files | @list]\n"
               "  -a add/replace  -u update (newer)  -f freshen (existing only)  -d delete\n"
               "  -z comment from standard input (not read from a terminal)  -v list\n"
               "  -ex most, -en normal, -ef fast, -es fastest, -e0 store\n"
               "  -wh include hidden files in wildcards  -r recurse  -p keep paths\n"
               "  -b drive for temporary files (the new archive is always built beside the old)\n"
               "  -s<password> encrypt added files (the traditional way)  -y with AES-256 instead\n"
               "  (without -s, the variable %s gives the password; a replaced\n"
               "  encrypted member is then encrypted again the way it was)\n",
               zipfmt::kPasswordVariable);
}

bool ParseOptions(const std::string& a, Options* o) {
  for (size_t k = 1; k < a.size(); ++k) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(a[k])));
    switch (c) {
      case 'a': case 'u': case 'f': case 'd': case 'm':
        o->action = c == 'm' ? 'a' : c;
        break;
      case 'z': o->comment = true; break;
      case 's':
        o->hasPassword = true;
        o->password = a.substr(k + 1);
        return true;
      case 'y': o->aes = true; break;
      case 'v': o->list = true; break;
      case 'r': o->recurse = true; break;
      case 'p': o->paths = true; break;
      case 'e': {
        char l = k + 1 < a.size() ? static_cast<char>(std::tolower(static_cast<unsigned char>(a[k + 1]))) : 'n';
        if (k + 1 < a.size()) ++k;
        o->level = l == 'x' ? 9 : l == 'f' ? 3 : l == 's' ? 1 : l == '0' ? 0 : 6;
        break;
      }
      case 'w':
        while (k + 1 < a.size() && std::string("hsHS").find(a[k + 1]) != std::string::npos) {
          if (a[k + 1] == 'h' || a[k + 1] == 'H') o->hidden = true;
          ++k;
        }
        break;
      case 'b':
        if (k + 2 < a.size() + 0 && common::IsDriveText(a.substr(k + 1, 2))) k += 2;
        break;
      default:
        std::fprintf(stderr, "pkzip: unknown option -%c\n", a[k]);
        return false;
    }
  }
  return true;
}

struct Source {
  std::string host, stored;
};

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

void AddTree(const std::string& host, const std::string& stored, bool hidden, std::vector<Source>* out) {
  DIR* d = ::opendir(host.c_str());
  if (!d) return;
  std::vector<std::string> names;
  while (dirent* de = ::readdir(d)) {
    std::string n = de->d_name;
    if (n == "." || n == "..") continue;
    if (n[0] == '.' && !hidden) continue;
    names.push_back(n);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    std::string h = host + "/" + n;
    struct stat st;
    if (::lstat(h.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) AddTree(h, stored + n + "/", hidden, out);
    else if (S_ISREG(st.st_mode)) out->push_back({h, stored + n});
  }
}

// One file argument (a name, a wildcard pattern or, with -r, a directory).
int Expand(const std::string& arg, const Options& o, std::vector<Source>* out) {
  size_t cut = arg.find_last_of("\\/");
  std::string dirPart = cut == std::string::npos ? std::string() : arg.substr(0, cut + 1);
  std::string last = cut == std::string::npos ? arg : arg.substr(cut + 1);
  if (dirPart.empty() && arg.size() >= 2 && arg[1] == ':') dirPart = arg.substr(0, 2), last = arg.substr(2);
  std::string prefix = o.paths ? common::NormalizeMemberName(dirPart) : std::string();
  if (!common::IsSafeMemberName(prefix + "x")) prefix.clear();
  if (HasWildcard(last)) {
    std::string dirHost;
    if (common::ArgToHostPath(dirPart.empty() ? "." : dirPart, &dirHost) != 0) return 0;
    DIR* d = ::opendir(dirHost.c_str());
    if (!d) return 0;
    std::string mask = last == "*.*" ? "*" : last;
    std::vector<std::string> names;
    while (dirent* de = ::readdir(d)) {
      std::string n = de->d_name;
      if (n == "." || n == "..") continue;
      if (n[0] == '.' && !o.hidden) continue;
      if (::fnmatch(mask.c_str(), n.c_str(), FNM_CASEFOLD) == 0) names.push_back(n);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    int found = 0;
    for (const std::string& n : names) {
      std::string h = dirHost + "/" + n;
      struct stat st;
      if (::stat(h.c_str(), &st) != 0) continue;
      if (S_ISREG(st.st_mode)) out->push_back({h, prefix + n}), ++found;
      else if (S_ISDIR(st.st_mode) && o.recurse) AddTree(h, prefix + n + "/", o.hidden, out), ++found;
    }
    return found;
  }
  std::string host;
  if (common::ArgToHostPath(arg, &host) != 0) return 0;
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return 0;
  // The stored name is the file's own host name (the DOS name may be its alias).
  std::string hostName = host.substr(host.find_last_of('/') + 1);
  if (S_ISDIR(st.st_mode)) {
    if (!o.recurse) return 0;
    AddTree(host, prefix + hostName + "/", o.hidden, out);
    return 1;
  }
  if (!S_ISREG(st.st_mode)) return 0;
  out->push_back({host, prefix + hostName});
  return 1;
}

std::string ReadComment(bool* taken) {
  *taken = false;
  if (::isatty(0)) return std::string();
  std::string c;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(0, buf, sizeof buf)) > 0) {
    c.append(buf, static_cast<size_t>(n));
    if (c.size() > 0xFFFF) break;  // a ZIP comment holds at most 65535 bytes
  }
  if (c.size() > 0xFFFF) c.resize(0xFFFF);
  size_t eof = c.find('\x1A');  // a DOS end-of-file mark ends the text
  if (eof != std::string::npos) c.resize(eof);
  *taken = true;
  return c;
}

// The archive the command works on, as it is before the command.
struct Target {
  std::string arg;   // as given, ".zip" added to a name without an extension
  std::string host;
  bool exists = false;
  struct stat st {};
  zipfmt::Archive old;
  zipfmt::MemberView view;
};

// The options and the other words of the command line. False for a bad option.
bool ParseCommandLine(int argc, char** argv, Options* o, std::vector<std::string>* args) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.size() > 1 && a[0] == '-') {
      if (!ParseOptions(a, o)) return false;
    } else {
      args->push_back(a);
    }
  }
  return true;
}

// Finds and reads the archive (when there is one). Returns 0, or 3 after a message.
int ReadTarget(std::string archiveArg, Target* t) {
  size_t cut = archiveArg.find_last_of("\\/:");
  std::string last = cut == std::string::npos ? archiveArg : archiveArg.substr(cut + 1);
  if (last.find('.') == std::string::npos) archiveArg += ".zip";
  t->arg = archiveArg;
  if (common::ArgToHostPath(t->arg, &t->host) != 0) {
    std::fprintf(stderr, "pkzip: bad archive path %s\n", t->arg.c_str());
    return 3;
  }
  t->exists = ::stat(t->host.c_str(), &t->st) == 0;
  std::string error;
  if (t->exists && zipfmt::ReadArchive(t->host, &t->old, &error) != 0) {
    std::fprintf(stderr, "pkzip: %s: %s; left unchanged\n", t->arg.c_str(), common::PrintableName(error).c_str());
    return 3;
  }
  t->view = t->exists ? zipfmt::ViewMembers(t->old) : zipfmt::MemberView();
  return 0;
}

// Names from the command line and list files. Returns 0, or 4 after a message.
int ReadNames(const std::vector<std::string>& args, std::vector<std::string>* names) {
  for (size_t i = 1; i < args.size(); ++i) {
    if (common::IsResponseArg(args[i], '@')) {
      std::string rh;
      common::ResponseFile rf;
      if (common::ArgToHostPath(args[i].substr(1), &rh) != 0 || common::ReadResponseFile(rh, &rf) != 0) {
        std::fprintf(stderr, "pkzip: cannot read list file %s\n", args[i].c_str() + 1);
        return 4;
      }
      for (const std::string& p : rf.problems) std::fprintf(stderr, "pkzip: %s: %s\n", args[i].c_str() + 1, p.c_str());
      names->insert(names->end(), rf.names.begin(), rf.names.end());
    } else {
      names->push_back(args[i]);
    }
  }
  return 0;
}

// -d: the members named go; the last one takes the archive with it.
int DeleteMembers(const Target& t, const std::vector<std::string>& names) {
  if (!t.exists) { std::fprintf(stderr, "pkzip: %s not found\n", t.arg.c_str()); return 3; }
  const zipfmt::Archive& old = t.old;
  std::set<size_t> gone;
  for (const std::string& n : names) {
    int idx = zipfmt::FindMember(t.view, n);
    if (idx < 0)  // directories are deleted by their full name
      for (size_t i = 0; i < old.entries.size(); ++i)
        if (old.entries[i].IsDirectory() && old.entries[i].name == n) idx = static_cast<int>(i);
    if (idx < 0) std::fprintf(stderr, "pkzip: no member %s\n", n.c_str());
    else gone.insert(static_cast<size_t>(idx));
  }
  if (gone.empty()) {
    std::fprintf(stderr, "pkzip: nothing deleted; %s left unchanged\n", t.arg.c_str());
    return 1;
  }
  std::vector<const zipfmt::Entry*> keep;
  bool fileLeft = false;
  for (size_t i = 0; i < old.entries.size(); ++i) {
    if (gone.count(i)) { std::printf("  Deleting: %s\r\n", common::PrintableName(old.entries[i].name).c_str()); continue; }
    keep.push_back(&old.entries[i]);
    if (!old.entries[i].IsDirectory()) fileLeft = true;
  }
  if (!fileLeft) {  // the last member went: so does the archive
    if (::unlink(t.host.c_str()) != 0) {
      std::fprintf(stderr, "pkzip: cannot remove %s\n", t.arg.c_str());
      return 3;
    }
    std::printf("Archive %s removed: no members left\r\n", t.arg.c_str());
    return 0;
  }
  std::string error;
  int fd = ::open(t.host.c_str(), O_RDONLY | O_CLOEXEC);
  zipfmt::ZipWriter w;
  if (fd < 0 || w.Open(t.host, &error) != 0 || w.CopyPrefix(fd, old.prefixSize, &error) != 0 ||
      w.CopyMembers(fd, keep, &error) != 0 || w.Finish(old.comment, &error) != 0) {
    std::fprintf(stderr, "pkzip: %s; %s left unchanged\n", common::PrintableName(error).c_str(), t.arg.c_str());
    if (fd >= 0) ::close(fd);
    return 3;
  }
  ::close(fd);
  return 0;
}

// What an add, update or freshen changes: members replaced and files added.
struct Changes {
  std::map<size_t, const Source*> replace;  // old entry index -> new data
  std::vector<const Source*> added;
};

// Which of the files found replace a member (-u and -f: only when newer) and which
// are added (not with -f), each name once.
Changes ChooseChanges(const Options& o, const Target& t, const std::vector<Source>& sources) {
  Changes ch;
  std::set<std::string> addedNames;
  for (const Source& s : sources) {
    int idx = t.exists ? zipfmt::FindMember(t.view, s.stored) : -1;
    if (idx >= 0) {
      const zipfmt::Entry& e = t.old.entries[static_cast<size_t>(idx)];
      if (o.action == 'u' || o.action == 'f') {
        struct stat st;
        uint16_t d = 0, tm = 0;
        if (::stat(s.host.c_str(), &st) == 0) common::UnixToDosTime(st.st_mtime, &d, &tm);
        if ((static_cast<uint32_t>(d) << 16 | tm) <= (static_cast<uint32_t>(e.dosDate) << 16 | e.dosTime)) continue;
      }
      ch.replace[static_cast<size_t>(idx)] = &s;
    } else if (o.action != 'f') {
      std::string key = s.stored;
      std::transform(key.begin(), key.end(), key.begin(), ::tolower);
      if (addedNames.insert(key).second) ch.added.push_back(&s);
    }
  }
  return ch;
}

// Encryption: -s, or the main program's password for a member that was encrypted.
zipfmt::Encryption EncryptionFor(const Options& o, const std::string& password, const zipfmt::Entry* replaced) {
  zipfmt::Encryption enc;
  if (password.empty() || (!o.hasPassword && !(replaced && replaced->IsEncrypted()))) return enc;
  const bool aes = o.aes || (!o.hasPassword && replaced->method == zipfmt::kAes);
  enc.kind = aes ? zipfmt::Encryption::kAes256 : zipfmt::Encryption::kZipCrypto;
  enc.password = password;
  return enc;
}

// Builds the new archive beside the old: the prefix, the members kept, the replaced
// and added files, the comment. False with *error.
bool WriteArchive(const Options& o, const Target& t, const Changes& ch, const std::string& comment, int fd,
                  zipfmt::ZipWriter* w, std::string* error) {
  bool ok = w->Open(t.host, error) == 0;
  if (ok && t.exists) ok = w->CopyPrefix(fd, t.old.prefixSize, error) == 0;
  std::string password = o.password;
  if (!o.hasPassword)
    if (const char* p = std::getenv(zipfmt::kPasswordVariable)) password = p;
  auto addOne = [&](const Source& s, const std::string& stored, const zipfmt::Entry* replaced) {
    zipfmt::AddResult r;
    if (w->AddFile(s.host, stored, o.level, &r, error, EncryptionFor(o, password, replaced)) != 0) return false;
    std::printf("  Adding: %s  %s %s\r\n", stored.c_str(), r.method == 8 ? "deflated" : "stored",
                common::RatioText(r.size, r.compressedSize).c_str());
    return true;
  };
  std::vector<const zipfmt::Entry*> run;
  for (size_t i = 0; ok && i < t.old.entries.size(); ++i) {
    auto it = ch.replace.find(i);
    if (it == ch.replace.end()) { run.push_back(&t.old.entries[i]); continue; }
    ok = w->CopyMembers(fd, run, error) == 0;
    run.clear();
    if (ok) ok = addOne(*it->second, t.old.entries[i].name, &t.old.entries[i]);
  }
  if (ok) ok = w->CopyMembers(fd, run, error) == 0;
  for (size_t i = 0; ok && i < ch.added.size(); ++i) ok = addOne(*ch.added[i], ch.added[i]->stored, nullptr);
  if (ok) ok = w->Finish(comment, error) == 0;
  return ok;
}

// -a, -u, -f and -z: adding, updating, freshening and the comment.
int AddOrUpdate(const Options& o, const Target& t, const std::vector<std::string>& names) {
  std::vector<Source> sources;
  int missing = 0;
  for (const std::string& n : names) {
    if (Expand(n, o, &sources) == 0) {
      std::fprintf(stderr, "pkzip: no file %s\n", n.c_str());
      ++missing;
    }
  }
  // The archive itself is never added to itself.
  sources.erase(std::remove_if(sources.begin(), sources.end(), [&](const Source& s) {
    struct stat st;
    return t.exists && ::stat(s.host.c_str(), &st) == 0 && st.st_dev == t.st.st_dev && st.st_ino == t.st.st_ino;
  }), sources.end());
  const Changes ch = ChooseChanges(o, t, sources);
  bool takenComment = false;
  std::string comment = t.exists ? t.old.comment : std::string();
  if (o.comment) {
    std::string c = ReadComment(&takenComment);
    if (takenComment) comment = c;
    else std::fprintf(stderr, "pkzip: standard input is a terminal; comment not changed\n");
  }
  if (ch.replace.empty() && ch.added.empty() && !takenComment) {
    std::fprintf(stderr, "pkzip: nothing to do; %s %s\n", t.arg.c_str(), t.exists ? "left unchanged" : "not created");
    return missing ? 1 : 0;
  }
  int fd = t.exists ? ::open(t.host.c_str(), O_RDONLY | O_CLOEXEC) : -1;
  if (t.exists && fd < 0) { std::fprintf(stderr, "pkzip: cannot open %s\n", t.arg.c_str()); return 3; }
  zipfmt::ZipWriter w;
  std::string error;
  const bool ok = WriteArchive(o, t, ch, comment, fd, &w, &error);
  if (fd >= 0) ::close(fd);
  if (!ok) {
    w.Abort();
    std::fprintf(stderr, "pkzip: %s; %s %s\n", common::PrintableName(error).c_str(), t.arg.c_str(),
                 t.exists ? "left unchanged" : "not created");
    return 3;
  }
  return missing ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::vector<std::string> args;
  if (!ParseCommandLine(argc, argv, &o, &args)) { Usage(); return 2; }
  if (args.empty()) { Usage(); return 2; }
  Target t;
  if (int rc = ReadTarget(args[0], &t)) return rc;
  if (o.list) {
    if (!t.exists) { std::fprintf(stderr, "pkzip: %s not found\n", t.arg.c_str()); return 3; }
    std::string text = zipfmt::FormatListing(t.old, t.view, t.arg);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  if (o.action == 0 && !o.comment) o.action = 'a';
  if (o.action == 0 && !t.exists) {  // a comment alone needs an archive to go into
    std::fprintf(stderr, "pkzip: %s not found\n", t.arg.c_str());
    return 3;
  }
  if (t.exists && !(t.st.st_mode & S_IWUSR)) {
    std::fprintf(stderr, "pkzip: %s is read-only; left unchanged\n", t.arg.c_str());
    return 3;
  }
  std::vector<std::string> names;
  if (int rc = ReadNames(args, &names)) return rc;
  if (o.action == 'd') return DeleteMembers(t, names);
  return AddOrUpdate(o, t, names);
}
