// Encrypted members: which ones are, asking for the password on row 25 (shown as
// stars), and handing it to the archiver through its environment, never on a command
// line or in the batch file; the code page of member names, and a retrieve's wish for
// listing names, go the same way.
#pragma once

#include <string>
#include <vector>

#include "arch/archive_levels.h"
#include "cfg/settings.h"

namespace arch {

// The archivers of the ZIP library read the password from this variable.
constexpr const char* kPasswordVariable = "DROVER_ZIP_PASSWORD";

// True when the level's listing marks the member as encrypted.
bool IsEncryptedMember(const LevelState& level, const std::string& member);
bool AnyEncrypted(const LevelState& level, const std::vector<std::string>& members);
// True when the level's archiver can decrypt members (the ZIP archivers).
bool CanDecrypt(const LevelState& level);

// " Password:" on row 25 in a masked field. False on ESC or an empty answer.
bool AskPassword(const cfg::Settings& s, std::string* password);

// While alive, the programs started get `password` (nothing when it is empty).
class PasswordForChildren {
 public:
  explicit PasswordForChildren(const std::string& password);
  ~PasswordForChildren();
  PasswordForChildren(const PasswordForChildren&) = delete;
  PasswordForChildren& operator=(const PasswordForChildren&) = delete;

 private:
  bool set_ = false;
};

// While alive, the archivers started read member names without the UTF-8 flag through
// the code page DROVER.INI gives the kind (their own default when it gives none).
class CodePageForChildren {
 public:
  CodePageForChildren(const cfg::Settings& s, ArchiverKind kind, const std::string& type);
  ~CodePageForChildren();
  CodePageForChildren(const CodePageForChildren&) = delete;
  CodePageForChildren& operator=(const CodePageForChildren&) = delete;

 private:
  bool set_ = false;
};

// While alive (and `asked`), the archivers started put every member they extract flat
// under its listing name: a retrieve opens its copy by that name.
class ListingNamesForChildren {
 public:
  explicit ListingNamesForChildren(bool asked);
  ~ListingNamesForChildren();
  ListingNamesForChildren(const ListingNamesForChildren&) = delete;
  ListingNamesForChildren& operator=(const ListingNamesForChildren&) = delete;

 private:
  bool set_ = false;
};

}  // namespace arch
