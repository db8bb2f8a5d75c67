#include "cfg/ini_lookup.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

TEST(GetIniNumber, MatchingAndConversion) {
  struct Case {
    Lines lines;
    const char* key;
    int want;
  } cases[] = {
      {{"tabspaces=3"}, "TabSpaces", 3},                      // keys ignore case
      {{"TABSPACES=4"}, "tabSpaces", 4},
      {{"Tab_Spaces=4"}, "Tab-Spaces", 0},                    // only letters fold
      {{"\xe9=5"}, "\xc9", 0},                                // ASCII letters only
      {{"TabSpaces =3"}, "TabSpaces", 3},                     // blank before "="
      {{" TabSpaces=3"}, "TabSpaces", 0},                     // blank in front hides it
      {{";TabSpaces=3"}, "TabSpaces", 0},                     // comment
      {{"BorderColor=14", "Border=1"}, "Border", 14},         // prefix: first match wins
      {{"Border=1", "BorderColor=14"}, "BorderColor", 14},
      {{"Shadow=2", "Shadow=5"}, "Shadow", 2},                // duplicate: the first
      {{"[INITIALIZATION]", "Shadow"}, "Shadow", 0},          // no "=": skipped
      {{"Other=1"}, "Shadow", 0},                             // missing
      {{"X=300abc"}, "X", 300},
      {{"X=abc"}, "X", 0},
      {{"X=   42"}, "X", 42},
      {{"X=-12"}, "X", -12},
      {{"X=+7"}, "X", 7},
      {{"X=- 7"}, "X", 0},
      {{"X=&H47"}, "X", 71},
      {{"X= &h4f"}, "X", 79},
      {{"X=&HFFFF"}, "X", -1},
      {{"X=&H"}, "X", 0},
      {{"X=32767"}, "X", 32767},
      {{"X=65537"}, "X", 1},                                  // 16 bits
      {{"X="}, "X", 0},
      {{"X=1=2"}, "X", 1},                                    // value after the first "="
  };
  for (const Case& c : cases) EXPECT_EQ(cfg::GetIniNumber(c.lines, c.key), c.want) << c.lines[0];
  // A digit run of any length stays defined (the sanitizer build checks it).
  cfg::GetIniNumber({"X=" + std::string(500, '9')}, "X");
  cfg::GetIniNumber({"X=&H" + std::string(500, 'F')}, "X");
}

TEST(GetIniString, TrailingBlanksGoLeadingStay) {
  struct Case {
    Lines lines;
    const char* key;
    std::string want;
  } cases[] = {
      {{"Editor=c:\\dos\\edit.com   "}, "editor", "c:\\dos\\edit.com"},
      {{"WorkDir=  c:\\tmp"}, "WorkDir", "  c:\\tmp"},
      {{std::string("ARC=arc.exe \0 \0", 15)}, "ARC", "arc.exe"},
      {{"ARCX=a", "ARC=b"}, "ARC", "a"},
      {{"ZIP="}, "ZIP", ""},
      {{"PAK=pak.exe"}, "ZIP", ""},
      {{"OtherArcExt=zip:jar,arj:a01"}, "OtherArcExt", "zip:jar,arj:a01"},
  };
  for (const Case& c : cases) EXPECT_EQ(cfg::GetIniString(c.lines, c.key), c.want) << c.lines[0];
}

}  // namespace
