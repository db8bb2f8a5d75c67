// Captured listings of every archiver (listings/<kind>_<case>.input) against the member
// names the list hands back to the archiver (<case>.expected, one per line).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "arch/archive_listing.h"
#include "support/temp_drive.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps carriage returns and other control bytes as captured. A file that cannot be
// opened reads as an empty string, so a missing .expected file shows up as a mismatch whenever the
// listing gives members.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Turns the part of a capture's file name before the underscore into a kind. pkzip is mapped
// directly; other prefixes are put in upper case for KindFromName, so arj is looked up as ARJ. The
// caller asserts that the result is not kNone.
arch::ArchiverKind KindOf(const std::string& prefix) {
  if (prefix == "pkzip") return arch::ArchiverKind::kPkzip;
  return arch::KindFromName([&] {
    std::string u = prefix;
    for (char& c : u) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return u;
  }());
}

// Gives the archive type that BuildEntries expects for a kind. ARC and ARCE share arc, LHA becomes
// lzh, and a kind without a case of its own, PKZIP included, counts as zip.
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

// A new capture needs no code here: an .input file with its .expected partner in the folder is
// picked up by the loop, and its name alone selects the parser.
TEST(ListingParse, CapturedListingsGiveTheirMembers) {
  const fs::path dir = fs::path(DROVER_SOURCE_DIR) / "src/arch/tests/listings";
  testing_support::TempDrive drive('C');
  int cases = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".input") continue;
    // The stem carries both parameters. A stem of pkzip_sfx, for example, would give the kind from
    // pkzip and turn on the self-extracting flag through _sfx; a stem with no underscore is used
    // whole as the kind.
    const std::string stem = e.path().stem().string();
    SCOPED_TRACE(stem);
    const arch::ArchiverKind kind = KindOf(stem.substr(0, stem.find('_')));
    ASSERT_NE(kind, arch::ArchiverKind::kNone);
    // The same file on the temporary C: drive is overwritten for each capture, because ReadListing
    // takes a DOS path.
    drive.WriteHostFile("listing", Slurp(e.path()));
    const std::vector<std::string> names =
        arch::ReadListing(kind, stem.find("_sfx") != std::string::npos, "C:\\listing");
    const std::vector<std::string> entries = arch::BuildEntries(TypeOf(kind), names, 0);
    std::string got;
    // Entry 0 is the header, not a member, so the loop starts at 1. Each name is followed by a
    // newline, so the .expected file must end with one too.
    for (size_t i = 1; i < entries.size(); ++i) got += arch::EntryMemberName(entries[i]) + "\n";
    fs::path expected = e.path();
    expected.replace_extension(".expected");
    EXPECT_EQ(got, Slurp(expected));
    ++cases;
  }
  // A loop over an empty or thinned-out folder would otherwise pass without testing much. Raise
  // the number when captures are added.
  EXPECT_GE(cases, 13);
}

