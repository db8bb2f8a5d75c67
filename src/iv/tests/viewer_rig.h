// A viewer on a temporary drive, a scripted console and a headless display.
#pragma once

#include <string>
#include <vector>

#include "iv/viewer.h"
#include "imaging/imaging.h"
#include "platform/vga/display_backends.h"
#include "platform/con/virtual_console.h"
#include "support/temp_drive.h"

namespace ivtest {

struct Rig {
  explicit Rig(vga::Adapter adapter = {}) : display(adapter) {
    display.SetBackend(&backend);
    v.console = &console;
    v.display = &display;
    con::SetActive(&console);
  }
  ~Rig() { con::SetActive(nullptr); }

  // The request for one image (or, with slides, a slide show); `changes` replaces
  // request lines by number (1-based).
  std::string Request(const std::string& name, int type,
                      const std::vector<std::pair<int, std::string>>& changes = {},
                      const std::vector<std::string>& slides = {}) const;
  // Writes droveri.ini into the drive's root and returns its DOS path.
  std::string WriteRequest(const std::string& text) const;
  // Runs the viewer as the program does; returns the exit code.
  int Run(const std::vector<std::string>& args);
  // Reply lines of the transfer file.
  std::vector<std::string> Reply() const;
  // An 8-bit test image: pixel (x, y) = (x + 2y) % 7, palette entry i = (40i, 255 - 30i, 10i).
  static imaging::ImageRecord Pattern(int w, int h);
  void WriteGif(const std::string& name, const imaging::ImageRecord& img) const;

  testing_support::TempDrive drive;
  con::VirtualConsole console;
  vga::HeadlessBackend backend;
  vga::Display display;
  iv::Viewer v;
};

// An RGB colour of a frame.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
Rgb PixelOf(const vga::Frame& f, int x, int y);
// What a palette entry of 0..255 components shows through the 6-bit DAC.
Rgb ThroughDac(int r, int g, int b);

// Runs a host command and returns its standard output.
std::string HostCommand(const std::string& command);

}  // namespace ivtest
