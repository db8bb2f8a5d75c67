/*
 * Checks the texts that message codes map to, then the blocking display of a message on row 25.
 * The display tests queue keys, clicks and callbacks on the fixture's console before calling
 * ShowMessage, because the call returns only once its input arrives.
 */
#include "ui/messages.h"

#include "support/screen_fixture.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace {

using Messages = ScreenTest;

TEST(MessageText, EveryCodeGroup) {
  struct Case {
    int code;
    const char* want;
  } cases[] = {
      {53, " File Not Found"}, {61, " Disk Full"}, {70, " Access Denied"},
      {75, " Access Denied"}, {71, " Drive Not Ready"}, {76, " Path Not Found"},
      {-100, " DROVERI.EXE Not Found"}, {-102, " Error Initializing DROVERI.EXE"},
      {-109, " No Configurations Found"}, {-112, " Printer Not Ready"},
      {-115, " Match Not Found"}, {-121, " Defined 'Archiver' Not An Archiver"},
      {-122, " Embedded And Self-Extracting Archives Cannot Be Updated"},
      {-124, " Editor Not Found"}, {-127, " No DBF Records To Display"},
      {-128, " Error In 'DBF Print Form' Expression"},
      {-130, " Error Creating Self-Extracting Archive (Converter Not Found)"},
      {-134, " Error Creating Self-Extracting Archive (Disk Full Or Bad Archive)"},
      {-140, " Insufficient Memory"}, {-144, " Command Line Overflow"},
      // Codes without a text of their own.
      {67, " Undefined Error 67"}, {-125, " Undefined Error 125"}, {-103, " Undefined Error 103"},
      {-108, " Undefined Error 108"}, {-113, " Undefined Error 113"}, {-129, " Undefined Error 129"},
      {-145, " Undefined Error 145"}, {0, " Undefined Error 0"}, {-32768, " Undefined Error 32768"},
  };
  // A code without a text of its own shows its number without the sign, so -125 ends in 125 and
  // -32768 in 32768.
  for (const Case& c : cases) EXPECT_EQ(ui::MessageText(c.code), c.want) << c.code;
  int defined = 0;
  // The sweep counts codes whose text lacks the fallback prefix, so a text added or dropped
  // between -150 and 100 changes the total of 37.
  for (int code = -150; code <= 100; ++code)
    if (ui::MessageText(code).rfind(" Undefined Error ", 0) != 0) ++defined;
  EXPECT_EQ(defined, 6 + 31);
}

TEST_F(Messages, WaitsForEscOrTheRightButtonOnly) {
  for (bool byEsc : {true, false}) {
    console.Type("\r ").Click(10, 10, con::kLeftButton).Click(25, 5, con::kMiddleButton);
    bool shownDuringWait = false;
    // The callback is queued behind the input that must be ignored, so it sees the message only if
    // ENTER, the blank and both clicks did not end the wait.
    console.Call([&] { shownDuringWait = ScreenText(console, 25, 1, " Match Not Found   "); });
    if (byEsc) console.PressKey(Esc());
    else console.Click(3, 3, con::kRightButton);
    ui::ShowMessage(cfg, -115);
    EXPECT_TRUE(console.ScriptDone());  // a right click is waited out to its release
    EXPECT_TRUE(shownDuringWait);
  }
  EXPECT_TRUE(ScreenCells(console, 25, 1, ui::PadRight(" Match Not Found", 80), 27));
}

TEST_F(Messages, SoundFollowsBeepSound) {
  struct Case {
    int beep;
    size_t notes;
  } cases[] = {{6, 4}, {0, 0}, {11, 0}, {-1, 0}, {1, 1}, {7, 10}};
  for (const Case& c : cases) {
    snd::StopRecording();
    // Recording starts afresh for each case, so the notes of one sound do not add to the next
    // count.
    snd::StartRecording();
    cfg.BeepSound = static_cast<int16_t>(c.beep);
    console.PressKey(Esc());
    ui::ShowMessage(cfg, 53);
    EXPECT_EQ(snd::RecordedTones().size(), c.notes) << c.beep;
  }
}

}  // namespace
