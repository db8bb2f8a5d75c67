// The configuration file written when none exists (colour or monochrome colours).
#pragma once

#include <string>
#include <string_view>

namespace cfg {

constexpr const char* kConfigFileName = "DROVER.INI";

// The default file's lines, each ending with CR LF.
std::string DefaultConfigurationText(bool monochrome);
// Monochrome when the command line holds "/bw" (any case) or the display has no colours.
bool WantsMonochrome(std::string_view commandLine);
// Writes the default file to the DOS path; 0 or a DOS error code.
int WriteDefaultConfiguration(std::string_view path, std::string_view commandLine);
// Replaces the value of the first "key=" line of a configuration text (used to build
// the installed file from the default one).
std::string WithValue(std::string text, std::string_view key, std::string_view value);

}  // namespace cfg
