// Named printer configurations kept in the configuration file: sending one to its
// port, choosing one from a list, and saving the DEFAULT.
#pragma once

#include <string>
#include <vector>

#include "cfg/printer_entries.h"
#include "cfg/settings.h"

namespace printing {

enum PrinterMode : int { kConfigPrn = 1, kSetConfigDefault = 2, kSendDefault = 3 };

// Returns 0 (done or cancelled), 71, -109, -111, -112, or the error number of a failed
// save. Mode 2 changes s.PrnSetupDefault and the file.
int PrinterConfiguration(cfg::Settings& s, cfg::PrinterState& printer, const std::string& configPath, int mode);

// Pieces, for the callers and the tests.
// Sends the configuration whose name begins with `name` ("DEFAULT": PrnSetupDefault).
int SendPrinterConfiguration(const cfg::Settings& s, cfg::PrinterState& printer, const std::string& configPath,
                             const std::string& name);
// Writes the configuration file again with the new DEFAULT; the old file stays as it
// was when anything fails.
int SaveDefaultConfiguration(cfg::Settings& s, const std::string& configPath, const std::string& name);
// Removes the new configuration file a save that never finished left beside the
// configuration file (a save older than two minutes); true when one was removed.
bool RemoveStaleNewConfiguration(const std::string& configPath);

}  // namespace printing
