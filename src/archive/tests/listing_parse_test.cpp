// Captured listings of every archiver (listings/<kind>_<case>.input) against the member
// names the list hands back to the archiver (<case>.expected, one per line).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "archive/archive_listing.h"
#include "support/temp_drive.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR and other control bytes as captured. A file that cannot be opened reads as
// "", so a missing .expected fails as soon as the listing has members.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The part of the file name before the first "_" picks the archiver: "arj" is looked up as "ARJ",
// while "pkzip" is mapped directly.
arch::ArchiverKind KindOf(const std::string& prefix) {
  if (prefix == "pkzip") return arch::ArchiverKind::kPkzip;
  return arch::KindFromName([&] {
    std::string u = prefix;
    for (char& c : u) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return u;
  }());
}

std::string TypeOf(arch::ArchiverKind k) {
  switch (k) {
    case arch::ArchiverKind::kArc:
    case arch::ArchiverKind::kArce: return "arc";
    case arch::ArchiverKind::kArj: return "arj";
    case arch::ArchiverKind::kLha: return "lzh";
    case arch::ArchiverKind::kPak: return "pak";
    default: return "zip";
  }
}

TEST(ListingParse, CapturedListingsGiveTheirMembers) {
  const fs::path dir = fs::path(DROVER_SOURCE_DIR) / "src/archive/tests/listings";
  testing_support::TempDrive drive('C');
  int cases = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    // The directory also holds the .expected files, which are read only as partners of their
    // .input.
    if (e.path().extension() != ".input") continue;
    const std::string stem = e.path().stem().string();
    SCOPED_TRACE(stem);
    const arch::ArchiverKind kind = KindOf(stem.substr(0, stem.find('_')));
    ASSERT_NE(kind, arch::ArchiverKind::kNone);
    // The same file on the temporary drive is overwritten for each case, and ReadListing opens it
    // by its DOS path.
    drive.WriteHostFile("listing", Slurp(e.path()));
    const std::vector<std::string> names =
        arch::ReadListing(kind, stem.find("_sfx") != std::string::npos, "C:\\listing");
    const std::vector<std::string> entries = arch::BuildEntries(TypeOf(kind), names, 0);
    std::string got;
    // Entry 0 is left out, so .expected holds only the names after it. Each name ends with a line
    // feed, the last one too.
    for (size_t i = 1; i < entries.size(); ++i) got += arch::EntryMemberName(entries[i]) + "\n";
    fs::path expected = e.path();
    expected.replace_extension(".expected");
    EXPECT_EQ(got, Slurp(expected));
    ++cases;
  }
  // Without a lower bound, an empty or thinned-out listings directory would let the test pass with
  // little or nothing checked.
  EXPECT_GE(cases, 13);
}

}  // namespace
