#include "dirlist/type_to_find.h"

#include "dirlist/list_window.h"
#include "platform/dos/dos_names.h"

namespace dirlist {

namespace {

// Characters typed this close together make one name.
constexpr uint64_t kTypingPauseMicroseconds = 1000000;

}  // namespace

bool TypesAName(int code) { return code > ' ' && code < 256 && code != 127; }

int NextMatch(const DirListState& list, const std::vector<std::string>& longNames, const std::string& typed, int from) {
  if (typed.empty() || list.Count == 0) return 0;
  const std::string want = dos::UpperAscii(typed);
  for (int k = 0; k < list.Count; ++k) {
    const int p = (from - 1 + k) % list.Count + 1;
    const EntryKind kind = KindAt(list, p);
    if (kind == EntryKind::kDrive) continue;
    const std::string name = dos::UpperAscii(ShownName(list, longNames, p));
    if (name.compare(0, want.size(), want) == 0) return p;
  }
  return 0;
}

int TypeToFind::Type(char c, uint64_t now, const DirListState& list, const std::vector<std::string>& longNames) {
  const bool goOn = !typed_.empty() && now - last_ < kTypingPauseMicroseconds;
  last_ = now;
  if (!goOn) typed_.clear();
  typed_ += c;
  // A name being typed stays on its entry while it matches; a new one looks on from
  // the next entry, so the same letter again steps through the names.
  if (goOn && typed_.size() > 1) {
    if (const int p = NextMatch(list, longNames, typed_, list.Current)) return p;
  }
  if (!goOn || typed_.size() == 1) return NextMatch(list, longNames, typed_, list.Current % std::max(list.Count, 1) + 1);
  // The same letter again after one: the next entry starting with it.
  if (typed_.find_first_not_of(c) == std::string::npos) {
    typed_ = std::string(1, c);
    return NextMatch(list, longNames, typed_, list.Current % list.Count + 1);
  }
  return 0;
}

}  // namespace dirlist
