/*
 * Picks the message for a failed extraction by comparing the end of each member's listed full name
 * with a small table of notes; the first member that matches decides.
 */
#include "arch/extract_failure.h"

#include "arch/archive_listing.h"
#include "ui/messages.h"

namespace arch {
namespace {

struct ListedReason {
  const char* mark;  // at the end of the full name on the listing line
  int message;
};
constexpr ListedReason kReasons[] = {
    {" (not a plain file)", ui::kLinkMemberMessage},
};

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

int ExtractFailureMessage(const LevelState& level, const std::vector<std::string>& members) {
  for (const std::string& m : members) {
    // The member passes through its entry form to get the key the map uses; one without a full
    // name is skipped.
    const auto it = level.fullNames.find(EntryMemberName(MemberEntry(m)));
    if (it == level.fullNames.end()) continue;
    for (const ListedReason& r : kReasons)
      if (EndsWith(it->second, r.mark)) return r.message;
  }
  return -123;
}

}  // namespace arch
