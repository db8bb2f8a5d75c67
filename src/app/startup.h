// The main program from start to end: banner, command line, configuration, break
// handling, the first file, the main loop and the exit sequence.
#pragma once

#include <string>
#include <vector>

#include "app/program_state.h"

namespace app {

// The command-line tail (the arguments joined by blanks) without leading blanks and
// tabs and trailing blanks, in lower case.
std::string BuildCommandLine(const std::vector<std::string>& args);
// When the command line names an existing file: its drive and directory become
// current and FileName, ChosenPath, CurrentDosPath and HaveFile are set.
void TakeCommandLineFile(ProgramState& st);
// True when the command line asks for the configuration file to be written (/i).
bool InstallRequested(const std::vector<std::string>& args);
// /i without a terminal (an install script): writes the default configuration beside
// the program when there is none, and nothing else; no console is needed. The exit
// status; *error gets the reason of a failure.
int InstallConfiguration(const std::vector<std::string>& args, const std::string& programPath,
                         std::string* error);
// Runs the program on the active console; the exit status.
// `start`: how the file the command line names opens.
int RunDrover(const std::vector<std::string>& args, const view::StartView& start = {});
// The same with a program state prepared by the caller (tests set the program path).
int RunDroverWith(ProgramState& st, const std::vector<std::string>& args,
                  const std::string& programPath);

constexpr const char* kBanner = "DeskROVER v3.01";
constexpr const char* kBannerSecondLine = "Text, dBASE, archive and image viewer for the terminal";

}  // namespace app
