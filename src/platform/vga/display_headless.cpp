#include <cstdio>

#include "platform/vga/display_backends.h"

namespace vga {

void HeadlessBackend::ShowGraphics(const Display& display) {
  frames.push_back(display.Snapshot());
  if (directory_.empty()) return;
  char name[32];
  std::snprintf(name, sizeof name, "/frame-%04zu.png", ++written_);
  const std::vector<uint8_t> png = EncodePng(frames.back());
  if (FILE* f = std::fopen((directory_ + name).c_str(), "wb")) {
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
  }
  // Only the newest frame is needed in memory once it is on disk.
  if (frames.size() > 1) frames.front() = Frame{}, frames.erase(frames.begin(), frames.end() - 1);
}

}  // namespace vga
