#include "iv/request.h"

#include <cctype>

#include "platform/dos/dos_files.h"

namespace iv {
namespace {

constexpr int kInitFailed = -102;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const bool last = end == std::string::npos;
    // A final line without a line feed is still taken; start then passes the end and stops the
    // loop. A closing line feed adds no empty line.
    if (last) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Lines are read into 255-character buffers.
    if (line.size() > 255) line.resize(255);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string Cut(const std::string& s, size_t room) { return s.size() > room ? s.substr(0, room) : s; }

}  // namespace

int ReadNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long v = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    v = v * 10 + (text[i++] - '0');
    // Clamping after each digit keeps the result within int: "99999999999" reads as 2147483647,
    // and with a minus sign as -2147483647.
    if (v > 2147483647L) v = 2147483647L;
  }
  return static_cast<int>(negative ? -v : v);
}

int ParseRequest(const std::string& text, Request* out) {
  const std::vector<std::string> lines = Lines(text);
  // The marker line comes after the fixed fields, so finding it shows that they are present and
  // the lookups below stay in range. On failure *out is not touched.
  if (lines.size() < 35 || lines[34].find(static_cast<char>(255)) == std::string::npos)
    return kInitFailed;
  Request r;
  const int first = ReadNumber(lines[0]);
  if (first < 0) {
    // A negative first line is a slide count: -12 means 12 slides and -300 is held to 256.
    r.slideCount = first < -256 ? 256 : -first;
    r.typeCode = 0;
  } else {
    r.typeCode = first;
  }
  r.fileName = Cut(lines[1], 14);
  r.basePath = Cut(lines[2], 255);
  // The order of this table is the order of the lines: entry 0 is read from lines[3] and entry 25
  // from lines[28]. A new entry also shifts the count in the loop and the fixed indices after it.
  int* numbers[] = {&r.VRam1024,      &r.ImageRestore,   &r.ImageCsrRes,  &r.ImageLPT,
                    &r.ImageDPI,      &r.ImageSize,      &r.ImageRow,     &r.ImageColumn,
                    &r.ImagePrtMode,  &r.ImageBorder,    &r.TextColor,    &r.Border,
                    &r.Shadow,        &r.BorderColor,    &r.HMBarColor,   &r.HiLiteColor,
                    &r.LBBorder,      &r.LBBorderColor,  &r.LBTextColor,  &r.HelpBorder,
                    &r.HelpBorderColor, &r.HelpTextColor, &r.MouseFg,     &r.MouseBg,
                    &r.MouseSen,      &r.MouseLBSSHalf};
  for (int i = 0; i < 26; ++i) *numbers[i] = ReadNumber(lines[3 + i]);
  r.fileSizeText = Cut(lines[29], 14);
  r.imageDir = Cut(lines[30], 255);
  r.Disable32K = ReadNumber(lines[31]);
  r.SlideShowPause = ReadNumber(lines[32]);
  r.BeepSound = ReadNumber(lines[33]);
  for (int i = 0; i < r.slideCount; ++i) {
    // Slide names follow the marker line. Missing ones become empty strings, so slides.size()
    // always equals slideCount.
    const size_t k = 35 + static_cast<size_t>(i);
    r.slides.push_back(k < lines.size() ? Cut(lines[k], 14) : std::string());
  }
  *out = std::move(r);
  return 0;
}

int ReadRequest(const std::string& dosPath, Request* out) {
  dos::Handle h = 0;
  if (dos::Open(dosPath, dos::kRead, &h) != 0) return kInitFailed;
  std::string text;
  char buf[4096];
  uint32_t done = 0;
  // A request is small; a huge file is no request.
  while (text.size() < (1u << 20) && dos::Read(h, buf, sizeof buf, &done) == 0 && done > 0)
    text.append(buf, done);
  dos::Close(h);
  // A read error ends the loop just as the end of the file does; the marker check then decides
  // whether enough arrived.
  return ParseRequest(text, out);
}

std::string DirectoryPart(const std::string& basePath) {
  // "C:\PICS\CAT" gives "C:\PICS\", "C:CAT" gives "C:", and a bare "CAT" gives an empty string.
  size_t cut = basePath.rfind('\\');
  if (cut == std::string::npos) cut = basePath.rfind(':');
  return cut == std::string::npos ? std::string() : basePath.substr(0, cut + 1);
}

std::string ReplyText(int exitCode, const std::string& directory) {
  return std::to_string(exitCode) + "\r\n" + directory + "\r\n";
}

void WriteReply(const std::string& dosPath, int exitCode, const std::string& directory) {
  dos::Handle h = 0;
  if (dos::Create(dosPath, 0, &h) != 0) return;
  const std::string text = ReplyText(exitCode, directory);
  uint32_t done = 0;
  dos::Write(h, text.data(), static_cast<uint32_t>(text.size()), &done);
  dos::Close(h);
}

}  // namespace iv
