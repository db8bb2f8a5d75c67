// Printing a text file on the port of the last printer configuration.
#pragma once

#include <string>

#include "cfg/settings.h"
#include "printing/printer_config.h"

namespace printing {

// Writes the setup text lines, then every line of the source (up to each CR; an LF
// after it is skipped) followed by CR LF, showing the per cent done on row 25. ESC
// stops after the current line. Returns 0, or -112 when a write (or the open of the
// port) failed.
int PrintTextFile(const cfg::Settings& s, const cfg::PrinterState& printer, const std::string& sourcePath,
                  const std::string& destination);

}  // namespace printing
