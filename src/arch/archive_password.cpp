/*
 * Tells encrypted members by the note at the end of their full names, asks for a password, and
 * passes settings to child programs through environment variables. The three ForChildren classes
 * share one pattern: the constructor sets a variable, the destructor removes it. An object must
 * therefore live until the archiver has been started.
 */
#include "arch/archive_password.h"

#include <cstdlib>
#include <string_view>

#include "ui/line_input.h"
#include "ui/row25.h"
#include "ui/screen.h"

namespace arch {

namespace {
constexpr std::string_view kEncryptedNote = " (encrypted)";  // the listings' mark
constexpr int kPasswordColumn = 12;
constexpr int kPasswordLength = 64;
}  // namespace

// `member` must have the form EntryMemberName returns, since that is the key of the map. A member
// without a full name counts as not encrypted.
bool IsEncryptedMember(const LevelState& level, const std::string& member) {
  const auto it = level.fullNames.find(member);
  if (it == level.fullNames.end()) return false;
  const std::string& full = it->second;
  // The length test comes first because the subtraction below would wrap around for a name shorter
  // than the note.
  return full.size() >= kEncryptedNote.size() &&
         full.compare(full.size() - kEncryptedNote.size(), kEncryptedNote.size(), kEncryptedNote) == 0;
}

bool AnyEncrypted(const LevelState& level, const std::vector<std::string>& members) {
  for (const std::string& m : members)
    if (IsEncryptedMember(level, m)) return true;
  return false;
}

// PAK counts for the type "zip" alone.
bool CanDecrypt(const LevelState& level) {
  return level.kind == ArchiverKind::kPkzip || (level.kind == ArchiverKind::kPak && level.type == "zip");
}

bool AskPassword(const cfg::Settings& s, std::string* password) {
  ui::ShowRow25Text(s, " Password:");
  std::string text;
  int exitKey = 0, column = kPasswordColumn;
  ui::EditField(text, kPasswordLength, kPasswordLength, ui::kFilterMasked, exitKey, ui::BarRow(), column,
                s.HMBarColor, s.HMBarColor);
  // 27 is ESC; the caller's password stays unchanged on this path.
  if (exitKey == 27 || text.empty()) return false;
  *password = text;
  return true;
}

PasswordForChildren::PasswordForChildren(const std::string& password) {
  if (password.empty()) return;
  set_ = ::setenv(kPasswordVariable, password.c_str(), 1) == 0;
}

// Removes the variable without restoring an earlier value, so two of these objects must not
// overlap.
PasswordForChildren::~PasswordForChildren() {
  if (set_) ::unsetenv(kPasswordVariable);
}

namespace {
constexpr const char* kCodePageVariable = "DROVER_NAME_CODEPAGE";  // as the archivers read it

// Returns a reference, so the kind without a setting needs the static empty string, which outlives
// the call. PAK working on a ZIP archive follows the ZIP setting.
const std::string& KindCodePage(const cfg::Settings& s, ArchiverKind kind, const std::string& type) {
  static const std::string none;
  switch (kind) {
    case ArchiverKind::kArc:
    case ArchiverKind::kArce: return s.ArcCodePage;
    case ArchiverKind::kArj: return s.ArjCodePage;
    case ArchiverKind::kLha: return s.LzhCodePage;
    case ArchiverKind::kPak: return type == "zip" ? s.ZipCodePage : s.PakCodePage;
    case ArchiverKind::kPkzip: return s.ZipCodePage;
    case ArchiverKind::kAny: return s.AnyCodePage;
    case ArchiverKind::kNone: break;
  }
  return none;
}
}  // namespace

CodePageForChildren::CodePageForChildren(const cfg::Settings& s, ArchiverKind kind, const std::string& type) {
  const std::string& page = KindCodePage(s, kind, type);
  // With no page set the variable is left alone, and `set_` stays false so that the destructor
  // leaves it alone too.
  if (page.empty()) return;
  set_ = ::setenv(kCodePageVariable, page.c_str(), 1) == 0;
}

CodePageForChildren::~CodePageForChildren() {
  if (set_) ::unsetenv(kCodePageVariable);
}

namespace {
constexpr const char* kListingNamesVariable = "DROVER_LISTING_NAMES";  // as the archivers read it
}  // namespace

ListingNamesForChildren::ListingNamesForChildren(bool asked) {
  if (asked) set_ = ::setenv(kListingNamesVariable, "1", 1) == 0;
}

ListingNamesForChildren::~ListingNamesForChildren() {
  if (set_) ::unsetenv(kListingNamesVariable);
}

}  // namespace arch
