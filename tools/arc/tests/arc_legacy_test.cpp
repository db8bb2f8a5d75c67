// Archives as the early DOS archivers wrote them (old stored headers, the hashed
// 12-bit crunching of methods 5 to 7), built here; read back by the library and by
// Debian's nomarch. Hostile member names and methods this archiver cannot unpack.
#include <gtest/gtest.h>

#include "arc/arc_archive.h"
#include "arc/arc_codec.h"
#include "common/crc16.h"
#include "arc/arc_old_lzw.h"
#include "arc/arc_ops.h"
#include "support/archiver_run.h"

namespace arc {
namespace {

using archtest::ReadFile;
using archtest::WriteFile;

// The early crunchers: codes are table slots, two 12-bit codes in three bytes.
std::vector<uint8_t> OldCrunch(const std::vector<uint8_t>& data, bool fastHash) {
  // Greedy matching: pred is the slot of the longest string matched so far, and a code goes out
  // only when adding the next byte finds no entry. For "aaa" the codes are the slot of "a", then
  // the slot of the "aa" just added. Empty input gives no codes and so no bytes.
  OldLzwTable t(fastHash);
  std::vector<int> codes;
  if (!data.empty()) {
    // The result is used unchecked, here and at each restart below, so the table must hold single
    // bytes under kNoPred from the start.
    int pred = t.Find(OldLzwTable::kNoPred, data[0]);
    for (size_t i = 1; i < data.size(); ++i) {
      int s = t.Find(static_cast<uint16_t>(pred), data[i]);
      if (s >= 0) {
        pred = s;
        continue;
      }
      codes.push_back(pred);
      // A full table is frozen rather than reset: later codes keep using the entries it has. As
      // codes are slot numbers, the order of additions is part of the format.
      if (!t.Full()) t.Add(static_cast<uint16_t>(pred), data[i]);
      pred = t.Find(OldLzwTable::kNoPred, data[i]);
    }
    codes.push_back(pred);
  }
  std::vector<uint8_t> out;
  // Codes 0xABC and 0xDEF become AB CD EF. An odd last code takes two bytes, its low four bits
  // zero: 0xABC becomes AB C0.
  for (size_t i = 0; i < codes.size(); i += 2) {
    out.push_back(static_cast<uint8_t>(codes[i] >> 4));
    uint8_t low = static_cast<uint8_t>((codes[i] & 15) << 4);
    if (i + 1 < codes.size()) {
      out.push_back(static_cast<uint8_t>(low | (codes[i + 1] >> 8)));
      out.push_back(static_cast<uint8_t>(codes[i + 1] & 0xFF));
    } else {
      out.push_back(low);
    }
  }
  return out;
}

// Length and CRC describe the unpacked bytes, whatever form `stored` has, because the tests
// compare them with decoded output.
NewMember Make(const std::string& name, uint8_t method, const std::vector<uint8_t>& plain,
               std::vector<uint8_t> stored) {
  NewMember m;
  m.header.name = name;
  m.header.method = method;
  m.header.length = static_cast<uint32_t>(plain.size());
  m.header.crc = common::Crc16(0, plain.data(), plain.size());
  m.header.date = (5 << 9) | (6 << 5) | 15;  // 1985-06-15
  m.header.time = (13 << 11) | (30 << 5);
  m.data = std::move(stored);
  return m;
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(ArcLegacy, EarlyMethodsReadHereAndByNomarch) {
  std::vector<uint8_t> text = Bytes(archtest::Sample(3, 60000, true));
  // The 4000 equal bytes exceed what a one-byte run count can hold, and 0x90 is the run packing's
  // own escape byte, so both special cases are passed through.
  std::vector<uint8_t> runs = Bytes(std::string(4000, 'a') + std::string(50, '\x90') + archtest::Sample(4, 3000, true));
  // Method 5 crunches the bytes as they are; 6 and 7 pack runs first, and 7 also uses the other
  // hash.
  std::vector<NewMember> members = {
      Make("CRUNCH5.TXT", 5, text, OldCrunch(text, false)),
      Make("CRUNCH6.TXT", 6, runs, OldCrunch(PackRuns(runs.data(), runs.size()), false)),
      Make("CRUNCH7.TXT", 7, text, OldCrunch(PackRuns(text.data(), text.size()), true)),
      Make("PACKED.DAT", 3, runs, PackRuns(runs.data(), runs.size())),
  };
  std::vector<uint8_t> bytes = BuildArchive({}, members, "");
  // the old stored form: a 25-byte header without the original size, spliced in front
  std::vector<uint8_t> old = {0x1A, 1};
  // Twelve characters and the zero fill the 13-byte name field exactly, so the fields after it
  // start at offset 15. A shorter name would need padding.
  std::string name = "OLDSTORE.TXT";
  old.insert(old.end(), name.begin(), name.end());
  old.push_back(0);
  std::vector<uint8_t> tail = BuildArchive({}, {Make("X", 2, {'h', 'i'}, {'h', 'i'})}, "");
  // Stops at offset 25, where the newer header holds the original size that the old form lacks.
  old.insert(old.end(), tail.begin() + 15, tail.begin() + 25);  // size, date, time, crc of "hi"
  old.push_back('h');
  old.push_back('i');
  // Goes in front because the built archive already ends with its end marker; the old member
  // therefore comes first in `expect`.
  bytes.insert(bytes.begin(), old.begin(), old.end());

  Archive a;
  std::string why;
  ASSERT_EQ(ParseArchive(bytes, &a, &why), ReadResult::kOk) << why;
  ASSERT_EQ(a.members.size(), 5u);
  std::vector<std::vector<uint8_t>> expect = {{'h', 'i'}, text, runs, text, runs};
  for (size_t i = 0; i < a.members.size(); ++i) {
    // The sink is bounded by the parsed length, so the old member decodes only if the parser
    // supplied a length its header does not carry.
    VectorSink sink(a.members[i].header.length);
    const MemberHeader& h = a.members[i].header;
    EXPECT_EQ(DecodeMethod(h.method, a.bytes.data() + a.members[i].dataOffset, h.packedSize, &sink), DecodeStatus::kOk);
    EXPECT_EQ(sink.bytes, expect[i]) << h.name;
    EXPECT_EQ(sink.Crc(), h.crc) << h.name;
  }

  // Skipping only here lets the library checks above run even without the external programs.
  if (!archtest::HaveProgram("nomarch") || !archtest::HaveProgram("arc")) GTEST_SKIP() << "nomarch or arc missing";
  archtest::Scratch s;
  WriteFile(s.Host("data/old.arc"), std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(s.Shell("arc t old.arc"), 0);  // checks all five, 7 included
  // nomarch knows every early method but the fast-hash one (7)
  EXPECT_EQ(s.Shell("nomarch -t old.arc oldstore.txt crunch5.txt crunch6.txt packed.dat"), 0);
  EXPECT_EQ(s.Shell("nomarch old.arc crunch5.txt crunch6.txt"), 0);
  EXPECT_EQ(Bytes(ReadFile(s.Host("data/crunch5.txt"))), text);
  EXPECT_EQ(Bytes(ReadFile(s.Host("data/crunch6.txt"))), runs);
}

// New members set aside in the scratch file while an archive is built are written
// byte for byte as held ones, between held and copied members, and leave no memory held.
TEST(ArcSpill, SetAsideMembersWriteTheSameBytesAsHeldOnes) {
  std::string dir = archtest::ScratchDir("arcspill");
  std::string path = dir + "/SPILL.ARC";
  std::vector<uint8_t> big(600 * 1024);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7 + i / 1000);
  std::vector<uint8_t> copied = {'o', 'l', 'd'};
  // Covers small, large, copied and empty members; the copied one has no data of its own, only a
  // pointer into `copied`, which must outlive both writes.
  std::vector<NewMember> held = {Make("A.TXT", 2, {'a', 'b'}, {'a', 'b'}), Make("B.BIN", 2, big, big),
                                 Make("C.TXT", 2, copied, {}), Make("D.NUL", 2, {}, {}),
                                 Make("E.TXT", 2, {'e'}, {'e'})};
  held[2].source = copied.data();
  held[2].sourceSize = copied.size();
  std::vector<uint8_t> expected = BuildArchive({'M', 'Z'}, held, "a remark");

  std::vector<NewMember> spilled = held;
  // Must stay alive until WriteArchive has run, since the members taken have their bytes only in
  // its scratch file.
  SpillFile spill(path);
  for (size_t i = 0; i < spilled.size(); ++i) {
    bool copy = spilled[i].source != nullptr;
    // Take accepts members that own their data, even the empty one, and declines the copied one.
    EXPECT_EQ(spill.Take(&spilled[i]), !copy) << i;
    EXPECT_EQ(spilled[i].Spilled(), !copy) << i;
    if (!copy) {
      // Capacity rather than size is checked, as a cleared vector could still hold its memory.
      EXPECT_EQ(spilled[i].data.capacity(), 0u) << i;
    }
  }
  const uint8_t prefix[] = {'M', 'Z'};
  ASSERT_EQ(WriteArchive(path, prefix, sizeof prefix, spilled, "a remark", 0644), 0);
  std::string got = ReadFile(path);
  EXPECT_TRUE(got == std::string(expected.begin(), expected.end()));
  EXPECT_EQ(got.size(), expected.size());
}

TEST(ArcLegacy, HostileNamesStayInsideAndUnknownMethodsAreRefused) {
  if (!archtest::HaveInterpreter()) GTEST_SKIP() << "command.com not built";
  std::vector<uint8_t> hi = {'h', 'i'};
  // The good member comes last, so its extraction also shows that the refused ones before it do
  // not end the command.
  std::vector<NewMember> members = {Make("../EVIL.TXT", 2, hi, hi), Make("CON", 2, hi, hi),
                                    Make("DISTILL.TXT", 11, hi, {1, 2, 3}), Make("GOOD.TXT", 2, hi, hi)};
  std::vector<uint8_t> bytes = BuildArchive({}, members, "");
  archtest::Scratch s;
  WriteFile(s.Host("data/hostile.arc"), std::string(bytes.begin(), bytes.end()));
  s.Run("D:\\ARC.EXE eown C:\\DATA\\HOSTILE.ARC C:\\OUT\\*.* >NUL");
  // This is where "../" would lead from the target directory "out".
  EXPECT_FALSE(archtest::Exists(s.Host("evil.txt")));
  EXPECT_FALSE(archtest::Exists(s.Host("out/con")));
  EXPECT_FALSE(archtest::Exists(s.Host("out/distill.txt")));
  EXPECT_EQ(ReadFile(s.Host("out/good.txt")), "hi");
  // "../EVIL.TXT" lands inside the target under the name the listing shows for it.
  Archive parsed;
  std::string why;
  ASSERT_EQ(ParseArchive(bytes, &parsed, &why), ReadResult::kOk) << why;
  // Listing names run parallel to the members, so names[0] belongs to "../EVIL.TXT".
  std::vector<std::string> names = ListingNames(parsed);
  EXPECT_EQ(ReadFile(s.Host("out/" + names[0])), "hi") << names[0];
  std::string err = ReadFile(s.Host("w2/stderr"));
  EXPECT_NE(err.find("device name"), std::string::npos) << err;
  EXPECT_NE(err.find("Distilled"), std::string::npos) << err;
}

}  // namespace
}  // namespace arc
