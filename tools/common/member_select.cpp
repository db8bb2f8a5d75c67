/*
 * Turns the names a user gives into choices: which members a request means, which member an added
 * file replaces, and which host files a name or wildcard stands for. Matching rests on WildMatch,
 * which ignores letter case and also serves as a plain equality test. Listing names are built from
 * the whole list of member names and share its indexes, so a hit in either list points at the same
 * member. ResolveFileArgs does not stop at a bad name but records it in the entry's error, which
 * OpenFileToAdd later reports.
 */
#include "common/member_select.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <strings.h>

#include "common/dos_args.h"
#include "common/listing.h"
#include "common/member_names.h"
#include "common/response_file.h"
#include "common/host_files.h"

namespace common {

// Scans greedily and backs up only to the latest star. With text "abcbd" and mask "a*bd" the star
// first stands for nothing, "b" matches, "c" fails against "d", and the star is widened until the
// mask's "b" meets the second "b". A "/" is an ordinary character, so "*.txt" also reaches
// "docs/a.txt".
bool WildMatch(std::string_view t, std::string_view m) {
  size_t ti = 0, mi = 0, star = std::string_view::npos, back = 0;
  auto eq = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  while (ti < t.size()) {
    if (mi < m.size() && (m[mi] == '?' || eq(m[mi], t[ti]))) {
      ti++;
      mi++;
    } else if (mi < m.size() && m[mi] == '*') {
      star = mi++;
      back = ti;
    } else if (star != std::string_view::npos) {
      mi = star + 1;
      ti = ++back;
    } else {
      return false;
    }
  }
  while (mi < m.size() && m[mi] == '*') mi++;
  // The text is used up, so the mask must be too: "ab*" takes "ab", "ab?" does not.
  return mi == m.size();
}

void SelectMembers(const std::vector<std::string>& memberNames,
                   const std::vector<std::string>& requests, std::vector<bool>* picked,
                   std::vector<std::string>* missing) {
  picked->assign(memberNames.size(), requests.empty());
  if (requests.empty()) return;
  std::vector<std::string> listing = common::MakeListingNames(memberNames);
  for (const std::string& raw : requests) {
    std::string req = raw;
    for (char& c : req)
      if (c == '\\') c = '/';
    if (req == "*.*") req = "*";  // every member, with or without an extension
    bool any = false;
    if (req.find_first_of("*?") != std::string::npos) {
      for (size_t i = 0; i < memberNames.size(); i++) {
        if (WildMatch(listing[i], req) || WildMatch(memberNames[i], req) ||
            WildMatch(common::MemberBaseName(memberNames[i]), req)) {
          (*picked)[i] = true;
          any = true;
        }
      }
    } else {
      int i = common::FindMemberByListingName(memberNames, listing, req);
      if (i < 0) {
        // A bare name of a member stored with its directory.
        for (size_t k = 0; k < memberNames.size(); k++) {
          // Without wildcards in req this is equality with letter case ignored. Only the first hit
          // is taken, while a wildcard request marks all of its hits.
          if (WildMatch(memberNames[k], req) ||
              (req.find('/') == std::string::npos &&
               WildMatch(common::MemberBaseName(memberNames[k]), req))) {
            i = static_cast<int>(k);
            break;
          }
        }
      }
      if (i >= 0) {
        (*picked)[i] = true;
        any = true;
      }
    }
    // Reported as typed, before backslashes were turned into "/".
    if (!any) missing->push_back(raw);
  }
}

int FindReplacedMember(const std::vector<std::string>& memberNames, const std::string& stored) {
  for (size_t i = 0; i < memberNames.size(); i++)
    if (strcasecmp(memberNames[i].c_str(), stored.c_str()) == 0) return static_cast<int>(i);
  // Full names were tried against all members first, so they win over listing names. A name with a
  // directory stops here, because only a bare name can be a retrieved listing name.
  if (stored.find('/') != std::string::npos) return -1;
  std::vector<std::string> listing = common::MakeListingNames(memberNames);
  for (size_t i = 0; i < listing.size(); i++)
    if (strcasecmp(listing[i].c_str(), stored.c_str()) == 0) return static_cast<int>(i);
  return -1;
}

// Keeps the order of the arguments, with a list's names in the place of its argument. Those names
// are not expanded again, so a listed name that begins with the sign stays a name. On an error,
// names keeps what was gathered before it.
int ExpandNames(const std::vector<std::string>& args, char sign, std::vector<std::string>* names,
                std::string* bad) {
  for (const std::string& a : args) {
    if (!common::IsResponseArg(a, sign)) {
      names->push_back(a);
      continue;
    }
    std::string host;
    int e = common::ArgToHostPath(a.substr(1), &host);
    common::ResponseFile rf;
    if (e == 0) e = common::ReadResponseFile(host, &rf);
    if (e != 0) {
      *bad = a.substr(1);
      return e;
    }
    for (const std::string& p : rf.problems) std::fprintf(stderr, "%s\n", p.c_str());
    names->insert(names->end(), rf.names.begin(), rf.names.end());
  }
  return 0;
}

std::vector<FileArg> ResolveFileArgs(const std::vector<std::string>& names) {
  std::vector<FileArg> out;
  for (const std::string& n : names) {
    // The colon counts as a separator too, so "C:*.c" splits into "C:" and "*.c".
    size_t cut = n.find_last_of("\\/:");
    std::string last = cut == std::string::npos ? n : n.substr(cut + 1);
    if (last.find_first_of("*?") == std::string::npos) {
      FileArg f{n, "", 0};
      f.error = common::ArgToHostPath(n, &f.host);
      out.push_back(f);
      continue;
    }
    std::string dirArg = cut == std::string::npos ? "" : n.substr(0, cut + 1);
    std::string dirHost;
    int e = common::ArgToHostPath(dirArg.empty() ? "." : dirArg, &dirHost);
    DIR* d = e == 0 ? ::opendir(dirHost.c_str()) : nullptr;
    if (!d) {
      // An unusable directory still yields one entry, so the name can be reported instead of
      // vanishing.
      out.push_back({n, "", e ? e : 3});
      continue;
    }
    if (dirHost.back() != '/') dirHost.push_back('/');
    std::string mask = last == "*.*" ? "*" : last;
    std::vector<std::string> hits;
    while (struct dirent* ent = ::readdir(d)) {
      std::string name = ent->d_name;
      struct stat st;
      if (name[0] == '.' || !WildMatch(name, mask)) continue;
      // stat follows symbolic links, so a link to a regular file is taken and directories are left
      // out.
      if (::stat((dirHost + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      hits.push_back(name);
    }
    ::closedir(d);
    // readdir promises no order; sorting makes the result repeatable.
    std::sort(hits.begin(), hits.end());
    if (hits.empty()) out.push_back({n, "", 2});
    for (const std::string& h : hits) out.push_back({dirArg + h, dirHost + h, 0});
  }
  return out;
}

std::string Printable(std::string_view name) { return common::PrintableName(name); }

// Takes the furthest file offset that the ELF header, its two tables, the segments or the sections
// reach. Only 64-bit little-endian files qualify. With a program header table at 64 holding two
// entries of 56 bytes, end is at least 64 + 112 = 176.
size_t StubEnd(const std::vector<uint8_t>& b) {
  if (b.size() < 64 || std::memcmp(b.data(), "\x7f" "ELF", 4) != 0 || b[4] != 2 || b[5] != 1)
    return 0;
  // Reads n bytes as a little-endian number, highest byte first into v.
  auto get = [&](size_t off, int n) -> uint64_t {
    uint64_t v = 0;
    if (off + n > b.size()) return 0;
    for (int i = n - 1; i >= 0; i--) v = (v << 8) | b[off + i];
    return v;
  };
  uint64_t end = 64;
  uint64_t phoff = get(0x20, 8), shoff = get(0x28, 8);
  uint64_t phent = get(0x36, 2), phnum = get(0x38, 2), shent = get(0x3A, 2), shnum = get(0x3C, 2);
  if (phnum > 4096 || shnum > 65535) return 0;
  end = std::max(end, phoff + phent * phnum);
  end = std::max(end, shoff + shent * shnum);
  for (uint64_t i = 0; i < phnum; i++) {
    size_t p = phoff + i * phent;
    end = std::max(end, get(p + 8, 8) + get(p + 32, 8));
  }
  for (uint64_t i = 0; i < shnum; i++) {
    size_t s = shoff + i * shent;
    // Such a section (.bss, for example) has a size but occupies no file bytes; counting it could
    // push end past the stub.
    if (get(s + 4, 4) == 8) continue;  // no bits in the file
    end = std::max(end, get(s + 24, 8) + get(s + 32, 8));
  }
  return end <= b.size() ? static_cast<size_t>(end) : 0;
}

FileToAdd OpenFileToAdd(const FileArg& f, const std::string& archive, const char* program,
                        MappedFile* input) {
  // Tested before the file is opened, and without a message: a wildcard may well pick up the
  // archive itself.
  if (f.error == 0 && SameFile(f.host, archive)) return FileToAdd::kSkip;
  // Mapped, not copied: large files cost no memory.
  if (f.error != 0 || IsDirectory(f.host) || input->Open(f.host) != 0) {
    std::fprintf(stderr, "%s: cannot read %s\n", program, f.arg.c_str());
    return FileToAdd::kFailed;
  }
  // Sizes up to 0xFFFFFFFF, the largest 32-bit value, pass.
  if (input->bytes().size() > 0xFFFFFFFFull) {
    std::fprintf(stderr, "%s: too large: %s\n", program, f.arg.c_str());
    return FileToAdd::kFailed;
  }
  return FileToAdd::kOk;
}

bool NameTaken(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& s : names)
    if (strcasecmp(s.c_str(), name.c_str()) == 0) return true;
  return false;
}

}  // namespace common
