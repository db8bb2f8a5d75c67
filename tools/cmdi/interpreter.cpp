/*
 * Each line is parsed, its redirection targets are settled, and then the built-ins, a drive change
 * and last a program lookup are tried in that order. RunBatch feeds a file's lines to RunLine, and
 * RunLine calls RunBatch for a nested batch file, so both work on the same echo flag, exit flag
 * and depth counter. The name of the file found decides whether it runs as a batch file in this
 * process or as a child process, and whether its arguments are translated first.
 */
#include "interpreter.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "command_line.h"
#include "common/dos_args.h"
#include "platform/proc/child_process.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_names.h"

namespace cmdi {

namespace {

bool EndsWith(const std::string& s, const char* suffix) {
  // The length test comes first because `s.size() - n` would wrap round for a string shorter than
  // the suffix.
  size_t n = std::char_traits<char>::length(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

bool IsFile(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A file in a host directory by name, exact first, else ignoring case.
bool FindInDir(const std::string& dir, const std::string& name, std::string* out) {
  std::string d = dir.empty() ? "." : dir;
  if (d.back() != '/') d.push_back('/');
  if (IsFile(d + name)) {
    *out = d + name;
    return true;
  }
  DIR* dp = ::opendir(d.c_str());
  if (!dp) return false;
  bool found = false;
  while (dirent* de = ::readdir(dp)) {
    // Directory entries that match the name but are not regular files are passed over, and the
    // first match in readdir order wins.
    if (::strcasecmp(de->d_name, name.c_str()) == 0 && IsFile(d + de->d_name)) {
      *out = d + de->d_name;
      found = true;
      break;
    }
  }
  ::closedir(dp);
  return found;
}

// Sets every field, so a Found left over from an earlier lookup keeps no old flags.
void Classify(const std::string& host, Found* f) {
  std::string l = dos::LowerAscii(host);
  f->hostPath = host;
  f->dosAware = EndsWith(l, ".exe") || EndsWith(l, ".com");
  f->batch = EndsWith(l, ".bat");
}

bool LooksLikeDosPath(const std::string& a) {
  if (a.find('\\') != std::string::npos) return true;
  // A letter is required before the colon, so "1:2" stays ordinary text here. The cast keeps
  // isalpha defined for bytes above 127.
  return a.size() >= 2 && std::isalpha(static_cast<unsigned char>(a[0])) && a[1] == ':';
}

}  // namespace

bool FindProgram(std::string_view nameView, const std::string& programDir, Found* out) {
  std::string name(nameView);
  if (name.empty()) return false;
  // For `C:\TOOLS\PKZIP` the cut is at 8: the base is `PKZIP` and the directory, its last
  // separator included, is `C:\TOOLS\`.
  size_t cut = name.find_last_of("\\/:");
  std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
  bool hasExt = base.find('.') != std::string::npos;
  std::vector<std::string> candidates = {base};
  if (!hasExt) candidates = {base, base + ".com", base + ".exe", base + ".bat"};
  if (cut != std::string::npos) {  // a path was given: only there
    std::string dirArg = name.substr(0, cut + 1), dirHost;
    if (dirArg == "/" ) dirHost = "/";
    else if (common::ArgToHostPath(dirArg, &dirHost) != 0) return false;
    for (const std::string& c : candidates) {
      std::string h;
      if (FindInDir(dirHost, c, &h)) {
        Classify(h, out);
        return true;
      }
    }
    return false;
  }
  std::vector<std::string> dirs = {programDir, "."};
  if (const char* path = std::getenv("PATH")) {
    std::string p = path;
    // A single entry such as `C:\DOS` has no ";", but its backslash still selects ";", so it is
    // not torn apart at the drive colon. `/usr/bin:/bin` is split at ":".
    char sep = (p.find(';') != std::string::npos || p.find('\\') != std::string::npos) ? ';' : ':';
    size_t i = 0;
    // The last entry sets j to the length and i to one past it, which ends the loop. Empty entries
    // and those that do not translate are skipped.
    while (i <= p.size()) {
      size_t j = p.find(sep, i);
      if (j == std::string::npos) j = p.size();
      std::string entry = p.substr(i, j - i), host;
      if (!entry.empty() && common::ArgToHostPath(entry, &host) == 0) dirs.push_back(host);
      i = j + 1;
    }
  }
  // Directories are the outer loop: a ".bat" in an earlier directory wins over a ".com" in a later
  // one.
  for (const std::string& d : dirs)
    for (const std::string& c : candidates) {
      std::string h;
      if (FindInDir(d, c, &h)) {
        Classify(h, out);
        return true;
      }
    }
  return false;
}

std::vector<std::string> HostArguments(const std::vector<std::string>& args) {
  std::vector<std::string> out;
  for (const std::string& a : args) {
    std::string h;
    // An argument that looks like a DOS path but cannot be translated is passed on as written, not
    // dropped.
    if (LooksLikeDosPath(a) && common::ArgToHostPath(a, &h) == 0) out.push_back(h);
    else out.push_back(a);
  }
  return out;
}

int Interpreter::RunLine(std::string_view text, LineSource source) {
  CommandLine c = ParseCommandLine(text);
  if (!c.error.empty()) {
    std::fprintf(stderr, "%s: not run\n", c.error.c_str());
    return 1;
  }
  if (c.words.empty()) return 0;
  std::string cmd = dos::LowerAscii(c.words[0]);
  // The text is a view with no terminating zero, so its length is passed to printf. Refused and
  // empty lines have returned by now and are not echoed.
  if (echo_ && !c.silent && source == LineSource::kBatch) std::printf("%.*s\n", static_cast<int>(text.size()), text.data());
  // Comes after the echo, so remarks are shown while echo is on, and before the redirections, so a
  // remark's targets are not even looked up.
  if (cmd == "rem" || cmd.rfind("::", 0) == 0) return 0;
  // Redirection targets: the null device, or DOS paths through the drive map.
  proc::Redirect r;
  // The null device is checked first, so its name never reaches the drive map.
  auto target = [](const std::string& name, std::string* host) {
    if (IsNulDevice(name)) { *host = "/dev/null"; return true; }
    return common::ArgToHostPath(name, host) == 0;
  };
  if (!c.stdinFile.empty() && !target(c.stdinFile, &r.stdinPath)) {
    std::fprintf(stderr, "File not found - %s\n", c.stdinFile.c_str());
    return 1;
  }
  if (!c.stdoutFile.empty() && !target(c.stdoutFile, &r.stdoutPath)) {
    std::fprintf(stderr, "Path not found - %s\n", c.stdoutFile.c_str());
    return 1;
  }
  r.appendStdout = c.appendStdout;
  if (cmd == "echo" || cmd == "echo." ) {
    std::string rest;
    for (size_t i = 1; i < c.words.size(); ++i) rest += (i > 1 ? " " : "") + c.words[i];
    std::string lr = dos::LowerAscii(rest);
    // Only a lone "on" or "off" switches echo; `echo off now` prints "off now".
    if (c.words.size() == 2 && (lr == "off" || lr == "on")) {
      echo_ = lr == "on";
      return 0;
    }
    // `echo` alone reports the state, while `echo.` alone prints an empty line.
    if (rest.empty() && cmd == "echo") rest = echo_ ? "ECHO is on" : "ECHO is off";
    FILE* f = stdout;
    if (!r.stdoutPath.empty()) f = std::fopen(r.stdoutPath.c_str(), r.appendStdout ? "ab" : "wb");
    if (!f) return 1;
    std::fprintf(f, "%s\r\n", rest.c_str());
    if (f != stdout) std::fclose(f);
    return 0;
  }
  if (cmd == "exit") {
    // RunBatch tests this flag before each line at every nesting level, so EXIT in an inner batch
    // file ends the outer ones too.
    exit_ = true;
    return 0;
  }
  if (cmd == "cd" || cmd == "chdir") {
    if (c.words.size() < 2) {
      char buf[4096];
      if (::getcwd(buf, sizeof buf)) std::printf("%s\r\n", buf);
      return 0;
    }
    common::InitDosArgs();
    // A name with "/" but no backslash or drive skips the DOS change of directory. When that
    // change fails, the host path below is still tried.
    if (LooksLikeDosPath(c.words[1]) || c.words[1].find('/') == std::string::npos) {
      if (dos::ChangeDir(c.words[1]) == 0) return 0;
    }
    std::string h;
    if (common::ArgToHostPath(c.words[1], &h) == 0 && IsDir(h) && ::chdir(h.c_str()) == 0) return 0;
    std::fprintf(stderr, "Invalid directory\n");
    return 1;
  }
  // `cmd` was lowered above, so the letter is raised again for the drive call. With a second word
  // on the line this is a program name instead.
  if (c.words.size() == 1 && cmd.size() == 2 && std::isalpha(static_cast<unsigned char>(cmd[0])) && cmd[1] == ':') {
    common::InitDosArgs();
    if (dos::SetCurrentDrive(static_cast<char>(std::toupper(static_cast<unsigned char>(cmd[0])))) != 0) {
      std::fprintf(stderr, "Invalid drive\n");
      return 1;
    }
    return 0;
  }
  Found f;
  // Uses the word as typed, not the lowered `cmd`, because FindInDir prefers an exact match.
  if (!FindProgram(c.words[0], programDir_, &f)) {
    std::fprintf(stderr, "Bad command or file name - %s\n", c.words[0].c_str());
    return 1;
  }
  if (f.batch) return RunBatch(f.hostPath);
  std::vector<std::string> rest(c.words.begin() + 1, c.words.end());
  std::vector<std::string> argv = {f.hostPath};
  std::vector<std::string> args = f.dosAware ? rest : HostArguments(rest);
  argv.insert(argv.end(), args.begin(), args.end());
  // The child writes to the same output directly; text still held in our buffer would otherwise
  // appear after the child's.
  std::fflush(stdout);
  int rc = proc::RunAndWait(argv, r);
  if (rc < 0) {
    std::fprintf(stderr, "Cannot start %s\n", f.hostPath.c_str());
    return 1;
  }
  return rc;
}

int Interpreter::RunBatch(const std::string& hostPath) {
  // Tested before the counter is raised, so 16 levels can be open at once and the 17th is refused.
  if (depth_ >= 16) {  // a batch file that calls itself
    std::fprintf(stderr, "Batch files nested too deeply\n");
    return 1;
  }
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "Batch file missing - %s\n", hostPath.c_str());
    return 1;
  }
  ++depth_;
  int rc = 0;
  std::string line;
  while (!exit_ && std::getline(in, line)) {
    // getline removes only the "\n", so the "\r" of a DOS line end is dropped here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line of exactly 4096 bytes still runs. A longer one is skipped and the batch goes on.
    if (line.size() > 4096) {
      std::fprintf(stderr, "Line too long, not run\n");
      rc = 1;
      continue;
    }
    // Each line overwrites the status, so the batch returns that of its last line: a failure
    // followed by a successful `echo` gives 0.
    rc = RunLine(line);
  }
  --depth_;
  return rc;
}

}  // namespace cmdi
