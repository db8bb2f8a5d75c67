// The lha.exe command line: l/v list, e/x extract, t test, d delete, a/u/m add,
// s self-extracting program. Switches are "/" followed by letters and digits
// ("/n2m1a1c1"); "/x1" keeps directory names. Never asks anything.
#pragma once

#include <string>
#include <vector>

namespace lzh {

// args without the program name. Exit code: 0 done, 1 some members failed, 2 nothing
// done (bad command line, missing or damaged archive).
int LhaMain(const std::vector<std::string>& args);

// Name of the self-extracting stub program beside lha.exe, and its marker.
constexpr char kSfxStubName[] = "lhasfx.stub";
constexpr char kSfxMarker[] = "LHA's SFX";

}  // namespace lzh
