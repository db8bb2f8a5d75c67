// Find (command 6) and Find next (9, 14): one text or any of several, case folded
// for A to Z only, optionally as whole words, searched forward from the view through
// the blocks of a text file or the records of a dBASE table.
#pragma once

#include <cstdint>
#include <string_view>

#include "view/view_context.h"

namespace view {

void Find(const Context& st, int command);

// SearchText into Terms, WholeWord, TermLen and TermCount.
void ParseSearchTerms(const Context& st);
// Letters, digits, "." and the codes 128 to 168; every other character separates words.
bool IsWordChar(uint8_t c);
// The 1-based column at or after startCol where the upper-case term occurs in the
// row, its letters a to z taken as A to Z (a whole-word term must not touch a word
// character on either side); 0 when it does not occur. An empty term never occurs.
int FindTermInRow(std::string_view row, std::string_view upperTerm, bool wholeWord, int startCol);
// False only when the term cannot occur in any row made from these bytes (rows
// keep the bytes' order; the caller makes sure no TAB turns into blanks for a term
// that holds one).
bool BytesMayHoldTerm(std::string_view bytes, std::string_view upperTerm);

}  // namespace view
