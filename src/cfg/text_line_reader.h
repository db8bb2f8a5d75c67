// The one buffered text-line reader of the main program: 4096-byte blocks, lines end
// at CR (the byte after a CR is skipped) or at a lone LF. One set of state for the
// whole program, so one file is read through it at a time, to its end or until
// CloseTextLine.
#pragma once

#include <string>
#include <string_view>

namespace cfg {

// The next line of the named file (the first call opens it). *end is set with the
// last line, and the file is closed then. A file that cannot be opened gives an empty
// line with *end set. A line longer than a block comes back in block-sized pieces.
std::string ReadTextLine(std::string_view fileName, bool* end);
// Closes the file being read (if any), resets the reader and sets *end.
void CloseTextLine(bool* end);

}  // namespace cfg
