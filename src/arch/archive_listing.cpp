#include "arch/archive_listing.h"

#include <set>

#include "arch/archive_commands.h"
#include "cfg/text_line_reader.h"
#include "dirlist/dir_entries.h"
#include "platform/dos/dos_names.h"

namespace arch {

namespace {

std::string Trim(std::string_view text) {
  const size_t b = text.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return "";
  const size_t e = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(b, e - b + 1));
}

std::string Padded(std::string_view text, size_t width) {
  std::string out(text.substr(0, std::min(text.size(), width)));
  out.resize(width, ' ');
  return out;
}

// The key of a listed name: the member name its entry gives back.
std::string NameKey(std::string_view listed) { return EntryMemberName(MemberEntry(Trim(listed))); }

// The full name a member line carries after its columns (from column 75, after a
// blank: after the 12-character name field of a ZIP listing, or after the two blanks
// that follow the last column of an ARJ or LHA listing); empty when there is none.
std::string FullNameFromLine(ArchiverKind kind, std::string_view line) {
  constexpr size_t kFrom = 74;
  if (line.size() <= kFrom || line[kFrom - 1] != ' ') return {};
  switch (kind) {
    case ArchiverKind::kPkzip:
    case ArchiverKind::kAny:
      if (Trim(line.substr(61, 12)).find(' ') != std::string::npos) return {};
      break;
    case ArchiverKind::kArj:
    case ArchiverKind::kLha:
      if (line[kFrom - 2] != ' ') return {};
      break;
    default: return {};
  }
  return Trim(line.substr(kFrom));
}

// Collects the member lines between the separators, one line at a time; with
// `fullNames`, also the full names beside them, and for PAK and ARC those of the
// "<listing name> is <full name>" lines after the listing.
class ListingParser {
 public:
  ListingParser(ArchiverKind kind, bool selfExtracting, FullNames* fullNames)
      : kind_(kind), sep_(ListingSeparators(kind)), skipExtra_(selfExtracting && kind == ArchiverKind::kArc),
        full_(fullNames) {}
  // False once nothing more is wanted from the listing.
  bool Feed(std::string line) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (after_) {
      FeedAfter(line);
      return true;
    }
    if (!inside_) {
      if (line.find(sep_.start) != std::string::npos) inside_ = true;
      return true;
    }
    if (skipExtra_) {
      skipExtra_ = false;
      return true;
    }
    if (line.empty() || line.find(sep_.end) != std::string::npos) {
      after_ = full_ != nullptr && (kind_ == ArchiverKind::kPak || kind_ == ArchiverKind::kArc ||
                                      kind_ == ArchiverKind::kArce);
      if (after_)
        for (const std::string& n : names_) listed_.insert(NameKey(n));
      return after_;
    }
    names_.push_back(dos::LowerAscii(Trim(MemberNameFromLine(kind_, line))));
    if (full_ != nullptr) {
      const std::string full = FullNameFromLine(kind_, line);
      if (!full.empty()) (*full_)[NameKey(names_.back().substr(0, 12))] = full;
    }
    return true;
  }
  std::vector<std::string> Names() {
    if (kind_ == ArchiverKind::kLha && !names_.empty() && names_[0].find("no file") != std::string::npos) {
      names_.clear();
      if (full_ != nullptr) full_->clear();
    }
    return std::move(names_);
  }

 private:
  // Only a listed member's line counts: other text after the listing stays out.
  void FeedAfter(const std::string& line) {
    const size_t is = line.find(" is ");
    if (is == std::string::npos || is == 0 || is > 12) return;
    const std::string listed = dos::LowerAscii(line.substr(0, is));
    if (listed.find(' ') != std::string::npos) return;
    const std::string key = NameKey(listed);
    const std::string full = Trim(line.substr(is + 4));
    if (listed_.count(key) != 0 && !full.empty()) (*full_)[key] = full;
  }

  ArchiverKind kind_;
  Separators sep_;
  bool skipExtra_;
  FullNames* full_;
  bool inside_ = false, after_ = false;
  std::vector<std::string> names_;
  std::set<std::string> listed_;  // the member names, for the lines after a PAK listing
};

}  // namespace

