/*
 * Exercises the path helpers, first as pure text functions and then against temporary drives. The
 * drive tests build on their own earlier steps: the current directory, the file attributes and the
 * recorded error carry over from one call to the next, so the order of the calls matters.
 */
#include "run/path_helpers.h"

#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_files.h"
#include "support/screen_fixture.h"

namespace {

TEST(PathHelpers, TextResults) {
  for (auto [name, ext] : std::vector<std::pair<const char*, const char*>>{
           {"README", ""}, {".profile", "profile"}, {"A.TAR.Z", "TAR.Z"}, {"a.b.c", "b.c"},
           {"x.", ""}, {"", ""}})
    EXPECT_EQ(run::FileExtension(name), ext) << name;

  // Just one backslash goes, even from a doubled one, and a root is not spared: "C:\\" becomes
  // "C:".
  for (auto [in, want] : std::vector<std::pair<const char*, const char*>>{
           {"", ""}, {"C:\\A\\\\", "C:\\A\\"}, {"C:\\", "C:"}, {"A", "A"}}) {
    std::string s = in;
    run::StripTrailingBackslash(&s);
    EXPECT_EQ(s, want) << in;
  }

  struct Case {
    const char* path;
    const char* dir;
    const char* name;
  } cases[] = {
      {"C:\\DOCS\\A.TXT", "C:\\DOCS", "A.TXT"}, {"C:\\A.TXT", "C:", "A.TXT"},
      {"C:A.TXT", "C:\\", "A.TXT"},             {"A.TXT", "", "A.TXT"},
      {"\\A.TXT", "", "A.TXT"},                 {"C:\\DOCS\\", "C:\\DOCS", ""},
      {"DIR\\SUB\\F", "DIR\\SUB", "F"},         {"", "", ""},
  };
  for (const Case& c : cases) {
    // The "?" start values prove that SplitPath writes both results, even when they are empty.
    std::string dir = "?", name = "?";
    run::SplitPath(c.path, &dir, &name);
    EXPECT_EQ(dir, c.dir) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
  }
}

TEST(PathHelpers, ChangeToDirAndLastFileOpFailed) {
  testing_support::TempDrive drive('C', "D=" + testing_support::MakeTempDir());
  drive.MakeHostDir("work");
  run::ChangeToDir("C:\\WORK\\");
  EXPECT_EQ(dos::CurrentDrive(), 'C');
  EXPECT_EQ(dos::CurrentDir(), "\\WORK");
  int code = 0;
  EXPECT_FALSE(run::LastFileOpFailed(&code));
  // The switch to C: records success first; the failed directory change then overwrites it, which
  // is what the next check sees.
  run::ChangeToDir("C:\\MISSING");
  EXPECT_TRUE(run::LastFileOpFailed(&code));
  EXPECT_EQ(code, 76);
  // A failed change leaves the earlier directory current.
  EXPECT_EQ(dos::CurrentDir(), "\\WORK");
  run::ChangeToDir("D:\\");
  EXPECT_EQ(dos::CurrentDrive(), 'D');
  run::ChangeToDir("C:\\");
  EXPECT_EQ(dos::CurrentDrive(), 'C');
  EXPECT_EQ(dos::CurrentDir(), "\\");  // a root path makes the root current
  // A relative name without a drive: it is found because the step before made the root of C:
  // current.
  run::ChangeToDir("WORK");
  EXPECT_EQ(dos::CurrentDir(), "\\WORK");
}

TEST(PathHelpers, SetAttributesAll) {
  testing_support::TempDrive drive;
  drive.MakeHostDir("w");
  drive.WriteHostFile("w/a.txt", "a");
  drive.WriteHostFile("w/b.txt", "b");
  drive.WriteHostFile("w/c.dat", "c");
  run::SetAttributesAll("C:\\W\\*.TXT", dos::kAttrReadOnly);
  uint8_t a = 0;
  for (auto [name, ro] : {std::pair{"C:\\W\\A.TXT", true}, {"C:\\W\\B.TXT", true}, {"C:\\W\\C.DAT", false}}) {
    ASSERT_EQ(dos::GetAttributes(name, &a), 0);
    // Comparing the one bit keeps other attributes of the file from mattering.
    EXPECT_EQ((a & dos::kAttrReadOnly) != 0, ro) << name;
  }
  run::ChangeToDir("C:\\W");
  // SplitPath gives an empty directory here, so the bare names resolve against C:\W. With a
  // backslash in front they would be looked for in the root, and A.TXT would stay read-only.
  run::SetAttributesAll("*.*", 0);  // the current directory, not the root
  ASSERT_EQ(dos::GetAttributes("C:\\W\\A.TXT", &a), 0);
  EXPECT_EQ(a & dos::kAttrReadOnly, 0);
  run::SetAttributesAll("C:\\W\\*.NONE", 1);  // nothing matches: nothing happens
}

}  // namespace
