#include "dbase/dbf_memo.h"

#include <algorithm>
#include <memory>

#include "dbase/dbf_io.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_names.h"

namespace dbase {
namespace {

uint32_t Be32(const uint8_t* b) {
  return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

// The DOS path of the host file beside the table with the same stem and the given
// extension (upper case, with its dot), in any case; empty when there is none.
std::string SiblingFile(std::string_view tablePath, const std::string& extension) {
  dos::ResolvedPath r;
  if (dos::Resolve(tablePath, &r) != 0 || !r.exists) return {};
  std::string host = r.host;
  size_t slash = host.rfind('/');
  std::string name = host.substr(slash == std::string::npos ? 0 : slash + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  std::shared_ptr<const dos::DosDirListing> listing;
  if (dos::ListDosNames(r.hostParent, &listing) != 0 || !listing) return {};
  size_t i = listing->FindUpperHost(dos::UpperAscii(name) + extension);
  if (i == dos::DosDirListing::npos) return {};
  return DirectoryOf(r.dos) + listing->DosName(i);
}

}  // namespace

void OpenMemoFile(std::string_view tablePath, DbfTable* t) {
  CloseMemoFile(t);
  t->memo = MemoFile{};
  bool wanted = false;
  for (const DbfField& f : t->fields) wanted = wanted || IsMemoField(*t, f);
  if (!wanted) return;
  MemoFormat format = MemoFormat::kFpt;
  std::string path = SiblingFile(tablePath, ".FPT");
  if (path.empty()) {
    path = SiblingFile(tablePath, ".DBT");
    format = t->version == 0x83 ? MemoFormat::kDbt3 : MemoFormat::kDbt4;
  }
  dos::Handle h = -1;
  uint8_t head[24] = {};
  size_t got = 0;
  if (path.empty() || dos::Open(path, dos::kRead, &h) != 0) {
    t->memo.missing = true;
    return;
  }
  if (ReadSome(h, head, sizeof head, &got) != 0 || got < sizeof head) {
    dos::Close(h);
    t->memo.missing = true;
    return;
  }
  uint32_t block = 512;
  if (format == MemoFormat::kFpt)
    block = uint32_t(head[6]) << 8 | head[7];
  else if (format == MemoFormat::kDbt4)
    block = uint32_t(head[20]) | uint32_t(head[21]) << 8;
  if (block == 0) block = 512;
  t->memo.format = format;
  t->memo.path = path;
  t->memo.handle = h;
  t->memo.blockSize = block;
}

void CloseMemoFile(DbfTable* t) {
  if (t->memo.handle >= 0) dos::Close(t->memo.handle);
  t->memo.handle = -1;
}

uint32_t MemoBlock(std::string_view b) {
  if (b.size() == 4)
    return uint32_t(uint8_t(b[0])) | uint32_t(uint8_t(b[1])) << 8 | uint32_t(uint8_t(b[2])) << 16 |
           uint32_t(uint8_t(b[3])) << 24;
  uint64_t v = 0;
  bool digits = false;
  for (char c : b) {
    if (c >= '0' && c <= '9') {
      v = v * 10 + uint64_t(c - '0');
      if (v > UINT32_MAX) return 0;
      digits = true;
    } else if (c != ' ' && c != '\0') {
      return 0;  // not a number: no memo
    } else if (digits) {
      break;
    }
  }
  return uint32_t(v);
}

MemoText ReadMemo(const DbfTable& t, uint32_t block) {
  MemoText memo;
  const MemoFile& m = t.memo;
  if (block == 0 || m.handle < 0) return memo;
  int64_t size = 0;
  if (dos::FileSize(m.handle, &size) != 0) return memo;
  const int64_t at = int64_t(block) * m.blockSize;
  if (at >= size || SeekTo(m.handle, at) != 0) return memo;
  size_t got = 0;
  if (m.format == MemoFormat::kDbt3) {
    // Blocks up to the first end-of-text byte (or the file's end).
    std::string data;
    std::string chunk(m.blockSize, '\0');
    while (data.size() < kMaxMemoBytes) {
      if (ReadSome(m.handle, chunk.data(), chunk.size(), &got) != 0 || got == 0) break;
      size_t end = chunk.find('\x1A');
      if (end != std::string::npos && end < got) {
        data.append(chunk, 0, end);
        break;
      }
      data.append(chunk, 0, got);
    }
    if (data.size() > kMaxMemoBytes) data.resize(kMaxMemoBytes);
    memo.present = true;
    memo.bytes = std::move(data);
    return memo;
  }
  uint8_t head[8];
  if (ReadSome(m.handle, head, sizeof head, &got) != 0 || got < sizeof head) return memo;
  uint32_t length;
  if (m.format == MemoFormat::kFpt) {
    memo.binary = Be32(head) != 1;  // 1 text; 0 picture, 2 object
    length = Be32(head + 4);
  } else {
    length = uint32_t(head[4]) | uint32_t(head[5]) << 8 | uint32_t(head[6]) << 16 |
             uint32_t(head[7]) << 24;
  }
  // dBASE IV counts the 8 bytes of the block head in the length, yet writers put a
  // line end after the counted text; the text ends at the filler byte 0x1F, and only
  // without one at the counted length.
  const bool dbt4 = m.format == MemoFormat::kDbt4;
  const int64_t available = size - at - 8;
  if (!dbt4 && int64_t(length) > available) return memo;  // runs past the file's end
  memo.bytes.assign(size_t(std::min<int64_t>({int64_t(length), available, int64_t(kMaxMemoBytes)})),
                    '\0');
  if (ReadSome(m.handle, memo.bytes.data(), memo.bytes.size(), &got) != 0) return MemoText{};
  memo.bytes.resize(got);
  if (dbt4) {
    size_t end = memo.bytes.find('\x1F');
    if (end != std::string::npos)
      memo.bytes.resize(end);
    else if (length >= 8 && memo.bytes.size() > length - 8)
      memo.bytes.resize(length - 8);
  }
  memo.present = true;
  return memo;
}

}  // namespace dbase
