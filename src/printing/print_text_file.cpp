/*
 * Copies a text file to a printer port line by line, behind the setup text lines of the last
 * configuration. Source hands out lines from a buffered handle and counts the bytes taken; that
 * count both ends the copy and gives the per cent shown. A failed write sets one result code
 * instead of returning, so once both handles are open they are closed on a single way out.
 */
#include "printing/print_text_file.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/con/console.h"
#include "platform/dos/dos_files.h"
#include "ui/keys.h"
#include "ui/messages.h"
#include "ui/row25.h"
#include "ui/screen.h"

namespace printing {

using cfg::PrinterState;
using cfg::Settings;

namespace {

constexpr uint32_t kChunk = 1 << 16;

// A buffered reader of the source that knows its 1-based read position.
class Source {
 public:
  explicit Source(dos::Handle h) : h_(h) {}
  // One line up to the next CR (not included); an LF right after the CR is skipped.
  bool ReadLine(std::string* line) {
    line->clear();
    for (;;) {
      // Once a byte has been taken, this returns true with an empty line even at the end, so it is
      // the Position() check in PrintTextFile that stops the copy there.
      if (at_ == buf_.size() && !Fill()) return !line->empty() || consumed_ > 0;
      const char* b = buf_.data() + at_;
      const size_t n = buf_.size() - at_;
      const void* cr = std::memchr(b, '\r', n);
      if (!cr) {
        line->append(b, n);
        Take(n);
        continue;
      }
      const size_t k = static_cast<const char*>(cr) - b;
      line->append(b, k);
      Take(k + 1);
      // The CR can be the last byte of a chunk; without this refill the LF that opens the next
      // chunk would start the next line.
      if (at_ == buf_.size()) Fill();
      if (at_ < buf_.size() && buf_[at_] == '\n') Take(1);
      return true;
    }
  }
  int64_t Position() const { return position_ + 1; }  // next byte to read, 1-based

 private:
  bool Fill() {
    buf_.resize(kChunk);
    uint32_t got = 0;
    if (dos::Read(h_, buf_.data(), kChunk, &got) != 0) got = 0;
    buf_.resize(got);
    at_ = 0;
    return got > 0;
  }
  void Take(size_t n) {
    at_ += n;
    position_ += static_cast<int64_t>(n);
    consumed_ += n;
  }
  dos::Handle h_;
  std::vector<char> buf_;
  size_t at_ = 0;
  int64_t position_ = 0;
  size_t consumed_ = 0;
};

bool WriteAll(dos::Handle h, const std::string& text) {
  uint32_t done = 0;
  return dos::Write(h, text.data(), static_cast<uint32_t>(text.size()), &done) == 0 && done == text.size();
}

}  // namespace

int PrintTextFile(const Settings& s, const PrinterState& printer, const std::string& sourcePath,
                  const std::string& destination) {
  con::Console& console = con::Active();
  ui::ShowRow25Text(s, " Printing File....");
  console.Present();
  dos::Handle in = -1, out = -1;
  if (dos::Open(sourcePath, dos::kRead, &in) != 0) return ui::kMsgPrinterNotReady;
  int64_t length = 0;
  dos::FileSize(in, &length);
  if (dos::Open(destination, dos::kWrite, &out) != 0) {
    dos::Close(in);
    return ui::kMsgPrinterNotReady;
  }
  int result = 0;
  for (const std::string& line : printer.SetupLines) {
    if (!WriteAll(out, line + "\r\n")) {
      result = ui::kMsgPrinterNotReady;
      break;
    }
  }
  Source source(in);
  std::string line;
  while (result == 0) {
    con::Key key;
    // One key is taken per line, and one other than ESC is dropped.
    const bool esc = console.PollKey(&key) && key.ascii == ui::kKeyEsc;
    if (source.Position() > length || esc) break;
    if (!source.ReadLine(&line)) break;
    if (!WriteAll(out, line + "\r\n")) {
      result = ui::kMsgPrinterNotReady;
      break;
    }
    // The position is already one past the bytes read, so a single 50-byte line ends on 51 * 100 /
    // 50 = 102.
    const int32_t percent = length > 0 ? static_cast<int32_t>(source.Position() * 100 / length) : 100;
    ui::PutTextHidden(std::to_string(percent) + " %", ui::BarRow(), 19, s.HMBarColor);
  }
  dos::Close(in);
  if (dos::Close(out) != 0 && result == 0) result = ui::kMsgPrinterNotReady;
  return result;
}

}  // namespace printing
