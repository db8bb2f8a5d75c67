// Member names stored in a code page (DOS and Windows archives without the UTF-8 flag):
// turned into UTF-8, the code page chosen by the user per archive kind and handed to the
// archivers by the main program through the environment.
#pragma once

#include <string>
#include <string_view>

namespace common {

// The variable the code page comes through: "437", "850", "866", "1251", "932" ...;
// "0" (or "utf-8") leaves names as their stored bytes.
constexpr const char* kNameCodePageVariable = "DROVER_NAME_CODEPAGE";

// The variable's code page, or `fallback` when it is not set (0: none).
int NameCodePage(int fallback);

// True when `bytes` is valid UTF-8 (plain ASCII included).
bool IsUtf8(std::string_view bytes);

// `bytes` in code page `codePage` as UTF-8; the bytes themselves when there is nothing
// to convert (ASCII, code page 0) or they are not text of that page.
std::string NameToUtf8(std::string_view bytes, int codePage);

// A stored name of a kind without a UTF-8 flag (ARJ, LZH, ARC, PAK): as it is when it
// is valid UTF-8, else read through the run's code page (437, the DOS one, when none).
std::string StoredNameToUtf8(std::string_view stored);

}  // namespace common
