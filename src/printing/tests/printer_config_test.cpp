/*
 * Checks the printer entries, the list, saving the DEFAULT and text printing against a temporary
 * drive C, with the four ports redirected to files there. Keys and screen checks are queued on a
 * scripted console before the call under test, which takes them as it polls for input, so their
 * order is the order of events. What a call did is then read from the port files, the printer
 * state and the configuration file.
 */
#include "printing/printer_config.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cfg/default_file.h"
#include "cfg/load_configuration.h"
#include "platform/dos/leftover_marks.h"
#include "platform/snd/sound.h"
#include "platform/con/virtual_console.h"
#include "ui/input.h"
#include "printing/print_text_file.h"
#include "support/screen_check.h"
#include "support/temp_drive.h"
#include "ui/screen.h"

namespace {

// A body runs up to and including the first line with a "[" or "@", so the bracket inside the
// quoted text ends the LASERJET body and Three= is never sent. A value without a quote is a list
// of bytes, each cut to its low 8 bits: 256 becomes 0 and -1 becomes 0xFF; the empty value still
// gives one 0 byte.
const char* kIni =
    "[INITIALIZATION]\r\n"
    "PrnConfigSort=1\r\n"
    "[PRINTER]\r\n"
    "PrnSetupDefault=LASER\r\n"
    "@NOSETUP\r\n"
    "[DEFINE]\r\n"
    "@LASERJET:lpt2\r\n"
    "Reset=27,69\r\n"
    "Empty=\r\n"
    "no value here\r\n"
    "Text=\"Hello [world]\"\r\n"
    "Three=1,2,3\r\n"
    "@DOT:prn\r\n"
    "Init=7,256,-1\r\n"
    "@AVERYLONGPRINTERNAME:LPT3\r\n"
    "A=\"one\"\r\n";

class Printer : public ::testing::Test {
 protected:
  // The settings are filled here and not loaded from kIni, so the name that DEFAULT stands for
  // comes from s. ProgramDir needs a drive that answers, or PrinterConfiguration returns before it
  // does anything.
  Printer() {
    con::SetActive(&console);
    snd::StartRecording();
    s = cfg::DefaultSettings();
    s.ProgramDir = "C:\\";
    s.PrnSetupDefault = "LASER";
    drive.WriteHostFile("drover.ini", kIni);
    for (const char* port : {"PRN", "LPT1", "LPT2", "LPT3"})
      setenv((std::string("DROVER_") + port).c_str(), drive.Host(std::string(port) + ".out").c_str(), 1);
  }
  ~Printer() override {
    for (const char* port : {"PRN", "LPT1", "LPT2", "LPT3"}) unsetenv((std::string("DROVER_") + port).c_str());
    snd::StopRecording();
    con::SetActive(nullptr);
  }
  // An empty string means the port was opened and got nothing; the placeholder means its file was
  // never made.
  std::string Port(const char* name) {
    std::string f = std::string(name) + ".out";
    return drive.HostExists(f) ? drive.ReadHostFile(f) : std::string("<none>");
  }

