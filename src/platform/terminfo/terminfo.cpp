/*
 * Finds a terminal's compiled terminfo entry on disk and takes from it the number of colours and
 * whether foreground and background can be set. ReadColourCaps goes through the folders from
 * SearchDirs and hands each file it can read to ParseEntry, which checks the layout before it
 * stores a result. A file that cannot be opened or parsed is passed over and the search goes on.
 * The environment is read anew on each call.
 */
#include "platform/terminfo/terminfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace terminfo {
namespace {

// Capability numbers of the compiled format (the order of ncurses' Caps table).
constexpr int kMaxColors = 13;
constexpr int kSetForeground = 302, kSetBackground = 303;
constexpr int kSetAForeground = 359, kSetABackground = 360;
constexpr size_t kMaxEntryBytes = 1 << 16;

// Little-endian and signed: FF FF reads as -1, FE FF as -2. The caller makes sure both bytes
// exist.
int Short(std::string_view b, size_t at) {
  const auto lo = static_cast<uint8_t>(b[at]), hi = static_cast<uint8_t>(b[at + 1]);
  return static_cast<int16_t>(lo | hi << 8);
}

int32_t Int(std::string_view b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + size_t(i)]);
  return static_cast<int32_t>(v);
}

}  // namespace

bool ParseEntry(std::string_view b, ColourCaps* out) {
  if (b.size() < 12) return false;
  const int magic = Short(b, 0);
  if (magic != 0432 && magic != 01036) return false;
  const size_t numberSize = magic == 01036 ? 4 : 2;
  const int nameBytes = Short(b, 2), bools = Short(b, 4), numbers = Short(b, 6),
            strings = Short(b, 8), tableBytes = Short(b, 10);
  // A negative count would become a huge size_t in the sums below.
  if (nameBytes < 0 || bools < 0 || numbers < 0 || strings < 0 || tableBytes < 0) return false;
  size_t at = 12 + size_t(nameBytes) + size_t(bools);
  // With 6 name bytes and 1 boolean, 12 + 6 + 1 = 19 moves up to 20.
  if (at % 2) ++at;  // numbers start on an even byte
  const size_t numbersAt = at;
  const size_t offsetsAt = numbersAt + size_t(numbers) * numberSize;
  const size_t tableAt = offsetsAt + size_t(strings) * 2;
  // The sections follow one another, so this one check bounds every read below. Counts are at most
  // 32767, so the sums cannot overflow.
  if (tableAt + size_t(tableBytes) > b.size()) return false;
  ColourCaps caps;
  // Entries may end their number list early; index 13 exists only when at least 14 are stored.
  if (kMaxColors < numbers) {
    const size_t p = numbersAt + size_t(kMaxColors) * numberSize;
    const int v = numberSize == 4 ? Int(b, p) : Short(b, p);
    caps.colours = v < 0 ? -1 : v;
  }
  auto present = [&](int cap) {
    // The string list may be short in the same way.
    if (cap >= strings) return false;
    const int offset = Short(b, offsetsAt + size_t(cap) * 2);
    return offset >= 0 && offset < tableBytes;  // -1 absent, -2 cancelled
  };
  // Either the ANSI string or the older one is enough.
  caps.setForeground = present(kSetAForeground) || present(kSetForeground);
  caps.setBackground = present(kSetABackground) || present(kSetBackground);
  *out = caps;
  return true;
}

std::vector<std::string> SearchDirs() {
  std::vector<std::string> dirs;
  auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  };
  if (!env("TERMINFO").empty()) dirs.push_back(env("TERMINFO"));
  if (!env("HOME").empty()) dirs.push_back(env("HOME") + "/.terminfo");
  const std::string list = env("TERMINFO_DIRS");
  // Runs while start <= size, so "a:b" gives "a", then "b", and stops when start reaches 4.
  for (size_t start = 0; !list.empty() && start <= list.size();) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    // An empty element stands for the system folders.
    if (end > start) dirs.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  for (const char* d : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) dirs.push_back(d);
  return dirs;
}

bool ReadColourCaps(std::string_view term, ColourCaps* out) {
  // A name with a slash, or a leading dot, would reach outside the database.
  if (term.empty() || term.find('/') != std::string_view::npos || term.front() == '.') return false;
  static constexpr char kHexDigits[] = "0123456789abcdef";
  // Unsigned, so that a byte of 0x80 or more does not make a negative index.
  const unsigned char first = static_cast<unsigned char>(term.front());
  const std::string hex = {kHexDigits[first >> 4], kHexDigits[first & 15]};
  // Plain reads: a stream would set up its locale first, at every start.
  for (const std::string& dir : SearchDirs()) {
    // Databases name the subfolder by first letter or, for file systems that ignore case, by its
    // hex code: "q" or "71".
    for (const std::string& sub : {std::string(1, term.front()), hex}) {
      const std::string path = dir + "/" + sub + "/" + std::string(term);
      const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      // As much room as the entry takes: zeroing the largest size costs more than the read.
      struct stat info;
      // Stays at the maximum when the size is unknown or 0; a larger file is read only up to it.
      size_t room = kMaxEntryBytes;
      if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        room = std::min(room, static_cast<size_t>(info.st_size));
      std::string bytes(room, '\0');
      size_t got = 0;
      // Reads may come back short, so it repeats until the buffer is full or the file ends. An
      // error other than EINTR leaves a partial entry for ParseEntry to judge.
      for (ssize_t n; got < bytes.size() && (n = read(fd, bytes.data() + got, bytes.size() - got)) != 0;) {
        if (n < 0) {
          if (errno == EINTR) continue;
          break;
        }
        got += static_cast<size_t>(n);
      }
      close(fd);
      // Without this cut the zero padding would count as entry bytes in ParseEntry's size check.
      bytes.resize(got);
      if (ParseEntry(bytes, out)) return true;
    }
  }
  return false;
}

}  // namespace terminfo
