/*
 * Flattens a level into text cells and rebuilds it from them. Saving pads each value to entry
 * width; loading trims the padding off the fields but takes the entries as they are, because their
 * blanks and tag mark belong to fixed columns. The row order is shared by both functions, so a
 * change to one needs the same change in the other.
 */
#include "arch/archive_levels.h"

#include <charconv>

#include "arch/archive_listing.h"

namespace arch {

namespace {

std::string Cell(const std::string& text) {
  std::string out = text;
  if (out.size() < static_cast<size_t>(kEntryWidth)) out.resize(kEntryWidth, ' ');
  return out;
}

std::string Cell(int value) { return Cell(std::to_string(value)); }

std::string Trimmed(const std::string& text) {
  const size_t e = text.find_last_not_of(' ');
  return e == std::string::npos ? std::string() : text.substr(0, e + 1);
}

// The whole trimmed text must be a number: "12" passes, while "12x", an empty cell or a value too
// big for int fails.
bool Number(const std::string& text, int* value) {
  const std::string t = Trimmed(text);
  const auto r = std::from_chars(t.data(), t.data() + t.size(), *value);
  return r.ec == std::errc() && r.ptr == t.data() + t.size() && !t.empty();
}

}  // namespace

std::vector<std::string> SaveLevelColumn(const LevelState& level) {
  std::vector<std::string> column;
  column.reserve(level.entries.size() + 8);
  column.push_back(Cell(static_cast<int>(level.entries.size())));
  for (const std::string& e : level.entries) column.push_back(Cell(e));
  column.push_back(Cell(level.Top));
  column.push_back(Cell(level.Current));
  column.push_back(Cell(level.type));
  column.push_back(Cell(level.archiveName));
  column.push_back(Cell(KindName(level.kind)));
  column.push_back(Cell(level.locked ? -1 : 0));
  column.push_back(Cell(level.TagCount));
  return column;
}

bool LoadLevelColumn(const std::vector<std::string>& column, LevelState* level) {
  int n = 0;
  // The count fixes the layout: with 3 entries the column has 11 rows, the entries in 1 to 3, top
  // in 4 and the tag count in 10.
  if (column.empty() || !Number(column[0], &n) || n < 1 || column.size() != static_cast<size_t>(n) + 8)
    return false;
  // Filled apart and moved over at the end, so a refused column leaves the caller's level
  // untouched; on success its full names come back empty.
  LevelState out;
  out.entries.assign(column.begin() + 1, column.begin() + 1 + n);
  out.Count = n;
  int locked = 0;
  if (!Number(column[n + 1], &out.Top) || !Number(column[n + 2], &out.Current) || !Number(column[n + 6], &locked) ||
      !Number(column[n + 7], &out.TagCount))
    return false;
  out.type = Trimmed(column[n + 3]);
  out.archiveName = Trimmed(column[n + 4]);
  out.kind = KindFromName(Trimmed(column[n + 5]));
  out.locked = locked != 0;
  if (out.kind == ArchiverKind::kNone || out.Current < 1 || out.Current > n || out.Top < 1 || out.Top > n)
    return false;
  *level = std::move(out);
  return true;
}

std::string HeaderName(const LevelState& level) {
  return level.entries.empty() ? std::string() : Trimmed(level.entries[0]);
}

}  // namespace arch
