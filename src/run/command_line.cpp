#include "run/command_line.h"

namespace run {

bool CommandWord(std::string_view name, std::string* out) {
  bool quote = false;
  for (unsigned char c : name) {
    if (c == '"' || c < 32 || c == 127) return false;
    if (c == ' ' || c == '<' || c == '>' || c == '|') quote = true;
  }
  // a name that begins like an option is still the file in the current directory
  std::string word = !name.empty() && (name[0] == '-' || name[0] == '/') ? ".\\" + std::string(name) : std::string(name);
  *out = quote ? "\"" + word + "\"" : word;
  return true;
}

}  // namespace run
