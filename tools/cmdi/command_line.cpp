/*
 * Splits one command line into words and redirection targets in a single pass, and recognises the
 * names of the NUL device. Quotes may open and close inside a word, and blanks and operators
 * between them are plain text. Errors are reported in the result's error field, beside whatever
 * was parsed before them.
 */
#include "command_line.h"

#include "platform/dos/dos_names.h"

namespace cmdi {

bool IsNulDevice(std::string_view name) {
  std::string u = dos::UpperAscii(name);
  if (!u.empty() && u.back() == ':') u.pop_back();
  if (u == "NUL" || u == "\\DEV\\NUL" || u == "/DEV/NUL") return true;
  // Accepts a drive prefix, as in C:NUL or C:\NUL; the length test comes first so that u[1] and
  // substr(2) stay in range.
  return u.size() > 4 && u[1] == ':' && (u.substr(2) == "NUL" || u.substr(2) == "\\NUL");
}

CommandLine ParseCommandLine(std::string_view line) {
  CommandLine c;
  size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i < line.size() && line[i] == '@') c.silent = true, ++i;
  enum Target { kWord, kIn, kOut } target = kWord;
  std::string word;
  bool inWord = false, quoted = false, emptyTarget = false;
  // Files the finished word under the current target, then resets to kWord. Without a word the
  // target stays set, which is how a missing file name is noticed.
  auto endWord = [&] {
    if (!inWord) return;
    if (target != kWord && word.empty()) emptyTarget = true;  // > "" names no file
    if (target == kIn) c.stdinFile = word;
    else if (target == kOut) c.stdoutFile = word;
    else c.words.push_back(word);
    target = kWord;
    word.clear();
    inWord = false;
  };
  for (; i < line.size(); ++i) {
    char ch = line[i];
    if (ch == '\r' || ch == '\n') break;
    if (ch == '"') {
      quoted = !quoted;
      inWord = true;  // "" is an empty word
      continue;
    }
    if (!quoted && (ch == ' ' || ch == '\t')) {
      endWord();
      continue;
    }
    if (!quoted && (ch == '>' || ch == '<')) {
      // An operator also ends a word: x>>out gives the word x, then appends to out.
      endWord();
      if (target != kWord) {
        c.error = "redirection without a file name";
        return c;
      }
      if (ch == '<') {
        if (!c.stdinFile.empty()) { c.error = "input redirected twice"; return c; }
        target = kIn;
      } else {
        if (!c.stdoutFile.empty()) { c.error = "output redirected twice"; return c; }
        target = kOut;
        if (i + 1 < line.size() && line[i + 1] == '>') c.appendStdout = true, ++i;
      }
      continue;
    }
    if (!quoted && ch == '|') {
      c.error = "pipes are not supported";
      return c;
    }
    word.push_back(ch);
    inWord = true;
  }
  if (quoted) {
    c.error = "unbalanced quotes";
    return c;
  }
  endWord();
  if (target != kWord || emptyTarget) c.error = "redirection without a file name";
  return c;
}

}  // namespace cmdi
