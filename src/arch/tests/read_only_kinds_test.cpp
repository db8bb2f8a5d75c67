// The signature check of the read-only kinds: containers by their magic, compressed
// streams by what they hold (a gzipped tar is an archive, a gzipped text is not).
#include "arch/read_only_kinds.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "support/archiver_run.h"

namespace {

// Window bits of 15 + 16 make zlib wrap the data in a gzip header and trailer instead of its own,
// so the result begins as a .gz file does.
std::string Gzip(const std::string& data) {
  z_stream z{};
  deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives the worst-case size, so the single deflate call with Z_FINISH can complete
  // without a loop; avail_out then tells how much of the tail to cut off.
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return out;
}

// A POSIX tar header for one file, with its checksum.
std::string TarHeader(bool ustar) {
  std::string h(512, '\0');
  h.replace(0, 9, "probe.txt");
  h.replace(100, 7, "0000644");
  // The size is octal: 12 stands for 10 bytes. Only the header is returned, without those bytes.
  h.replace(124, 11, "00000000012");
  h[156] = '0';
  // The explicit length of 6 keeps the NUL after "ustar", which a plain C string would lose.
  if (ustar) h.replace(257, 6, std::string("ustar\0", 6));
  unsigned sum = 0;
  // The checksum's own eight bytes count as blanks (8 * 32 = 256), because the sum is taken before
  // the field is filled in. The other bytes are added as unsigned values.
  for (size_t i = 0; i < 512; ++i) sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(h[i]);
  char digits[8];
  std::snprintf(digits, sizeof digits, "%06o", sum);
  // Six octal digits, a NUL and a blank fill the 8-byte field exactly, so the header stays 512
  // bytes long.
  h.replace(148, 8, std::string(digits, 6) + std::string("\0 ", 2));
  return h;
}

TEST(ReadOnlyKinds, SignaturesDecide) {
  std::string iso(0x8010, '\0');
  iso.replace(0x8001, 5, "CD001");
  std::string brokenTar = TarHeader(false);
  brokenTar[0] = 'X';  // the checksum no longer adds up
  struct Case {
    const char* what;
    std::string head;
    bool archive;
  } cases[] = {
      {"ustar", TarHeader(true), true},
      {"old tar with a good checksum", TarHeader(false), true},
      {"old tar with a bad checksum", brokenTar, false},
      {"gzipped tar", Gzip(TarHeader(true) + std::string(1024, '\0')), true},
      {"gzipped text", Gzip(std::string(4000, 'a') + "\nchangelog\n"), false},
      {"7z", std::string("7z\xbc\xaf\x27\x1c\0\x04", 8), true},
      {"rar", std::string("Rar!\x1a\x07\x01\0", 8), true},
      {"cab", "MSCF\0\0\0\0", true},
      {"ar (.deb)", "!<arch>\ndebian-binary   ", true},
      {"cpio newc", "070701000000", true},
      {"rpm", std::string("\xed\xab\xee\xdb\x03\x00", 6), true},
      {"iso 9660", iso, true},
      {"plain text", "just some text that is no archive\n", false},
      {"zip (a classic kind)", std::string("PK\x03\x04", 4), false},
      {"empty", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(arch::LooksLikeReadOnlyArchive(c.head), c.archive) << c.what;
}

// compress's .Z (a .taz or .tar.Z) as Debian's compress writes it.
TEST(ReadOnlyKinds, ACompressedTarIsAnArchiveAndACompressedTextIsNot) {
  if (!archtest::PeerOrSkip("compress")) return;
  const std::string dir = archtest::ScratchDir("readonly_z");
  // Each call overwrites "in" and "out" in the same scratch directory, so the result is returned
  // as a copy of the bytes.
  const auto compressed = [&](const std::string& data) {
    archtest::WriteFile(dir + "/in", data);
    archtest::Run({"compress", "-c", "in"}, dir, dir + "/out");
    return archtest::ReadFile(dir + "/out");
  };
  EXPECT_TRUE(arch::LooksLikeReadOnlyArchive(compressed(TarHeader(true) + std::string(1024, '\0'))));
  // Both streams begin with the same .Z magic, so only what they unpack to can tell this one from
  // the tar above.
  EXPECT_FALSE(arch::LooksLikeReadOnlyArchive(compressed(std::string(4000, 'a') + "\nchangelog\n")));
}

// Besides case and blanks, this pins whole-item matching: "g" is not found in "gz", and an empty
// extension does not match the empty item between two commas.
TEST(ReadOnlyKinds, ExtensionListIgnoresCaseAndBlanks) {
  EXPECT_TRUE(arch::InExtensionList("GZ", "tar, gz ,7z"));
  EXPECT_TRUE(arch::InExtensionList("7z", "tar,gz,7z"));
  EXPECT_FALSE(arch::InExtensionList("g", "tar,gz,7z"));
  EXPECT_FALSE(arch::InExtensionList("", "tar,,gz"));
  EXPECT_FALSE(arch::InExtensionList("tar", ""));
}

}  // namespace
