/*
 * Recognises archives by their first bytes and decides which archive names the ROARC program may
 * write. FileLooksLikeReadOnlyArchive reads the head of a file and passes it to
 * LooksLikeReadOnlyArchive, which checks direct signatures first and then decompresses a little to
 * look for an archive inside. WritableModernKind looks at names only and opens no file.
 */
#include "arch/read_only_kinds.h"

#include <algorithm>
#include <cstring>

#include "unz/stream.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_names.h"

namespace arch {

namespace {

// Must reach past 0x8006, where the ISO 9660 mark ends.
constexpr size_t kHeadBytes = 64 * 1024;
constexpr size_t kInnerBytes = 1024;  // enough for a tar header and an ar's first member

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// A tar header: "ustar" at 257, or an old header whose checksum adds up.
bool IsTarHeader(std::string_view h) {
  if (h.size() < 512) return false;
  if (h.substr(257, 5) == "ustar") return true;
  unsigned sum = 0;
  // The checksum field itself, bytes 148 to 155, counts as blanks, because the sum is defined that
  // way.
  for (size_t i = 0; i < 512; ++i) sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(h[i]);
  unsigned stored = 0;
  bool digits = false;
  for (size_t i = 148; i < 156; ++i) {
    const char c = h[i];
    // The stored sum is octal text: "5742" gives 3042. Blanks and zero bytes before the digits are
    // skipped, and one after them ends the number.
    if (c >= '0' && c <= '7') stored = stored * 8 + static_cast<unsigned>(c - '0'), digits = true;
    else if (c == ' ' || c == '\0') { if (digits) break; }
    else return false;
  }
  return digits && h[0] != '\0' && stored == sum;
}

// Archives that sit behind a compression: tar, cpio, ar.
bool IsInnerArchive(std::string_view h) {
  // The two-byte marks are binary cpio's number 070707 (0x71C7) in either byte order.
  return IsTarHeader(h) || StartsWith(h, "070707") || StartsWith(h, "070701") || StartsWith(h, "070702") ||
         StartsWith(h, "!<arch>\n") || StartsWith(h, "\xc7\x71") || StartsWith(h, "\x71\xc7");
}

// The first bytes a compressed head decompresses to (a head cut short still gives what
// it holds).
std::string Inner(unz::Format format, std::string_view in) {
  std::string out;
  size_t at = 0;
  unz::Decompress(
      format,
      [&](char* buf, size_t n) -> int64_t {
        // Limited to what is left of the head; at its end this returns 0, which tells the
        // decompressor that the input is over.
        n = std::min(n, in.size() - at);
        std::memcpy(buf, in.data() + at, n);
        at += n;
        return static_cast<int64_t>(n);
      },
      [&](const char* buf, size_t n) {
        // Output is cut to the room left, so it never grows past kInnerBytes and the subtraction
        // cannot wrap.
        out.append(buf, std::min(n, kInnerBytes - out.size()));
        return out.size() < kInnerBytes;  // enough seen: stop
      });
  return out;
}

}  // namespace

bool InExtensionList(std::string_view extension, std::string_view list) {
  // Without this an empty item in the list would match a name that has no extension.
  if (extension.empty()) return false;
  size_t from = 0;
  while (from <= list.size()) {
    size_t comma = list.find(',', from);
    if (comma == std::string_view::npos) comma = list.size();
    std::string_view item = list.substr(from, comma - from);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    // Setting bit 0x20 makes letters compare without case, as "T" (0x54) becomes "t" (0x74);
    // digits have the bit already.
    if (item.size() == extension.size() &&
        std::equal(item.begin(), item.end(), extension.begin(),
                   [](char a, char b) { return (a | 0x20) == (b | 0x20); }))
      return true;
    from = comma + 1;
  }
  return false;
}

bool LooksLikeReadOnlyArchive(std::string_view h) {
  if (StartsWith(h, "7z\xbc\xaf\x27\x1c") || StartsWith(h, "Rar!\x1a\x07") || StartsWith(h, "MSCF") ||
      StartsWith(h, "\xed\xab\xee\xdb") || StartsWith(h, "xar!") || IsInnerArchive(h))
    return true;
  // The size check comes first because substr throws when its start lies beyond the end.
  if (h.size() >= 0x8006 && h.substr(0x8001, 5) == "CD001") return true;  // ISO 9660
  // Compression alone is not enough: a gzip file holding plain text is refused, one holding a tar
  // is accepted.
  if (StartsWith(h, "\x1f\x8b")) return IsInnerArchive(Inner(unz::Format::kGzip, h));
  if (StartsWith(h, "BZh")) return IsInnerArchive(Inner(unz::Format::kBzip2, h));
  // The literal is split because the 7 would otherwise be read as part of the hex escape.
  if (StartsWith(h, "\xfd" "7zXZ")) return IsInnerArchive(Inner(unz::Format::kXz, h));
  if (StartsWith(h, "\x28\xb5\x2f\xfd")) return IsInnerArchive(Inner(unz::Format::kZstd, h));
  if (StartsWith(h, "\x1f\x9d")) return IsInnerArchive(Inner(unz::Format::kCompress, h));
  return false;
}

bool WritableModernKind(const cfg::Settings& s, std::string_view archiveName) {
  const std::string setting = dos::LowerAscii(s.ROARC);
  const std::string tail = "anyarc.exe";
  if (setting.size() < tail.size() || setting.compare(setting.size() - tail.size(), tail.size(), tail) != 0) return false;
  // Only the last extension counts, so "x.tar.gz" is looked up as "gz".
  const size_t dot = archiveName.rfind('.');
  return dot != std::string_view::npos && InExtensionList(archiveName.substr(dot + 1), kModernExtensions);
}

bool FileLooksLikeReadOnlyArchive(const std::string& dosPath) {
  dos::Handle h;
  if (dos::Open(dosPath, dos::kRead, &h) != 0) return false;
  std::string head(kHeadBytes, '\0');
  uint32_t got = 0, done = 0;
  // A read may give less than asked, so it repeats until the buffer is full, the file ends or a
  // read fails; what was read by then is still examined.
  while (got < kHeadBytes && dos::Read(h, head.data() + got, static_cast<uint32_t>(kHeadBytes - got), &done) == 0 &&
         done > 0)
    got += done;
  dos::Close(h);
  // Cut to the bytes read, so the size checks see the real length and not the zero filling.
  head.resize(got);
  return LooksLikeReadOnlyArchive(head);
}

}  // namespace arch
