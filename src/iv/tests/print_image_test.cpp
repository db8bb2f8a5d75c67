// CTRL+P in whole runs: the dialogue, a job into a file and to a printer port, a port
// that is not ready, and answers that end the command.
#include <gtest/gtest.h>

#include <cstdlib>

#include "iv/key_script.h"
#include "viewer_rig.h"

using ivtest::Rig;

namespace {

// Walks a PCL job: escape sequences (ESC, a parameter character, a group character,
// numbers with their letters) and raster transfers with exactly their byte counts,
// ended by a form feed. Counts the raster rows; false when the structure breaks.
bool WalkPcl(const std::string& job, int* rows, int* rowBytes) {
  size_t i = 0;
  *rows = 0;
  while (i < job.size()) {
    if (job[i] == '\f') return i + 1 == job.size();
    if (job[i] != '\033' || i + 2 >= job.size()) return false;
    const char family = job[i + 1], group = job[i + 2];
    i += 3;
    for (;;) {  // combined parameters: value and letter, lower case continues
      size_t start = i;
      while (i < job.size() && (std::isdigit(static_cast<unsigned char>(job[i])) || job[i] == '-')) ++i;
      if (i >= job.size()) return false;
      const long value = start == i ? 0 : std::strtol(job.substr(start, i - start).c_str(), nullptr, 10);
      const char letter = job[i++];
      if (family == '*' && group == 'b' && letter == 'W') {
        if (i + static_cast<size_t>(value) > job.size()) return false;
        i += static_cast<size_t>(value);
        ++*rows;
        *rowBytes = static_cast<int>(value);
      }
      if (std::isupper(static_cast<unsigned char>(letter))) break;
    }
  }
  return false;
}

std::string RunPrint(Rig& rig, const std::string& keys, std::string* row25,
                const std::vector<std::pair<int, std::string>>& changes = {},
                const std::string& after = "esc") {
  rig.WriteGif("pic.gif", Rig::Pattern(20, 12));
  const std::string path = rig.WriteRequest(rig.Request("pic.gif", 2, changes));
  EXPECT_TRUE(iv::AddKeyScript(rig.console, keys));
  rig.console.Call([&] { *row25 = rig.console.TextAt(25, 1, 80); });
  EXPECT_TRUE(iv::AddKeyScript(rig.console, after));
  EXPECT_EQ(rig.Run({path}), 0);
  return *row25;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST(PrintSession, IntoAFileByBothMethods) {
  // 20x12 at 300 dpi from column 100: 2300 x 1380 raster pixels, 288 bytes a row.
  for (const char* mode : {"0", "1"}) {
    Rig rig;
    std::string row;
    RunPrint(rig, "ctrl+p shift+del 'f' enter enter enter enter enter", &row, {{12, mode}});
    EXPECT_EQ(Trimmed(row), " Printing Image To File....");
    ASSERT_TRUE(rig.drive.HostExists("pic.prt")) << rig.console.ScreenReport();
    const std::string job = rig.drive.ReadHostFile("pic.prt");
    EXPECT_EQ(job.substr(0, 26), "\033*r0F\033*t300R\033*p100x0Y\033*r1A");
    EXPECT_EQ(job.substr(job.size() - 5), "\033*rB\f");
    int rows = 0, bytes = 0;
    EXPECT_TRUE(WalkPcl(job, &rows, &bytes)) << mode;
    EXPECT_EQ(rows, 1380) << mode;
    EXPECT_EQ(bytes, 288) << mode;
    EXPECT_EQ(rig.Reply()[1], "C:\\") << mode;
  }
}

TEST(PrintSession, PrinterPortsAndNotReady) {
  Rig rig;
  const std::string port = rig.drive.Host("lpt2.out");
  setenv("DROVER_LPT2", port.c_str(), 1);
  std::string row;
  // ImageLPT 1 is LPT2; a frame of 20 dots.
  RunPrint(rig, "ctrl+p enter shift+del '40x40' enter enter enter", &row, {{7, "1"}, {13, "20"}});
  unsetenv("DROVER_LPT2");
  EXPECT_EQ(Trimmed(row), " Printing Image To Printer....");
  const std::string job = rig.drive.ReadHostFile("lpt2.out");
  int rows = 0, bytes = 0;
  EXPECT_TRUE(WalkPcl(job, &rows, &bytes));
  EXPECT_EQ(rows, 2299);  // a square: ((2300 * 256 / 12) * 12) / 256 = 588792 / 256
  EXPECT_NE(job.find("\033*p100x0Y\033*c2300a20b0P"), std::string::npos);

  Rig off;
  setenv("DROVER_LPT1", "/nonexistent/drover/lpt1", 1);
  off.WriteGif("pic.gif", Rig::Pattern(20, 12));
  const std::string path = off.WriteRequest(off.Request("pic.gif", 2));
  ASSERT_TRUE(iv::AddKeyScript(off.console, "ctrl+p enter enter enter enter"));
  off.console.Call([&] { row = off.console.TextAt(25, 1, 80); });
  ASSERT_TRUE(iv::AddKeyScript(off.console, "esc esc"));
  EXPECT_EQ(off.Run({path}), 0);
  unsetenv("DROVER_LPT1");
  EXPECT_EQ(Trimmed(row), " Printer Not Ready");
}

TEST(PrintSession, AnswersThatEndTheCommand) {
  const struct {
    const char* keys;
    const char* message;  // on row 25 when the command ends; null: it ends quietly
  } cases[] = {
      {"ctrl+p shift+del 'x' enter", " Value Out Of Range"},  // neither P nor F
      {"ctrl+p shift+del 'f' enter shift+del '10x200' enter", " Image Dimensions Out Of Range"},
      {"ctrl+p shift+del 'f' enter enter shift+del '300' enter", " Value Out Of Range"},  // brightness
      {"ctrl+p shift+del 'f' enter enter enter shift+del '2' enter", " Value Out Of Range"},
      {"ctrl+p shift+del 'f' enter enter enter enter shift+del enter", nullptr},  // empty file name
  };
  for (const auto& c : cases) {
    Rig rig;
    std::string row;
    RunPrint(rig, c.keys, &row, {}, c.message ? "esc esc" : "esc");  // the message waits for ESC
    EXPECT_EQ(row.find("Printing"), std::string::npos) << c.keys;
    if (c.message) {
      EXPECT_EQ(Trimmed(row), c.message) << c.keys;
    }
    EXPECT_FALSE(rig.drive.HostExists("pic.prt")) << c.keys;
  }
}

}  // namespace