  testing_support::TempDrive drive;
  con::VirtualConsole console;
  cfg::Settings s;
  cfg::PrinterState printer;
};

TEST(PrinterEntries, PortsAndListItems) {
  // An item is the name cut or padded to 12, a blank and the port padded to 4, 17 characters in
  // all. A port that is not known is still listed in lower case, but the entry prints on LPT1.
  struct Case {
    std::string line, port, item;
  } cases[] = {
      {"@LASERJET:lpt2", "LPT2", "LASERJET     lpt2"},
      {"@X:LPT1", "LPT1", "X            lpt1"},
      {"@X: ", "LPT1", "X                "},
      {"@X", "LPT1", "X            lpt1"},
      {"@dot:prn", "PRN", "DOT          prn "},
      {"@X:COM1", "LPT1", "X            com1"},
      {"@AVERYLONGPRINTERNAME:LPT3", "LPT3", "AVERYLONGPRI lpt3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cfg::EntryPort(c.line), c.port) << c.line;
    EXPECT_EQ(cfg::EntryItem(c.line), c.item) << c.line;
  }
}

TEST_F(Printer, SendsBytesUpToTheLineThatEndsTheBody) {
  EXPECT_EQ(printing::SendPrinterConfiguration(s, printer, "C:\\DROVER.INI", "LASER"), 0);
  EXPECT_EQ(printer.Port, "LPT2");
  EXPECT_EQ(Port("LPT2"), std::string("\x1b\x45\x00", 3));  // the "[" line ends it
  EXPECT_EQ(printer.SetupLines, std::vector<std::string>{"Hello [world]"});

  EXPECT_EQ(printing::SendPrinterConfiguration(s, printer, "C:\\DROVER.INI", "dot"), 0);
  EXPECT_EQ(printer.Port, "PRN");
  EXPECT_EQ(Port("PRN"), std::string("\x07\x00\xff", 3));

  // A second send adds to the port's file: 3 bytes from before and 3 now.
  EXPECT_EQ(printing::SendPrinterConfiguration(s, printer, "C:\\DROVER.INI", "DEFAULT"), 0);  // LASER again
  EXPECT_EQ(Port("LPT2").size(), 6u);
}

TEST_F(Printer, NoSetupAndMissingNames) {
  // The line after this entry is a section header, which ends the body at once: the port is opened
  // but no byte goes out.
  EXPECT_EQ(printing::SendPrinterConfiguration(s, printer, "C:\\DROVER.INI", "NOSETUP"), 0);
  EXPECT_EQ(printer.Port, "LPT1");
  EXPECT_EQ(Port("LPT1"), "");
  printer.Port = "LPT3";
  EXPECT_EQ(printing::SendPrinterConfiguration(s, printer, "C:\\DROVER.INI", "NOPE"), -111);
  EXPECT_EQ(printer.Port, "LPT3");
  s.PrnSetupDefault = "";  // a lone "@": the first entry
  EXPECT_EQ(printing::SendPrinterConfiguration(s, printer, "C:\\DROVER.INI", "DEFAULT"), 0);
  EXPECT_EQ(printer.Port, "LPT1");
}

TEST_F(Printer, PortThatCannotBeOpenedIsNotReady) {
  // The entry is found, but the missing directory makes the open fail, so the result is the
  // not-ready code and not -111.
  setenv("DROVER_LPT2", drive.Host("no/such/dir/lpt2").c_str(), 1);
  EXPECT_EQ(printing::SendPrinterConfiguration(s, printer, "C:\\DROVER.INI", "LASER"), -112);
}

TEST_F(Printer, ConfigPrnListsDefaultFirstThenSortedEntries) {
  // The check runs when the list polls for a key, so the screen is complete by then. DEFAULT stays
  // on top because the sort starts at the second item.
  console.Call([&] {
    EXPECT_TRUE(ScreenText(console, 24, 1, " Current DEFAULT Configuration: LASER"));
    EXPECT_TRUE(ScreenText(console, 25, 1, " Press ENTER To Select Printer Configuration (Or ESC To Cancel)"));
    EXPECT_TRUE(ScreenText(console, 4, 59, "DEFAULT          "));
    EXPECT_TRUE(ScreenText(console, 5, 59, "AVERYLONGPRI lpt3"));
    EXPECT_TRUE(ScreenText(console, 6, 59, "DOT          prn "));
    EXPECT_TRUE(ScreenText(console, 7, 59, "LASERJET     lpt2"));
    EXPECT_TRUE(ScreenText(console, 8, 59, "NOSETUP      lpt1"));
  });
  console.PressKey({0, 80, 0}).PressKey({13, 28, 0});  // the long name, found by its first 12
  EXPECT_EQ(printing::PrinterConfiguration(s, printer, "C:\\DROVER.INI", printing::kConfigPrn), 0);
  EXPECT_EQ(printer.Port, "LPT3");
  EXPECT_EQ(printer.SetupLines, std::vector<std::string>{"one"});

  console.PressKey({27, 1, 0});
  EXPECT_EQ(printing::PrinterConfiguration(s, printer, "C:\\DROVER.INI", printing::kConfigPrn), 0);
}

TEST_F(Printer, OnALargerScreenTheListKeepsItsDistanceFromTheRightEdgeAndTheBottom) {
  // With 120 columns and the bar on row 40 the box spans columns 98 (120 - 4 - 18) to 116 and ends
  // on row 36, so items start at column 99.
  console.Screen().Resize(40, 120);
  console.Call([&] {
    EXPECT_TRUE(ScreenUtf8(console, 38, 1, "└"));
    EXPECT_TRUE(ScreenUtf8(console, 38, 120, "┘"));
    EXPECT_TRUE(ScreenText(console, 39, 1, ui::PadRight(" Current DEFAULT Configuration: LASER", 120)));
    EXPECT_TRUE(ScreenText(console, 40, 1, " Press ENTER To Select Printer Configuration (Or ESC To Cancel)"));
    EXPECT_TRUE(ScreenText(console, 4, 99, "DEFAULT          "));
    EXPECT_TRUE(ScreenText(console, 8, 99, "NOSETUP      lpt1"));
    EXPECT_TRUE(ScreenText(console, 4, 116, "\x1e"));
    EXPECT_TRUE(ScreenText(console, 35, 116, "\x1f"));  // 32 rows of items: 4-35
    EXPECT_TRUE(ScreenUtf8(console, 36, 98, "╘"));
  });
  // The click below the box moves the highlight down: to the long name.
  console.Click(37, 100).PressKey({13, 28, 0});
  EXPECT_EQ(printing::PrinterConfiguration(s, printer, "C:\\DROVER.INI", printing::kConfigPrn), 0);
  EXPECT_EQ(printer.Port, "LPT3");
}

TEST_F(Printer, TheListFollowsAResizeKeepingTheHighlightAndPassesItOn) {
  bool big = false, small = false;
  // Down to NOSETUP, then a larger screen: the box moves to the right edge with NOSETUP
  // still highlighted (the key after the resize lets the check see the new screen).
  console.PressKey({0, 80, 0}).PressKey({0, 80, 0}).PressKey({0, 80, 0}).PressKey({0, 80, 0});
  console.ResizeTo(40, 120).Type("x").Call([&] {
    big = ScreenUtf8(console, 38, 120, "┘") && ScreenText(console, 40, 1, " Press ENTER To Select Printer") &&
          ScreenText(console, 8, 99, "NOSETUP      lpt1") && console.AttrAt(8, 99) == s.LBCsrColor &&
          ScreenText(console, 35, 116, "\x1f") && ScreenText(console, 4, 59, std::string(20, ' '));  // the old box is gone
  });
  console.ResizeTo(25, 80).Type("x").Call([&] {
    small = ScreenText(console, 8, 59, "NOSETUP      lpt1") && console.AttrAt(8, 59) == s.LBCsrColor &&
            ScreenText(console, 25, 1, " Press ENTER To Select Printer");
  });
  console.PressKey({0, 72, 0}).PressKey({13, 28, 0});  // up to LASERJET
  EXPECT_EQ(printing::PrinterConfiguration(s, printer, "C:\\DROVER.INI", printing::kConfigPrn), 0);
  EXPECT_TRUE(big);
  EXPECT_TRUE(small);
  EXPECT_EQ(printer.Port, "LPT2");
  int row = 0, col = 0;
  // The list used up both resizes itself, so it hands one on when it ends; a caller waiting for
  // events must still see it to lay out its own screen.
  EXPECT_EQ(ui::WaitEvent(&row, &col, true), ui::kEventResize);
}

TEST_F(Printer, SetConfigDefaultRewritesOnlyTheDefaultLine) {
  console.PressKey({0, 80, 0}).PressKey({13, 28, 0});  // DOT (sorted, no DEFAULT item)
  EXPECT_EQ(printing::PrinterConfiguration(s, printer, "C:\\DROVER.INI", printing::kSetConfigDefault), 0);
  EXPECT_EQ(s.PrnSetupDefault, "DOT");
  std::string want = kIni;
  want.replace(want.find("PrnSetupDefault=LASER"), 21, "PrnSetupDefault=DOT");
  EXPECT_EQ(drive.ReadHostFile("drover.ini"), want);
  EXPECT_FALSE(drive.HostExists("drnewini"));
}

TEST_F(Printer, SetConfigDefaultKeepsEachLinesOwnEnding) {
  // A file written on Linux (LF only), a mixed one, and one whose last line has no end.
  struct Case {
    // A last line without an end takes the ending before it, so B=2 gains CR LF after a CR LF line
    // and a lone LF after an LF line.
    std::string ini, want;
  } cases[] = {
      {"TabSpaces=4\nPrnSetupDefault=LASER\n@NOSETUP\n@DOT:prn\nShadow=0\n",
       "TabSpaces=4\nPrnSetupDefault=DOT\n@NOSETUP\n@DOT:prn\nShadow=0\n"},
      {"A=1\r\nPrnSetupDefault=X\n@DOT:prn\r\nB=2", "A=1\r\nPrnSetupDefault=DOT\n@DOT:prn\r\nB=2\r\n"},
      {"PrnSetupDefault=X\n@DOT:prn\nB=2", "PrnSetupDefault=DOT\n@DOT:prn\nB=2\n"},
  };
  for (const Case& c : cases) {
    drive.WriteHostFile("drover.ini", c.ini);
    // The sorted list puts DOT before NOSETUP and has no DEFAULT item, so ENTER alone picks DOT in
    // all three cases.
    console.PressKey({13, 28, 0});
    EXPECT_EQ(printing::PrinterConfiguration(s, printer, "C:\\DROVER.INI", printing::kSetConfigDefault), 0);
    EXPECT_EQ(drive.ReadHostFile("drover.ini"), c.want);
  }
  // The settings of an LF-only file are all seen: the key after a lone LF stands alone.
  drive.WriteHostFile("drover.ini", "TabSpaces=4\nShadow=0\nBeepSound=3\r\nBorder=2\n");
  cfg::Settings loaded;
  ASSERT_EQ(cfg::LoadConfigurationFor(&loaded, "DROVER.INI", "", "C:\\DROVER.EXE"), cfg::LoadResult::kContinue);
  EXPECT_EQ(loaded.TabSpaces, 4);
  EXPECT_EQ(loaded.Shadow, 0);
  EXPECT_EQ(loaded.BeepSound, 3);
  EXPECT_EQ(loaded.Border, 2);
}

TEST_F(Printer, StaleNewConfigurationIsRemovedAFreshOneKept) {
  namespace fs = std::filesystem;
  // Removal starts at an age of 120 seconds, so 180 goes and 0 stays. The case without a file
  // comes first, since the loop does not delete a file that was kept.
  struct Case {
    const char* name;
    bool present;
    int ageSeconds;
    bool removed;
  } cases[] = {
      {"none there", false, 0, false},
      {"left by a save killed an hour ago", true, 3600, true},
      {"left three minutes ago", true, 180, true},
      {"being written by another copy now", true, 0, false},
  };
  for (const Case& c : cases) {
    if (c.present) {
      drive.WriteHostFile("drnewini", "partial");
      fs::last_write_time(drive.Host("drnewini"),
                          fs::file_time_type::clock::now() - std::chrono::seconds(c.ageSeconds));
    }
    EXPECT_EQ(printing::RemoveStaleNewConfiguration("C:\\DROVER.INI"), c.removed) << c.name;
    EXPECT_EQ(drive.HostExists("drnewini"), c.present && !c.removed) << c.name;
    EXPECT_TRUE(drive.HostExists("drover.ini")) << c.name;
  }
}

// A save killed while it writes the new file (here by the file size limit's signal)
// leaves it marked with the dead process: the next start removes it at once, however
// fresh it is.
TEST_F(Printer, ANewConfigurationAKilledSaveLeftGoesAtTheNextStart) {
  std::string big = kIni;
  // 400 lines of 63 bytes make about 25 KB, well past the 8192 bytes the child may write to one
  // file.
  for (int i = 0; i < 400; ++i) big += ";" + std::string(60, 'x') + "\r\n";
  drive.WriteHostFile("drover.ini", big);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Growing a file past this limit raises SIGXFSZ, whose default action ends the process; the
    // limit is set in the child only, so the test itself goes on.
    rlimit small{8192, 8192};
    setrlimit(RLIMIT_FSIZE, &small);
    printing::SaveDefaultConfiguration(s, "C:\\DROVER.INI", "DOT");
    // Reached only if the save was not killed; _exit then leaves without running the fixture's
    // clean-up in the child, and the WIFSIGNALED check in the parent fails.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_TRUE(drive.HostExists("drnewini"));
  EXPECT_EQ(drive.ReadHostFile("drover.ini"), big);
  EXPECT_FALSE(printing::RemoveStaleNewConfiguration("C:\\DROVER.INI"));  // too fresh for its age to tell
  dos::RemoveDeadRunLeftovers("C:\\DROVER.INI");                         // as the start does
  EXPECT_FALSE(drive.HostExists("drnewini"));
  EXPECT_EQ(drive.ReadHostFile("drover.ini"), big);
  for (const auto& e : std::filesystem::directory_iterator(drive.Root()))
    EXPECT_EQ(e.path().filename().string().find(".~drv-"), std::string::npos) << e.path();
}

TEST_F(Printer, NoEntriesAtAll) {
  // The list would hold DEFAULT alone, which counts as none. No key is queued, as the call returns
  // before it waits for one.
  drive.WriteHostFile("empty.ini", "[PRINTER]\r\nPrnSetupDefault=X\r\n");
  EXPECT_EQ(printing::PrinterConfiguration(s, printer, "C:\\EMPTY.INI", printing::kConfigPrn), -109);
}

TEST_F(Printer, PrintTextFileCopiesLinesAfterTheSetupLines) {
  printer.SetupLines = {"INIT"};
  // Only a CR ends a line: the text with lone LFs goes out as one line with its LFs kept, and a CR
  // LF is added behind it. An empty source sends the setup line alone.
  struct Case {
    std::string content, want;
  } cases[] = {
      {"", "INIT\r\n"},
      {"a\r\nb\r\n", "INIT\r\na\r\nb\r\n"},
      {"a\r\nlast", "INIT\r\na\r\nlast\r\n"},
      {"one\ntwo\n", "INIT\r\none\ntwo\n\r\n"},
      {"tab\there\x0c\r\n", "INIT\r\ntab\there\x0c\r\n"},
  };
  for (const auto& c : cases) {
    drive.WriteHostFile("src.txt", c.content);
    drive.WriteHostFile("LPT1.out", "");
    EXPECT_EQ(printing::PrintTextFile(s, printer, "C:\\SRC.TXT", "LPT1"), 0);
    EXPECT_EQ(Port("LPT1"), c.want) << c.content;
  }
  drive.WriteHostFile("src.txt", std::string(48, 'x') + "\r\n");
  EXPECT_EQ(printing::PrintTextFile(s, printer, "C:\\SRC.TXT", "LPT1"), 0);
  EXPECT_TRUE(ScreenText(console, 25, 1, " Printing File....102 %"));
}

TEST_F(Printer, EscStopsPrinting) {
  drive.WriteHostFile("src.txt", "1\r\n2\r\n3\r\n");
  drive.WriteHostFile("LPT1.out", "");
  // The poll before the first line takes DOWN and drops it, the one before the second finds ESC,
  // so just one line goes out.
  console.PressKey({0, 80, 0}).PressKey({27, 1, 0});
  EXPECT_EQ(printing::PrintTextFile(s, printer, "C:\\SRC.TXT", "LPT1"), 0);
  EXPECT_EQ(Port("LPT1"), "1\r\n");
}

}  // namespace
