/*
 * Works out, from the full names in a listing, the name or path under which each extracted member
 * will be found on the host. The three public functions serve three ways of extracting, and each
 * gives one result per member, in the order given. OwnNames and StoredPaths first undo the
 * listing's notes and escapes through StoredName, while FlatNames takes the text as it stands.
 */
#include "arch/own_names.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "uni/utf8.h"

namespace arch {

namespace {

constexpr size_t kMaxFileName = 255;  // bytes in a folder entry

bool EndsWith(const std::string& text, std::string_view tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The stored name behind a listing's full-name text: its notes taken off, and its
// blanks back when the listing wrote them as %20 (it then writes no blank at all).
std::string StoredName(std::string full) {
  // Each note is tried once, "(encrypted)" first, so a name ending in "(not a plain file)
  // (encrypted)" loses both.
  for (std::string_view note : {" (encrypted)", " (not a plain file)"})
    if (EndsWith(full, note)) full.erase(full.size() - note.size());
  // A blank in the name shows that the listing did not escape it, so a "%20" beside it is literal
  // text.
  if (full.find(' ') != std::string::npos || full.find('%') == std::string::npos) return full;
  std::string out;
  for (size_t i = 0; i < full.size(); ++i) {
    // One pass from left to right, so a decoded percent sign is not decoded again: "%2520" becomes
    // "%20", not a blank.
    if (full.compare(i, 3, "%20") == 0) out += ' ', i += 2;
    else if (full.compare(i, 3, "%25") == 0) out += '%', i += 2;
    else out += full[i];
  }
  return out;
}

}  // namespace

std::vector<OwnName> OwnNames(const LevelState& level, const std::vector<std::string>& members) {
  std::vector<OwnName> out;
  std::unordered_set<std::string> taken;
  for (const std::string& m : members) {
    const auto it = level.fullNames.find(m);
    const std::string stored = it == level.fullNames.end() ? m : StoredName(it->second);
    const size_t slash = stored.find_last_of("/\\");
    std::string own = slash == std::string::npos ? stored : stored.substr(slash + 1);
    OwnName n{own, false};
    // With "a/x.txt" and "b/x.txt", the first lands as "x.txt" and the second under its listing
    // name.
    if (own.empty() || own == "." || own == ".." || own.size() > kMaxFileName || taken.count(own) != 0)
      n = OwnName{m, true};
    // The name really used is recorded, so a listing name that stood in also blocks a later
    // member.
    taken.insert(n.name);
    out.push_back(n);
  }
  return out;
}

std::vector<OwnName> FlatNames(const LevelState& level, const std::vector<std::string>& members) {
  std::vector<OwnName> out;
  std::unordered_set<std::string> taken;
  for (const std::string& m : members) {
    const auto it = level.fullNames.find(m);
    const std::string full = it == level.fullNames.end() ? m : it->second;  // these listings write names as they are
    const size_t slash = full.find_last_of("/\\");
    const std::string own = slash == std::string::npos ? full : full.substr(slash + 1);
    const bool ascii = std::all_of(own.begin(), own.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii || !uni::LooksLikeUtf8(full, true)) {  // no code page could read it: the listing name
      out.push_back(OwnName{m, false});
    } else if (own.find_first_of("?:") != std::string::npos) {
      out.push_back(OwnName{std::string(), false});
    } else if (own == "." || own == ".." || own.size() > kMaxFileName) {
      out.push_back(OwnName{m, true});
    } else {
      // The insert both claims the name and tells whether it was taken. Unlike in OwnNames, a
      // clash keeps the own name and only sets the flag.
      out.push_back(OwnName{own, !taken.insert(own).second});
    }
  }
  return out;
}

std::vector<OwnName> StoredPaths(const LevelState& level, const std::vector<std::string>& members) {
  std::vector<OwnName> out;
  for (const std::string& m : members) {
    const auto it = level.fullNames.find(m);
    std::string path = it == level.fullNames.end() ? m : StoredName(it->second);
    // Separators are made alike first, so that the checks below need to look for "/" only.
    for (char& c : path)
      if (c == '\\') c = '/';
    // The added slashes make ".." match only as a whole part: "a/.." becomes "/a/../" and is
    // refused, while "a/..b" passes.
    const bool safe = !path.empty() && path[0] != '/' && path.find(':') == std::string::npos &&
                      ("/" + path + "/").find("/../") == std::string::npos;
    out.push_back(OwnName{safe ? path : std::string(), false});
  }
  return out;
}

}  // namespace arch
