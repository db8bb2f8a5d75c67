// Any bytes as an archive of the kinds read through libarchive: listing, the listing
// text, the names made safe and every member read end cleanly, with each member's
// bytes bounded (a small input may unpack to a great deal).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "any_archive.h"
#include "any_listing.h"
#include "common/member_names.h"

namespace {

const std::string& Path() {
  static const std::string path = [] {
    char tmpl[] = "/tmp/drover-anyarc-fuzz-XXXXXX";
    static const std::string dir = mkdtemp(tmpl) ? tmpl : "";
    if (!dir.empty()) std::atexit([] { std::filesystem::remove_all(dir); });
    return (dir.empty() ? std::string("/tmp/drover-anyarc-fuzz-input") : dir + "/input");
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream f(Path(), std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  anyarc::Contents c;
  if (!anyarc::ReadContents(Path(), &c).empty()) return 0;
  const anyarc::Names n = anyarc::ListingNames(c);
  const std::string listing = anyarc::FormatListing(c, n, "input");
  // The listing that holds no member says the same.
  std::string streamed;
  if (!anyarc::StreamListing(Path(), "input", [&](std::string_view p) { streamed += p; }).empty() ||
      streamed != listing)
    std::abort();
  // No control character of a name reaches the listing (CR LF end its lines), C1
  // ones in UTF-8 neither.
  for (size_t i = 0; i < listing.size(); ++i) {
    const auto u = static_cast<unsigned char>(listing[i]);
    if ((u < 0x20 && u != '\r' && u != '\n') || u == 0x7F) std::abort();
    if (u == 0xC2 && i + 1 < listing.size() && static_cast<unsigned char>(listing[i + 1]) <= 0x9F &&
        static_cast<unsigned char>(listing[i + 1]) >= 0x80)
      std::abort();
  }
  std::vector<size_t> wanted;
  for (size_t i = 0; i < c.members.size(); ++i) {
    const common::SafeMemberPath p = common::SanitizeMemberName(c.members[i].name, c.members[i].directory);
    if (!p.rel.empty() && p.rel[0] == '/') std::abort();
    for (size_t at = 0; at <= p.rel.size();) {
      size_t slash = p.rel.find('/', at);
      if (slash == std::string::npos) slash = p.rel.size();
      if (p.rel.compare(at, slash - at, "..") == 0 && slash - at == 2) std::abort();
      at = slash + 1;
    }
    wanted.push_back(i);
  }
  auto readSome = [](size_t, const auto& read) {
    uint64_t total = 0;
    read([&](const uint8_t*, size_t got) {
      total += got;
      return total <= (16u << 20);
    });
  };
  anyarc::VisitMembers(Path(), wanted, readSome);
  // The single pass, reading every other member, lists what the listing pass lists.
  anyarc::Contents one;
  bool complete = false;
  const std::string error = anyarc::ListAndVisit(
      Path(), &one, &complete, [](size_t i) { return i % 2 ? anyarc::Pick::kTake : anyarc::Pick::kSkip; }, readSome);
  if (error.empty() && complete) {
    if (one.members.size() != c.members.size() || one.format != c.format) std::abort();
    for (size_t i = 0; i < c.members.size(); ++i)
      if (one.members[i].name != c.members[i].name || one.members[i].size != c.members[i].size) std::abort();
  }
  return 0;
}
