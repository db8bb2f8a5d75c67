// Capture and printing: the open capture file and the last printer configuration sent.
#pragma once

#include <cstdint>
#include <string>

#include "printing/printer_config.h"

namespace printing {

struct CaptureState {
  bool CaptureOn = false;
  int CaptureFileNo = 0;
  int32_t CaptureNext = 0;
  std::string CaptureFileName;
  bool PrinterConfigured = false;
  cfg::PrinterState Printer;  // port and setup text lines of the last configuration sent
};

}  // namespace printing
