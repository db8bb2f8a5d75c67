// CTRL+P: the printing dialogue and the print of the current region as one PCL job,
// to a printer port (LPT1 to LPT3) or into a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "iv/print_raster.h"
#include "iv/viewer_state.h"

namespace iv {

struct PrintAnswers {
  bool toPrinter = true;
  int width = 0, height = 0;  // the proportions
  int brightness = 0;         // brighten process 1 change, 0 = none
  bool midrange = false;      // brighten process 2
  std::string file;           // DOS path when printing to a file
};

// The grey picture to print: the region's pixels by the grey weights of their entries
// (a 24-bit image reduced first), then the brightness answers. -14 when memory is short.
int PreparePrintPicture(Viewer& v, const PrintAnswers& a, imaging::ImageRecord* grey);

// The whole job for the answers and the viewer's settings: raster, then a form feed.
// Without memory for a copy, an 8-bit picture is made in the working image, which is
// then brought back as loaded.
int BuildPrintJob(Viewer& v, const PrintAnswers& a, std::vector<uint8_t>* job);

// Sends the job: the port's readiness first (-18), a file that cannot be created -10,
// a failed write -18.
int SendPrintJob(const Viewer& v, const PrintAnswers& a, const std::vector<uint8_t>& job);

// The command: kKeepGoing.
int PrintImage(Viewer& v);

}  // namespace iv