// The full stored names beside the listing names, as each archiver prints them.
TEST(ListingParse, FullNamesBesideTheListingNames) {
  using K = arch::ArchiverKind;
  // The rules that frame the member lines. ZIP needs two because its closing rule has gaps where
  // the opening one has dashes; ARJ and LHA use the same rule at both ends.
  const std::string zipHead = "    ------  ------  ---------- ----- -------- ----- -------- ------------";
  const std::string zipFoot = "    ------          ---------- -----                         ------------";
  const std::string arjSep = "------------ ---------- ---------- ----- ----------------- -------- ----";
  const std::string lhaSep = "--------------  --------  -------- ------ -------- ----- ---- ----- ----";
  struct Case {
    K kind;
    std::vector<std::string> lines;
    // Pairs of listing name and full stored name, with the listing name in lower case: the line
    // with A_RAT~9B.TXT is expected under a_rat~9b.txt. A member printed without a separate full
    // name, such as short.txt, has no pair.
    arch::FullNames expected;
  } cases[] = {
      {K::kPkzip,
       {zipHead, "         2  Stored           2   0%  12-21-26 08:18 46ea081f short.txt",
        "         2  Stored           2   0%  12-21-26 08:18 bc05e095 readm~e7     d/readme",
        "         6  Stored           6   0%  12-21-26 08:18 363a3020 A_RAT~9B.TXT some/deep/a rather long.txt",
        // a stored name in the name column itself: no full name after it
        "         2  Stored           2   0%  12-21-26 08:18 9728b356 my long name is.txt",
        zipFoot},
       {{"readm~e7", "d/readme"}, {"a_rat~9b.txt", "some/deep/a rather long.txt"}}},
      {K::kAny,
       {zipHead, "         2  Tar                      12-21-26 08:18          readm~e7     d/readme", zipFoot},
       {{"readm~e7", "d/readme"}}},
      {K::kArj,
       {arjSep, "short.txt             2          2 1.000 26-12-21 08:18:00 46EA081F A--W",
        "readm~e7              2          2 1.000 26-12-21 08:18:56 BC05E095 A--W  d/readme", arjSep},
       {{"readm~e7", "d/readme"}}},
      {K::kLha,
       {lhaSep, "  short.txt            2         2    0%  12-21-26 08:18 -a-- -lh0- 07A2",
        "  mixed~f9.txt         2         2    0%  12-21-26 08:18 -a-- -lh0- 57A4  d/Mixed.TXT",
        // wider columns than these: what follows them is no name
        "  other.txt            2         2    0%  12-21-26 08:18 -a-- -lh0- 57A4X extra", lhaSep},
       {{"mixed~f9.txt", "d/Mixed.TXT"}}},
      {K::kPak,
       {"============  ========  ========  ====  ========  ========  =====  ========",
        "readm~e7             2  Stored      0%         2  12-21-26  08:18  bc05e095",
        "mixed~f9 txt         2  Stored      0%         2  12-21-26  08:18  9728b356",
        "        ====  ========            ====  ========", "Total      2         4              0%         4",
        "readm~e7 is d/readme", "mixed~f9.txt is d/Mixed.TXT", "other.txt is not/listed.txt"},
       {{"readm~e7", "d/readme"}, {"mixed~f9.txt", "d/Mixed.TXT"}}},
      // ARC names that are not ASCII, in UTF-8 after the listing
      {K::kArc,
       {"=================  ========  ========  ====  ========  =========  ======  ====",
        "ber~c9.txt                4  Stored      0%         4   5 Jan 27   2:39a  1a8a",
        "plain.txt                 4  Stored      0%         4   5 Jan 27   2:39a  3a6b",
        "             ====  ========            ====  ========", "Total           2         8              0%         8",
        "ber~c9.txt is \xC3\xBC" "BER.TXT", "other.txt is not/listed.txt"},
       {{"ber~c9.txt", "\xC3\xBC" "BER.TXT"}}},
      {K::kArce,
       {"Testing: cp.arc", "              ber~c9.txt - OK", "==============", "0 errors",
        "ber~c9.txt is \xC3\xBC" "BER.TXT"},
       {{"ber~c9.txt", "\xC3\xBC" "BER.TXT"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(arch::KindName(c.kind));
    arch::FullNames got;
    const std::vector<std::string> names = arch::ParseListing(c.kind, false, c.lines, &got);
    // The whole result is compared, so an extra pair fails as well. That covers the "other.txt is
    // not/listed.txt" lines, whose name has no row in the listing above them.
    EXPECT_EQ(got, c.expected);
    // the names the list hands the archiver stay the listing names
    for (const auto& [member, full] : got) {
      bool listed = false;
      // The type passed here is zip for every kind, which is enough because only member names are
      // compared. A pair whose key matched no entry could never be shown for a highlighted member.
      for (const std::string& e : arch::BuildEntries("zip", names, 0)) listed = listed || arch::EntryMemberName(e) == member;
      EXPECT_TRUE(listed) << member;
    }
  }
}

// The highlighted entry shows a full name only where it says more than the entry.
TEST(ListingParse, EntryFullNameOnlyWhereItDiffers) {
  // The two pairs differ in what they add: d/readme says more than readm~e7, while README.TXT is
  // readme.txt in other case and so yields an empty string. other.txt has no pair at all and
  // yields the same.
  const arch::FullNames full = {{"readm~e7", "d/readme"}, {"readme.txt", "README.TXT"}};
  EXPECT_EQ(arch::EntryFullName(full, arch::MemberEntry("readm~e7")), "d/readme");
  EXPECT_EQ(arch::EntryFullName(full, arch::MemberEntry("readme.txt")), "");
  EXPECT_EQ(arch::EntryFullName(full, arch::MemberEntry("other.txt")), "");
}

}  // namespace
