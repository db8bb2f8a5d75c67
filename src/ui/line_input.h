// The single-line field editor of every prompt of the main program.
#pragma once

#include <string>

namespace ui {

// Character filters of EditField.
enum FieldFilter : int {
  kFilterAny = 0,
  kFilterInteger = 1,  // "1234567890- "
  kFilterNumber = 2,   // "1234567890.^ed+-/ "
  kFilterSet = 3,      // only the characters of `filterSet`
  kFilterUpper = 4,    // any character, a-z typed as A-Z
  kFilterMasked = 5,   // any character, each shown as "*" (passwords); blanks in front kept
};

// Edits `text` in a field of `width` columns at (row, column), at most `maxLength`
// characters. `exitKey` receives the event code that ended the edit: 13, 9, -15, -72,
// -80, -73, -81 or 1000 accept (the text trimmed of blanks), 27 cancels (text left as
// it was). `column` returns the last cursor column.
void EditField(std::string& text, int width, int maxLength, int filter, int& exitKey, int row,
               int& column, int editAttr, int exitAttr, const std::string& filterSet = {});

// The cells a character takes: 1, 2 for a wide one, 0 for a mark joined to the
// character before it.
using CellWidthFn = int (*)(char32_t);
// EditField for text of any characters (no filter), as code points: a key of the
// page (Key::ascii) types its Unicode character, a key of another character
// (Key::uc) that character. maxLength counts cells; a wide character takes two,
// and the cursor, BACKSPACE and DELETE move over and take whole characters, a mark
// with the character it is joined to (at most two marks each).
void EditFieldUnicode(std::u32string& text, int width, int maxLength, int& exitKey, int row, int& column,
                      int editAttr, int exitAttr, CellWidthFn cellWidth);

}  // namespace ui
