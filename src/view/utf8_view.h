// The view of a UTF-8 text file: its rows keep the file's bytes (capture writes them
// as they are) and are laid out in cells here, one per character, two for a wide one.
// Columns (HorizOffset, Find's positions) count characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "uni/fold_search.h"

namespace view {

// The TextEncoding setting ("auto" or empty, "437", "utf-8") and the file's first
// block decide whether the view shows the file as UTF-8.
bool ShowsAsUtf8(std::string_view setting, std::string_view firstBlock, bool endsFile);

// Each TAB becomes blanks up to the next tab stop, counting characters.
std::string ExpandTabsUtf8(std::string_view text, int tabSpaces);
// Cells the row takes, and how many of its bytes fit into `width` cells (a character
// is never split).
int RowCells(std::string_view row);
size_t BytesInCells(std::string_view row, int width);
// Characters in the row.
int RowChars(std::string_view row);

// From the cursor position downwards: `width` cells of each row from its character
// firstChar (1-based), padded with blanks.
void ShowUtf8Rows(const std::string* rows, int rowCount, int firstChar, int width, int attr);

// The first occurrence of the term (folded for Find, uni::FoldForFind) at or after
// character startChar (1-based): its 1-based character and length in characters;
// {0, 0} when it does not occur.
struct Utf8Match {
  int charCol = 0;
  int chars = 0;
};
// A match begins and ends with a whole character (a base with its marks).
Utf8Match FindUtf8TermInRow(std::string_view row, const uni::FoldedSearch& term, bool wholeWord, int startChar);
Utf8Match FindUtf8TermInRow(std::string_view row, std::string_view foldedTerm, bool wholeWord, int startChar);
// The last one that begins before character beforeChar, in one walk of the row.
Utf8Match LastUtf8TermInRow(std::string_view row, const uni::FoldedSearch& term, bool wholeWord, int beforeChar);
// The search text's term (page-437 bytes as typed) as Find compares it in UTF-8 text.
std::string Utf8FindTerm(std::string_view typedTerm);

}  // namespace view
