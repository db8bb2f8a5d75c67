// Named printer configurations kept in the configuration file: sending one to its
// port, choosing one from a list, and saving the DEFAULT.
#pragma once

#include <string>
#include <vector>

#include "config/settings.h"

namespace cfg {

// What the last configuration found for sending left behind, for the printouts.
struct PrinterState {
  std::string Port = "LPT1";              // PRN, LPT1, LPT2 or LPT3
  std::vector<std::string> SetupLines;    // at most 10
};

enum PrinterMode : int { kConfigPrn = 1, kSetConfigDefault = 2, kSendDefault = 3 };

// Returns 0 (done or cancelled), 71, -109, -111, -112, or the error number of a failed
// save. Mode 2 changes s.PrnSetupDefault and the file.
int PrinterConfiguration(Settings& s, PrinterState& printer, const std::string& configPath, int mode);

// Pieces, for the callers and the tests.
// The port of an entry line: the text after ":", upper case; anything but PRN, LPT2
// and LPT3 (and no ":") gives LPT1.
std::string EntryPort(const std::string& entryLine);
// The 17-character list item of an entry line.
std::string EntryItem(const std::string& entryLine);
// Sends the configuration whose name begins with `name` ("DEFAULT": PrnSetupDefault).
int SendPrinterConfiguration(const Settings& s, PrinterState& printer, const std::string& configPath,
                             const std::string& name);
// Writes the configuration file again with the new DEFAULT; the old file stays as it
// was when anything fails.
int SaveDefaultConfiguration(Settings& s, const std::string& configPath, const std::string& name);

}  // namespace cfg