std::vector<std::string> ParseListing(ArchiverKind kind, bool selfExtracting, const std::vector<std::string>& lines,
                                      FullNames* fullNames) {
  ListingParser p(kind, selfExtracting, fullNames);
  for (const std::string& l : lines)
    if (!p.Feed(l)) break;
  return p.Names();
}

std::vector<std::string> ReadListing(ArchiverKind kind, bool selfExtracting, const std::string& listingFile,
                                     FullNames* fullNames) {
  ListingParser p(kind, selfExtracting, fullNames);
  bool end = false, more = true;
  // The reader ends lines at CR; an archiver that ends its lines with LF alone comes
  // back in block-sized pieces holding LFs, which are split here (a line cut by the
  // block edge is joined again).
  std::string carry;
  while (!end && more) {
    std::string piece = cfg::ReadTextLine(listingFile, &end);
    if (piece.find('\n') == std::string::npos) {
      more = p.Feed(carry + piece);
      carry.clear();
      continue;
    }
    piece = carry + piece;
    size_t from = 0, lf;
    while (more && (lf = piece.find('\n', from)) != std::string::npos) {
      more = p.Feed(piece.substr(from, lf - from));
      from = lf + 1;
    }
    carry = piece.substr(from);
  }
  if (more && !carry.empty()) p.Feed(carry);
  if (!end) cfg::CloseTextLine(&end);
  return p.Names();
}

std::string HeaderEntry(std::string_view type) {
  std::string h(type);
  for (char& c : h)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return Padded(h + "INFO", kEntryWidth);
}

std::string MemberEntry(std::string_view name) {
  const std::string raw = dos::LowerAscii(Padded(name, 12));
  const std::string trimmed = Trim(raw);
  const size_t dot = trimmed.find('.');
  if (dot == std::string::npos || dot > 8) return raw + " ";
  std::string entry(kEntryWidth, ' ');
  entry.replace(0, dot, trimmed.substr(0, dot));
  const std::string ext = trimmed.substr(dot + 1, 3);
  entry.replace(9, ext.size(), ext);
  return entry;
}

std::string EntryMemberName(const std::string& entry) {
  const std::string e = Padded(entry, kEntryWidth);
  if (e[8] != ' ') return Trim(e.substr(0, 12));
  std::string name = Trim(e.substr(0, 8));
  const std::string ext = Trim(e.substr(9, 3));
  if (!ext.empty()) name += "." + ext;
  return name;
}

std::string EntryFullName(const FullNames& fullNames, const std::string& entry) {
  const std::string name = EntryMemberName(entry);
  const auto it = fullNames.find(name);
  if (it == fullNames.end() || dos::UpperAscii(it->second) == dos::UpperAscii(name)) return {};
  return it->second;
}

bool EntryTagged(const std::string& entry) { return entry.size() >= 13 && entry[12] == kTagMark; }

void SetEntryTag(std::string& entry, bool tagged) {
  if (entry.size() < 13) entry.resize(13, ' ');
  entry[12] = tagged ? kTagMark : ' ';
}

std::vector<std::string> BuildEntries(std::string_view type, const std::vector<std::string>& names, int fileSort) {
  std::vector<std::string> raw;
  raw.reserve(names.size());
  for (const std::string& n : names) raw.push_back(Padded(n, 12) + " ");
  dirlist::SortFileNames(&raw, fileSort);
  std::vector<std::string> entries;
  entries.reserve(raw.size() + 1);
  entries.push_back(HeaderEntry(type));
  for (const std::string& r : raw) entries.push_back(MemberEntry(r.substr(0, 12)));
  return entries;
}

bool IsSafeMemberName(std::string_view name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  for (unsigned char c : name)
    if (c < 32 || c == 127 || c == ':' || c == '"') return false;
  size_t from = 0;
  while (from <= name.size()) {
    size_t to = name.find_first_of("/\\", from);
    if (to == std::string_view::npos) to = name.size();
    if (name.substr(from, to - from) == "..") return false;
    from = to + 1;
  }
  return true;
}

}  // namespace arch
