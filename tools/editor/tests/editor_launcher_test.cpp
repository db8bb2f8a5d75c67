/*
 * Runs ChooseEditor over a table of environments and installed programs, and HostFileArgument over
 * DOS and host paths on a temporary drive C. Both lookups are lambdas over the current case, so
 * the machine's own environment and programs do not affect the result.
 */
#include "editor/editor_launcher.h"

#include <gtest/gtest.h>

#include <map>

#include "support/temp_drive.h"

namespace {

using Words = std::vector<std::string>;

TEST(ChooseEditor, EnvironmentFirstThenKnownEditors) {
  struct Case {
    std::map<std::string, std::string> env;
    std::vector<std::string> inPath;
    Words want;
  } cases[] = {
      {{{"VISUAL", "code -w"}, {"EDITOR", "vim"}}, {"nano"}, {"code", "-w"}},
      {{{"VISUAL", ""}, {"EDITOR", "vim"}}, {"nano"}, {"vim"}},
      {{{"EDITOR", "  "}}, {"nano", "vi"}, {"/usr/bin/nano"}},
      {{}, {"sensible-editor", "nano"}, {"/usr/bin/sensible-editor"}},
      {{}, {"vi"}, {"/usr/bin/vi"}},
      {{}, {}, {}},
  };
  for (const Case& c : cases) {
    auto env = [&c](const char* n) -> const char* {
      auto it = c.env.find(n);
      // An absent variable gives nullptr, as getenv does, which keeps it distinct from one set to
      // blanks.
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    auto find = [&c](const std::string& n) {
      for (const std::string& p : c.inPath)
        if (p == n) return "/usr/bin/" + n;
      return std::string();
    };
    EXPECT_EQ(editor::ChooseEditor(env, find), c.want);
  }
}

TEST(HostFileArgument, DosPathsThroughTheDriveMapHostPathsAsGiven) {
  testing_support::TempDrive drive('C');
  drive.MakeHostDir("docs");
  drive.WriteHostFile("docs/notes.txt", "x");
  EXPECT_EQ(editor::HostFileArgument("C:\\DOCS\\NOTES.TXT"), drive.Host("docs/notes.txt"));
  EXPECT_EQ(editor::HostFileArgument("\\docs\\notes.txt"), drive.Host("docs/notes.txt"));
  EXPECT_EQ(editor::HostFileArgument("/etc/hostname"), "/etc/hostname");
  // The "./" prefix keeps an editor from reading a name with a leading dash as an option.
  EXPECT_EQ(editor::HostFileArgument("-rf"), "./-rf");
}

}  // namespace
