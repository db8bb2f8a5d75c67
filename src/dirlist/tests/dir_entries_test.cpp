/*
 * Checks the fixed-width texts the list is made of: building entries from raw names, sorting,
 * choosing drive letters, and saving and loading a list. The expected strings spell out the
 * columns, with a file's name in the first eight, the extension from the tenth and the tag in the
 * thirteenth. No disk is needed, as the names are literals.
 */
#include "dirlist/dir_entries.h"

#include <gtest/gtest.h>

namespace {

using namespace dirlist;

TEST(DirEntries, ShapesEntriesOfThirteenColumns) {
  struct Case {
    std::string raw, want;
  } cases[] = {
      {"README.TXT", "readme   txt "},
      {"A.C", "a        c   "},
      {"MAKEFILE", "makefile     "},
      {"X.", "x            "},
  };
  for (const auto& c : cases) {
    const std::string e = ShapeFileEntry(RawName(c.raw));
    EXPECT_EQ(e, c.want) << c.raw;
    EXPECT_EQ(e.size(), 13u);
  }
  // Directories come out in capitals with their dot, unlike files, whose dot gives way to columns.
  EXPECT_EQ(DirectoryEntry(RawName("old.dir")), "OLD.DIR      ");
  EXPECT_EQ(ParentEntry(), "..           ");
  EXPECT_EQ(DriveEntry('A'), "[-A-]        ");
  EXPECT_EQ(EntryFileName("readme   txt\x11"), "readme.txt");
  EXPECT_EQ(EntryFileName("makefile     "), "makefile");
}

std::vector<std::string> SortedNames(std::vector<std::string> names, int fileSort) {
  for (auto& n : names) n = RawName(n);
  SortFileNames(&names, fileSort);
  // RawName pads with blanks, which must go before the names can equal the literals.
  for (auto& n : names) n.erase(n.find_last_not_of(' ') + 1);
  return names;
}

TEST(DirEntries, FileSortOrders) {
  const std::vector<std::string> dos{"Z.BAT", "README", "B.C", "A.H", "AB1.TXT", "AB.TXT"};
  EXPECT_EQ(SortedNames(dos, 0), dos);
  EXPECT_EQ(SortedNames(dos, -3), dos);
  EXPECT_EQ(SortedNames(dos, 1),
            (std::vector<std::string>{"A.H", "AB.TXT", "AB1.TXT", "B.C", "README", "Z.BAT"}));
  // Order 2 goes by extension first and name second; README has no extension and leads.
  EXPECT_EQ(SortedNames(dos, 2),
            (std::vector<std::string>{"README", "Z.BAT", "B.C", "A.H", "AB.TXT", "AB1.TXT"}));
}

TEST(DirEntries, DriveEntriesLeaveTheCurrentDriveOut) {
  EXPECT_EQ(ListedDrives("ABCD", 2, 2, 'C'), (std::vector<char>{'A', 'B', 'D'}));
  EXPECT_EQ(ListedDrives("ABCD", 2, 2, 'A'), (std::vector<char>{'B', 'C', 'D'}));
  EXPECT_EQ(ListedDrives("CE", 0, 2, 'C'), (std::vector<char>{'E'}));
}

TEST(DirEntries, SavedRecordRoundTripAndDamage) {
  DirListState st;
  st.entries = {ParentEntry(), DirectoryEntry(RawName("SUB")), ShapeFileEntry(RawName("A.TXT")),
                DriveEntry('D')};
  st.Count = 4, st.Top = 2, st.Current = 3, st.HasParent = 1, st.DirCount = 1, st.TagCount = 0;
  const auto record = SaveRecord(st);
  ASSERT_EQ(record.size(), 10u);
  for (const auto& r : record) EXPECT_EQ(r.size(), 13u);
  const DirListState back = LoadRecord(record);
  EXPECT_EQ(back.entries, st.entries);
  EXPECT_EQ(back.Top, 2);
  EXPECT_EQ(back.Current, 3);
  // FileCount is not set above; 1 is what remains of four entries after the parent, the directory
  // and the drive.
  EXPECT_EQ(back.FileCount, 1);
  EXPECT_EQ(KindAt(back, 1), EntryKind::kParent);
  EXPECT_EQ(KindAt(back, 2), EntryKind::kDirectory);
  EXPECT_EQ(KindAt(back, 3), EntryKind::kFile);
  EXPECT_EQ(KindAt(back, 4), EntryKind::kDrive);

  EXPECT_EQ(LoadRecord({}).Top, 0);
  auto cut = record;
  cut.pop_back();
  // Top 0 marks a record as unusable, and RunDirectoryList then reads the disk.
  EXPECT_EQ(LoadRecord(cut).Top, 0);
  auto far = record;
  far[5] = "99           ";  // Top beyond the list: read anew
  EXPECT_EQ(LoadRecord(far).Top, 0);
}

}  // namespace
