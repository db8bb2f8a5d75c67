/*
 * Runs the view's capture, print and edit commands on a test drive with a scripted console, and
 * compares the files they write and the messages on screen row 25 with the expected ones. The
 * fixture opens a document of 100 lines and sends the printer port to a file on that drive. A
 * command that prompts or shows a message reads its keys from the script, so these are queued
 * before the call, with screen checks between them. One command switches capture both on and off,
 * and windows are captured in between.
 */
#include "view/view_commands.h"

#include <cstdlib>
#include <string>

#include "app/tests/shell_fixture.h"
#include "view/view_window.h"

namespace {

class ViewCommands : public ShellTest {
 protected:
  ViewCommands() {
    std::string text;
    for (int i = 1; i <= 100; ++i) text += "line " + std::to_string(i) + "\r\n";
    drive.WriteHostFile("doc.txt", text);
    st.file.FileName = "doc.txt";
    st.cfg.ConfigPath = "C:\\DROVER.INI";
    st.cfg.ProgramDir = "C:\\";
    st.cfg.PrnSetupDefault = "LASER";
    drive.WriteHostFile("drover.ini", "[PRINTER]\r\nPrnSetupDefault=LASER\r\n@LASER:LPT1\r\nInit=27,69\r\nT=\"SETUP\"\r\n");
    // Printer output lands in a file the tests can read back. The variable belongs to the whole
    // process, so the destructor removes it again for the tests that follow.
    setenv("DROVER_LPT1", drive.Host("lpt1.out").c_str(), 1);
    view::OpenViewFile(st);
  }
  ~ViewCommands() override { unsetenv("DROVER_LPT1"); }
  static std::string Rows(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += "line " + std::to_string(i) + "\r\n";
    return s;
  }
  // The bar of 80 half blocks, in page 437, that the capture file has before each new section.
  const std::string separator = std::string(80, '\xdf') + "\r\n";
};

TEST_F(ViewCommands, CaptureWritesOnlyRowsNotCapturedYet) {
  ASSERT_EQ(st.file.HaveFile, 1);
  st.capture.CaptureFileName = "cap.txt";
  console.PressKey({13, 28, 0});  // accept the offered name
  view::CaptureOnOff(st);
  ASSERT_TRUE(st.capture.CaptureOn);
  EXPECT_TRUE(ScreenText(console, 25, 34, "CAPTURE"));
  view::CaptureWindow(st);
  view::CaptureWindow(st);  // nothing new
  view::NavigateView(st, -81);
  view::CaptureWindow(st);  // exactly the next 22 rows
  // From rows 23-44 this jumps to 79-100. The rows do not join on, so a separator is expected,
  // while the page before continued at 23 without one.
  view::NavigateView(st, -79);
  view::CaptureWindow(st);  // a jump: a new section
  view::CaptureOnOff(st);
  EXPECT_FALSE(st.capture.CaptureOn);
  EXPECT_EQ(drive.ReadHostFile("cap.txt"),
            separator + Rows(1, 22) + Rows(23, 44) + separator + Rows(79, 100));
}

// A UTF-8 view is captured in UTF-8: its rows as the file has them, and separators
// of the same half blocks in UTF-8; a page-437 file opened after it gets page 437.
TEST_F(ViewCommands, CaptureOfAUtf8ViewIsUtf8) {
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "caf\xC3\xA9 \xE4\xB8\xAD " + std::to_string(i) + "\r\n";
  drive.WriteHostFile("u.txt", text);
  st.capture.CaptureFileName = "cap.txt";
  console.PressKey({13, 28, 0});
  // Capture starts while the page-437 document is open, so the first separator is in page 437
  // although no row of that document is captured.
  view::CaptureOnOff(st);
  ASSERT_TRUE(st.capture.CaptureOn);
  view::CloseViewFile(st);
  st.file.FileName = "u.txt";
  view::OpenViewFile(st);
  ASSERT_TRUE(st.view.Utf8);
  view::CaptureWindow(st);
  // The window now shows rows 9 to 30. Rows 9 to 22 are in the file already, so 23 to 30 are
  // added.
  view::NavigateView(st, -79);
  view::CaptureWindow(st);  // the rows not captured yet
  view::CloseViewFile(st);
  st.file.FileName = "doc.txt";
  view::OpenViewFile(st);
  view::CaptureOnOff(st);
  std::string rule;
  for (int i = 0; i < 80; ++i) rule += "\xE2\x96\x80";
  rule += "\r\n";
  std::string rows;
  for (int i = 1; i <= 30; ++i) rows += "caf\xC3\xA9 \xE4\xB8\xAD " + std::to_string(i) + "\r\n";
  EXPECT_EQ(drive.ReadHostFile("cap.txt"), separator + rule + rows + separator);
}

TEST_F(ViewCommands, CaptureNameThatCannotBeWrittenIsAskedAgain) {
  st.capture.CaptureFileName = "nodir\\cap.txt";
  console.PressKey({13, 28, 0}).Type(" ");  // the blank is read and ignored by the message
  // The check runs when the script gets this far, inside CaptureOnOff, while the message is still
  // on the screen.
  console.Call([&] { EXPECT_TRUE(ScreenText(console, 25, 1, " Path Not Found")); });
  console.PressKey({27, 1, 0});   // the message
  console.Call([&] { EXPECT_TRUE(ScreenText(console, 25, 1, " Capture File:")); });
  console.PressKey({27, 1, 0});   // the prompt
  view::CaptureOnOff(st);
  EXPECT_FALSE(st.capture.CaptureOn);
}

TEST_F(ViewCommands, EmptiedNameIsAskedAgainWithAnEmptyField) {
  st.capture.CaptureFileName = "cap.txt";
  // ALT+C empties the field and ENTER gives nothing: asked again, what is typed next is
  // the whole name.
  console.PressKey({0, 46, con::kAlt}).PressKey({13, 28, 0}).Type("new.txt").PressKey({13, 28, 0});
  view::CaptureOnOff(st);
  EXPECT_TRUE(st.capture.CaptureOn);
  EXPECT_EQ(st.capture.CaptureFileName, "new.txt");
  view::CaptureOnOff(st);
}

TEST_F(ViewCommands, PrintSendsTheDefaultConfigurationOnceThenTheFile) {
  view::PrintCommand(st);
  EXPECT_TRUE(st.capture.PrinterConfigured);
  // Init=27,69 gives the two bytes 1B 45. They are sent once, but the SETUP line comes before the
  // file at each print, as the second check shows.
  EXPECT_EQ(drive.ReadHostFile("lpt1.out"), std::string("\x1b\x45") + "SETUP\r\n" + Rows(1, 100));
  view::PrintCommand(st);  // configured: no setup bytes this time
  EXPECT_EQ(drive.ReadHostFile("lpt1.out"),
            std::string("\x1b\x45") + "SETUP\r\n" + Rows(1, 100) + "SETUP\r\n" + Rows(1, 100));
}

TEST_F(ViewCommands, PrintToAPortThatIsNotReady) {
  // The directory does not exist, so the port cannot be opened. The printer must then stay
  // unconfigured, or a later print would leave out the Init bytes.
  setenv("DROVER_LPT1", drive.Host("no/dir/lpt1").c_str(), 1);
  console.Type(" ").Call([&] { EXPECT_TRUE(ScreenText(console, 25, 1, " Printer Not Ready")); });
  console.PressKey({27, 1, 0});
  view::PrintCommand(st);
  EXPECT_FALSE(st.capture.PrinterConfigured);
}

TEST_F(ViewCommands, EditOfAReadOnlyFileIsRefused) {
  st.view.ReadOnly = true;
  console.Type(" ").Call([&] { EXPECT_TRUE(ScreenText(console, 25, 1, " Access Denied")); });
  console.PressKey({27, 1, 0});
  view::EditCommand(st);
}

TEST_F(ViewCommands, EditWithoutTheEditorProgram) {
  // The file is not read-only here, so the command gets as far as looking for the editor.
  st.cfg.Editor = "C:\\NOPE\\EDIT.EXE";
  console.Type(" ").Call([&] { EXPECT_TRUE(ScreenText(console, 25, 1, " Editor Not Found")); });
  console.PressKey({27, 1, 0});
  view::EditCommand(st);
}

}  // namespace
