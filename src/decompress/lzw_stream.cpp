#include "decompress/lzw_stream.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace unz {

namespace {

constexpr size_t kPiece = 64 * 1024;

struct Source {
  const Reader& read;
  const Progress& progress;
  std::vector<char> buf = std::vector<char>(kPiece);
  int64_t consumed = 0;
  std::string head;  // the first bytes, to know an empty text's stream
  Result failure = Result::kDone;  // why the source stopped giving bytes, if it did
};

la_ssize_t ReadPiece(struct archive*, void* data, const void** piece) {
  Source& src = *static_cast<Source*>(data);
  *piece = src.buf.data();
  if (src.progress && !src.progress(src.consumed)) {
    src.failure = Result::kStopped;
    return -1;
  }
  const int64_t got = src.read(src.buf.data(), src.buf.size());
  if (got < 0) {
    src.failure = Result::kReadError;
    return -1;
  }
  src.head.append(src.buf.data(), std::min(static_cast<size_t>(got), 3 - src.head.size()));
  src.consumed += got;
  return static_cast<la_ssize_t>(got);
}

}  // namespace

Outcome DecompressLzw(const Reader& read, const Writer& write, const Progress& progress) {
  Outcome outcome;
  std::unique_ptr<struct archive, int (*)(struct archive*)> a(archive_read_new(), archive_read_free);
  if (!a) return {Result::kDamaged, 0};
  archive_read_support_filter_compress(a.get());
  archive_read_support_format_raw(a.get());
  Source src{read, progress};
  const auto failed = [&] {
    // The header alone is the stream of an empty text; the filter wants a code.
    if (src.failure == Result::kDone && src.consumed == 3 && src.head.starts_with("\x1f\x9d")) return outcome;
    outcome.result = src.failure != Result::kDone ? src.failure : Result::kDamaged;
    return outcome;
  };
  struct archive_entry* entry = nullptr;
  if (archive_read_open(a.get(), &src, nullptr, ReadPiece, nullptr) != ARCHIVE_OK ||
      archive_read_next_header(a.get(), &entry) != ARCHIVE_OK)
    return failed();
  // The raw format takes any bytes: only the compress filter's own are a .Z stream.
  if (archive_filter_count(a.get()) < 2 || archive_filter_code(a.get(), 0) != ARCHIVE_FILTER_COMPRESS) return failed();
  std::vector<char> out(kPiece);
  for (;;) {
    const la_ssize_t got = archive_read_data(a.get(), out.data(), out.size());
    if (got < 0) return failed();
    if (got == 0) break;
    if (!write(out.data(), static_cast<size_t>(got))) {
      outcome.result = Result::kWriteError;
      return outcome;
    }
    outcome.written += got;
  }
  return outcome;
}

}  // namespace unz
