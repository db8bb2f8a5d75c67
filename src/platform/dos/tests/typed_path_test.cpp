#include "platform/dos/typed_path.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_error.h"
#include "support/temp_drive.h"

namespace {

class TypedPath : public ::testing::Test {
 protected:
  TypedPath() : drive('C', "D=" + other) {
    drive.MakeHostDir("home/ann/Long Folder Name");
    drive.MakeHostDir("work/out");
    const char* home = std::getenv("HOME");
    if (home) savedHome = home;
    setenv("HOME", drive.Host("home/ann").c_str(), 1);
    EXPECT_EQ(dos::ChangeDir("\\WORK"), 0);
  }
  ~TypedPath() override {
    setenv("HOME", savedHome.c_str(), 1);
    testing_support::RemoveTree(other);
  }
  std::string other = testing_support::MakeTempDir();
  testing_support::TempDrive drive;
  std::string savedHome;
};

TEST_F(TypedPath, HostPathsMapThroughTheDrivesAndDosPathsPass) {
  struct Case {
    std::string typed, dos;
  } cases[] = {
      {drive.Host("work/out"), "c:\\work\\out"},
      {drive.Host("work/out") + "/", "c:\\work\\out"},
      {drive.Host("work/out/new.zip"), "c:\\work\\out\\new.zip"},
      {other + "/x.txt", "d:\\x.txt"},
      {"~", "c:\\home\\ann"},
      {"~/Long Folder Name", "c:\\home\\ann\\lon~"},  // the alias, checked by prefix below
      {"out/a.cap", "c:\\work\\out\\a.cap"},
      // A new last name that is no 8.3 name: a long name in a folder that is there.
      {"~/My Photos", "c:\\home\\ann\\my photos"},
      {drive.Host("work/out/report 2027.txt"), "c:\\work\\out\\report 2027.txt"},
      {"../home", "c:\\home"},
      {"./out", "c:\\work\\out"},
      // DOS paths and plain names are left exactly as typed.
      {"C:\\WORK\\OUT", "C:\\WORK\\OUT"},
      {"\\work", "\\work"},
      {"out", "out"},
      {"a:/x", "a:/x"},
      {"out\\a/b", "out\\a/b"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string dos;
    ASSERT_EQ(dos::TypedPathToDos(c.typed, &dos), 0) << c.typed;
    if (c.typed.rfind("~/Long", 0) == 0) {
      EXPECT_EQ(dos.rfind(c.dos, 0), 0u) << dos;
      std::string host;
      ASSERT_EQ(dos::ToHostPath(dos, &host), 0) << dos;
      EXPECT_EQ(host, drive.Host("home/ann/Long Folder Name"));
    } else {
      EXPECT_EQ(dos, c.dos) << c.typed;
    }
  }
}

TEST_F(TypedPath, AHostPathOutsideEveryDriveIsNotFound) {
  std::string dos = "kept";
  EXPECT_EQ(dos::TypedPathToDos("/proc/self", &dos), dos::kPathNotFound);
  EXPECT_EQ(dos, "kept");
  // A long new name in a long-named folder that is not there.
  EXPECT_EQ(dos::TypedPathToDos(drive.Host("work/Missing Folder/Long New Name"), &dos), dos::kPathNotFound);
  // Another user's home is not looked up: a plain DOS name that starts with "~".
  ASSERT_EQ(dos::TypedPathToDos("~root", &dos), 0);
  EXPECT_EQ(dos, "~root");
}

}  // namespace
