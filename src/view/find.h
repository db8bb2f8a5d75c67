// Find (command 6) and Find next (9, 14): one text or any of several, case folded
// for A to Z only, optionally as whole words, searched forward from the view through
// the blocks of a text file or the records of a dBASE table.
//
// The prompt takes any character. The search text keeps what was typed: page-437
// bytes while a page-437 file is viewed and every character has a page-437 form,
// else UTF-8 (FindState::SearchTextUtf8). A UTF-8 view matches the terms as UTF-8
// (other letters folded too, utf8_view.h); a page-437 view matches their page-437
// form, and a term with a character outside the page matches nothing there.
#pragma once

#include <cstdint>
#include <string_view>

#include "view/view_context.h"

namespace view {

class RowMatcher;

// Find (6) and Find next (9, 14); Find next repeats a regular-expression search
// (find_pattern.h) when that was the last one.
void Find(const Context& st, int command);

// The search itself, for Find's terms or a pattern, forward from the view.
void SearchForward(const Context& st, const RowMatcher& matcher);
// Places the window on the match at row r of the block (column p, len characters),
// highlights it and keeps where the next search starts.
void ShowMatch(const Context& st, int64_t r, int p, int len);
// ESC is waiting (any other waiting key is taken and dropped).
bool EscWaiting();
// Find's prompt with its label on the bar row; ENTER on a text (kept in SearchText
// and parsed into terms) gives true, ESC false.
bool PromptSearchText(const Context& st, std::string_view label);

// SearchText into Terms, WholeWord, TermLen (in characters) and TermCount.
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
// A UTF-8 term in page 437; empty (a term that never occurs) when one of its
// characters has no page-437 form.
std::string PageTerm(std::string_view utf8Term);

}  // namespace view
