/*
 * Supplies the request files, images and checks that viewer tests run on. Request builds the text,
 * WriteRequest puts it into droveri.ini and returns the path to hand to Run, and Run ends with the
 * reply written over that same file. Reply therefore reads the answer only after Run; before it,
 * the request itself comes back.
 */
#include "viewer_rig.h"

#include <cstdio>

namespace ivtest {

std::string Rig::Request(const std::string& name, int type,
                         const std::vector<std::pair<int, std::string>>& changes,
                         const std::vector<std::string>& slides) const {
  std::vector<std::string> l = {slides.empty() ? std::to_string(type) : "-" + std::to_string(slides.size()),
                                name, slides.empty() ? "C:\\" + name.substr(0, name.find('.')) : "",
                                "0", "0", "100", "0", "300", "8", "0", "100", "0", "0",
                                "7", "1", "1", "31", "112", "79", "1", "7", "7", "1", "15", "15",
                                "112", "-2", "8", "5", "1234", "", "0", "10", "0",
                                std::string(1, static_cast<char>(255))};
  // Line numbers must lie in 1 to 35, as the index is not checked; a later change to the same line
  // wins.
  for (const auto& [line, text] : changes) l[static_cast<size_t>(line - 1)] = text;
  std::string out;
  for (const std::string& s : l) out += s + "\r\n";
  for (const std::string& s : slides) out += s + "\r\n";
  return out;
}

std::string Rig::WriteRequest(const std::string& text) const {
  drive.WriteHostFile("droveri.ini", text);
  return std::string(1, drive.Letter()) + ":\\DROVERI.INI";
}

int Rig::Run(const std::vector<std::string>& args) {
  const int code = iv::RunViewer(v, args);
  iv::FinishViewer(v, code);
  return code;
}

// "A\r\n\r\nB" gives A, an empty line and B: a final CRLF adds no line, and a last line without
// one still counts.
std::vector<std::string> Rig::Reply() const {
  std::string text = drive.ReadHostFile("droveri.ini");
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

imaging::ImageRecord Rig::Pattern(int w, int h) {
  imaging::ImageRecord img;
  imaging::AllocateImage(img, w, h);
  img.area = {0, 0, w - 1, h - 1};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.At(x, y) = static_cast<uint8_t>((x + 2 * y) % 7);
  // Pixels use entries 0 to 6 only, where nothing wraps: entry 6 is (240, 75, 60). From entry 7 on
  // the casts keep the low byte, so red 280 becomes 24.
  for (int i = 0; i < 256; ++i) {
    img.palette[i * 3] = static_cast<uint8_t>(40 * i);
    img.palette[i * 3 + 1] = static_cast<uint8_t>(255 - 30 * i);
    img.palette[i * 3 + 2] = static_cast<uint8_t>(10 * i);
  }
  img.paletteLength = 768;
  return img;
}

void Rig::WriteGif(const std::string& name, const imaging::ImageRecord& img) const {
  std::vector<uint8_t> bytes;
  imaging::EncodeGif(img, false, {}, bytes);
  drive.WriteHostFile(name, std::string(bytes.begin(), bytes.end()));
}

Rgb PixelOf(const vga::Frame& f, int x, int y) {
  const uint8_t* p = &f.rgb[(static_cast<size_t>(y) * f.width + x) * 3];
  return {p[0], p[1], p[2]};
}

// The low two bits are lost and refilled from the top two: 200 becomes 50, then 200 | 3 = 203,
// while 255 stays 255.
Rgb ThroughDac(int r, int g, int b) {
  auto e = [](int v) { return ((v >> 2) << 2) | ((v >> 2) >> 4); };
  return {e(r), e(g), e(b)};
}

// A command that cannot be started gives an empty string, and the exit status is dropped.
std::string HostCommand(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

}  // namespace ivtest
