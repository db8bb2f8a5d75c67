// Follow (ALT+F): the window keeps the file's end in sight as lines are added, a
// file cut short or replaced under its name is opened again from its start, and any
// key stops it; at 80x25 and on a larger screen. Each wait of the follow loop takes
// one step of the script, and its look at the keyboard runs the steps that need no
// input: two mouse moves stand for the time between two looks at the file.
#include "view/view_follow.h"

#include <cstdio>

#include "app/main_loop.h"
#include "view/tests/view_fixture.h"

namespace {

const con::Key kAltF{0, 33, con::kAlt};

std::string Lines(int from, int to, const std::string& word = "line") {
  std::string text;
  for (int i = from; i <= to; ++i) text += word + " " + std::to_string(i) + "\r\n";
  return text;
}

class Follow : public ViewTest {
 protected:
  void Append(const std::string& name, const std::string& text) {
    FILE* f = std::fopen(drive.Host(name).c_str(), "ab");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  // The window's last row as drawn.
  std::string LastRow() { return console.TextAt(view::ViewRows() + 1, 2, 20); }
};

TEST_F(Follow, KeepsTheEndInSightUntilAKey) {
  Open("log.txt", Lines(1, 10));
  std::vector<std::string> seen;
  console.PressKey(kAltF)
      .Call([&] { seen.push_back(console.TextAt(11, 2, 20)); })
      .Call([&] { Append("log.txt", Lines(11, 5000)); })

      .MouseMove(5, 5).MouseMove(6, 6)
      .Call([&] { seen.push_back(LastRow()); })
      .Call([&] { Append("log.txt", "line 5001 without its end"); })
      .MouseMove(5, 5).MouseMove(6, 6)
      .Call([&] { seen.push_back(LastRow()); })
      .Call([&] { Append("log.txt", "\r\n" + Lines(5002, 5003)); })
      .MouseMove(5, 5).MouseMove(6, 6)
      .Call([&] { seen.push_back(LastRow() + console.TextAt(25, 1, 10)); })
      .Type("q");  // any key stops, and does nothing else
  ASSERT_TRUE(app::MainLoopPass(st));
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], "line 10             ");
  EXPECT_EQ(seen[1], "line 5000           ");
  EXPECT_EQ(seen[2], "line 5001 without it");
  EXPECT_EQ(seen[3], "line 5003            Following");  // and row 25 says so
  EXPECT_EQ(st.view.TotalLines, 5003);
  EXPECT_EQ(st.view.BottomLine, 5003);
  EXPECT_EQ(Window(), Expected(ReferenceLines(Lines(1, 5000) + "line 5001 without its end\r\n" + Lines(5002, 5003), '\r'),
                               5003));
}

TEST_F(Follow, AFileCutShortOrReplacedIsOpenedAgain) {
  console.Screen().Resize(40, 120);
  Open("app.log", Lines(1, 3000));
  std::vector<std::string> seen;
  console.PressKey(kAltF)
      .Call([&] { seen.push_back(LastRow()); })
      .Call([&] { drive.WriteHostFile("app.log", Lines(1, 5, "cut")); })
      .MouseMove(5, 5).MouseMove(6, 6)
      .Call([&] { seen.push_back(console.TextAt(6, 2, 5)); })
      .Call([&] {
        // Rotated: the name now holds a new file; the old one lives on elsewhere.
        std::rename(drive.Host("app.log").c_str(), drive.Host("app.1").c_str());
        drive.WriteHostFile("app.log", Lines(1, 100, "new"));
      })
      .MouseMove(5, 5).MouseMove(6, 6)
      .Call([&] { seen.push_back(LastRow()); })
      .PressKey(con::KeyForChar(27));
  ASSERT_TRUE(app::MainLoopPass(st));  // ESC stops following, and does not leave the view
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], "line 3000           ");
  EXPECT_EQ(seen[1], "cut 5");
  EXPECT_EQ(seen[2], "new 100             ");
  EXPECT_EQ(st.view.TotalLines, 100);
  EXPECT_EQ(st.file.HaveFile, cfg::kFileOpen);
}

}  // namespace

namespace {

TEST_F(Follow, AnEmptyFileThatGetsItsFirstLines) {
  Open("empty.log", "");
  std::string seen;
  console.PressKey(kAltF)
      .Call([&] { Append("empty.log", "first line\r\nsecond"); })
      .MouseMove(5, 5).MouseMove(6, 6)
      .Call([&] { seen = console.TextAt(2, 2, 10) + "|" + console.TextAt(3, 2, 6); })
      .Type("q");
  ASSERT_TRUE(app::MainLoopPass(st));
  EXPECT_EQ(seen, "first line|second");
  EXPECT_EQ(st.view.TotalLines, 2);
}

}  // namespace
