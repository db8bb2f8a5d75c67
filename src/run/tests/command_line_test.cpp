/*
 * Checks that a name put into a command line stays one word, or makes the line impossible to
 * build.
 */
#include "run/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, NamesStayNames) {
  struct Case {
    const char* name;
    const char* want;  // empty: the line cannot be built
  } cases[] = {
      {"data.zip", "pkzip -v data.zip >NUL"},
      {"my file.txt", "pkzip -v \"my file.txt\" >NUL"},
      {"a>b", "pkzip -v \"a>b\" >NUL"},
      {"x|del", "pkzip -v \"x|del\" >NUL"},
      {"-rf", "pkzip -v .\\-rf >NUL"},
      {"/Q", "pkzip -v .\\/Q >NUL"},
      {"say\"hi", ""},
      {"bell\x07", ""},
  };
  // One refused name empties the whole line, fixed text included, because Done() looks at ok_.
  for (const Case& c : cases)
    EXPECT_EQ(run::CommandLine().Text("pkzip -v ").Name(c.name).Text(" >NUL").Done(), c.want) << c.name;
}

}  // namespace
