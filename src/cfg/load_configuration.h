// Start-up loading of the configuration: program and start-up directories, the default
// file when none exists, the settings, the temporary and work directories, the checks
// that end the program (DOS version, disk room, "/i").
#pragma once

#include <string_view>

#include "cfg/settings.h"

namespace cfg {

enum class LoadResult {
  kContinue,    // settings and work directories are ready
  kEndOk,       // "/i": the default file was written; end with status 0
  kEndFailed,   // a start-up check failed (already reported); end with status 1
};

// The command line is the cleaned-up, lower-cased tail. Messages of the checks go to
// the console's teletype output.
LoadResult LoadConfiguration(Settings* s, std::string_view fileName,
                             std::string_view commandLine);
// The same with the program's own DOS path given (tests).
LoadResult LoadConfigurationFor(Settings* s, std::string_view fileName,
                                std::string_view commandLine, std::string_view programPath);

// Steps of the loader, usable on their own.
void ApplyIniLines(Settings* s, const std::vector<std::string>& lines);
// The settings of the default file as a new configuration gets them (no derived paths).
Settings DefaultSettings(bool monochrome = false);
int64_t MeasureDelayCalibration();
void DeriveMousePointerColours(Settings* s);

}  // namespace cfg
