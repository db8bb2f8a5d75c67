// UTF-8 text as a terminal shows it: characters decoded from bytes, the cells each
// takes (wide characters two, marks joined to the character before them none), and
// the case folding Find compares with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/con/text_screen.h"

namespace uni {

constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
  char32_t cp = 0;
  int length = 1;      // bytes taken (1 for a broken sequence)
  bool valid = false;  // false: a broken or cut sequence, shown as U+FFFD
};
// The character that begins at byte `at` (at < text.size()).
Decoded DecodeAt(std::string_view text, size_t at);

// Text of UTF-8 characters: valid throughout and with at least one multi-byte
// sequence. A sequence cut by the end of `block` counts as valid unless the block
// ends the file.
bool LooksLikeUtf8(std::string_view block, bool endsFile);

// Cells a character takes: 0 for a mark joined to the one before it, 2 for a wide one.
int CellWidth(char32_t cp);
// Unicode simple case folding (one character to one character).
char32_t SimpleFold(char32_t cp);
// The folding Find compares with: ASCII letters to upper case, other letters by
// simple folding.
char32_t FindFold(char32_t cp);
// The whole text through FindFold (broken bytes kept as they are).
std::string FoldForFind(std::string_view text);
// Every character whose FindFold is that of cp (cp itself among them), in order.
std::u32string FoldVariants(char32_t cp);

// One character on screen: a base and the marks joined to it.
struct Cluster {
  size_t begin = 0, end = 0;  // bytes [begin, end) of the text
  char32_t base = 0;          // U+FFFD for a broken byte
  int width = 1;              // cells: 1 or 2
};
// The character that begins at byte `at`; a mark with no base before it stands alone.
Cluster NextCluster(std::string_view text, size_t at);
// Characters (clusters) in text[0, bytes).
int64_t CharCount(std::string_view text, size_t bytes);
// The byte at which character `n` (0-based) begins; text.size() past the end.
size_t ByteOfChar(std::string_view text, int64_t n);
// Cells the characters of text[from, to) take.
int CellsOf(std::string_view text, size_t from, size_t to);

// The text console's encoder, shared.
using con::AppendUtf8;

}  // namespace uni
