#include "cfg/text_line_reader.h"

#include <algorithm>
#include <cstdint>

#include "platform/dos/dos_files.h"

namespace cfg {
namespace {

constexpr int64_t kBlockSize = 4096;

struct ReaderState {
  bool open = false;
  dos::Handle handle = -1;
  int64_t remaining = 0;  // bytes of the file not read into a block yet
  std::string block;
  size_t pos = 0;         // 0-based position in the block
};
ReaderState reader;

void Reset() {
  if (reader.open) dos::Close(reader.handle);
  reader = ReaderState{};
}

bool ReadBlock() {
  const int64_t size = std::min(kBlockSize, reader.remaining);
  reader.block.assign(static_cast<size_t>(size), '\0');
  uint32_t done = 0;
  if (size > 0 && dos::Read(reader.handle, reader.block.data(), static_cast<uint32_t>(size),
                            &done) != 0)
    return false;
  reader.block.resize(done);
  // A short read (the file shrank) ends the file here.
  reader.remaining = done < size ? 0 : reader.remaining - size;
  reader.pos = 0;
  return true;
}

std::string Finish(std::string line, bool* end) {
  Reset();
  *end = true;
  return line;
}

}  // namespace

std::string ReadTextLine(std::string_view fileName, bool* end) {
  *end = false;
  if (!reader.open) {
    dos::Handle h;
    if (dos::Open(fileName, dos::kRead, &h) != 0) return Finish({}, end);
    reader.open = true;
    reader.handle = h;
    int64_t length = 0;
    if (dos::FileSize(h, &length) != 0 || length <= 0) return Finish({}, end);
    reader.remaining = length;
    if (!ReadBlock()) return Finish({}, end);
  }
  for (;;) {
    // CR ends a line and the byte after it is skipped; a lone LF (a file written on
    // Linux) ends a line too, or every line of such a file would run into the next.
    const size_t cr = reader.pos < reader.block.size() ? reader.block.find_first_of("\r\n", reader.pos)
                                                       : std::string::npos;
    if (cr != std::string::npos) {
      std::string line = reader.block.substr(reader.pos, cr - reader.pos);
      reader.pos = cr + (reader.block[cr] == '\r' ? 2 : 1);
      return line;
    }
    if (reader.remaining == 0) {
      std::string rest =
          reader.pos < reader.block.size() ? reader.block.substr(reader.pos) : std::string();
      return Finish(std::move(rest), end);
    }
    if (reader.pos == 0) {
      // No CR in a whole block: hand the block out as a piece so reading goes on.
      std::string piece = std::move(reader.block);
      if (!ReadBlock()) return Finish(std::move(piece), end);
      return piece;
    }
    // Read the unfinished line again at the start of the next block (a position past
    // the block's end skips the byte after a CR that ended the block).
    const int64_t back = static_cast<int64_t>(reader.block.size()) - static_cast<int64_t>(reader.pos);
    int64_t newPos = 0;
    if (dos::Seek(reader.handle, -back, dos::kSeekCur, &newPos) != 0) return Finish({}, end);
    reader.remaining += back;
    if (reader.remaining <= 0) return Finish({}, end);
    if (!ReadBlock()) return Finish({}, end);
  }
}

void CloseTextLine(bool* end) {
  Reset();
  *end = true;
}

}  // namespace cfg
