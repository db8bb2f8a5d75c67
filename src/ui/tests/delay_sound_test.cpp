/*
 * Checks the sound table, the pauses, the pointer masks and the CTRL state. The timed cases use a
 * fixture with a scripted console, a clock moved by hand and recorded tones, so they compare exact
 * times and counts of screen updates.
 */
#include "ui/delay_sound.h"

#include "platform/bios/bios_clock.h"
#include "support/screen_fixture.h"
#include "ui/mouse.h"

namespace {

using Timing = ScreenTest;

// Numbers outside 1 to 10 must yield an empty list, so the 0 ticks in their rows are never
// compared.
TEST(SoundPattern, TheTenPatternsAndSilence) {
  struct Case {
    int n;
    std::vector<int> hertz;
    int ticks;
  } cases[] = {
      {1, {100}, 5}, {2, {200}, 5}, {3, {400}, 5}, {4, {800}, 5}, {5, {1600}, 5},
      {6, {659, 523, 659, 523}, 1},
      {7, {300, 350, 400, 450, 500, 550, 600, 650, 700, 750}, 1},
      {8, {1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700}, 1},
      {9, {200, 400, 800, 1600, 3200, 6400}, 1},
      {10, {220, 330, 440, 660, 880, 1319, 1760}, 1},
      {0, {}, 0}, {11, {}, 0}, {-1, {}, 0},
  };
  for (const Case& c : cases) {
    const std::vector<snd::Tone> tones = ui::SoundPattern(c.n);
    ASSERT_EQ(tones.size(), c.hertz.size()) << c.n;
    for (size_t i = 0; i < tones.size(); ++i) {
      EXPECT_EQ(tones[i].hertz, c.hertz[i]);
      EXPECT_EQ(tones[i].ticks, c.ticks);
    }
  }
}

// 44 units make one tick, within 30 microseconds for rounding; zero and negative counts must not
// move the clock at all.
TEST_F(Timing, DelayUnitsAreAFortyFourthOfATick) {
  const uint64_t t0 = bios::Microseconds();
  ui::Delay(44);
  const double tick = 1e6 / bios::kTicksPerSecond;
  EXPECT_NEAR(static_cast<double>(bios::Microseconds() - t0), tick, 30.0);
  const uint64_t t1 = bios::Microseconds();
  ui::Delay(0);
  ui::Delay(-5);
  EXPECT_EQ(bios::Microseconds(), t1);
}

TEST_F(Timing, PlaySoundStartsOnATick) {
  // This is less than one tick, so from a tick boundary it leaves the clock between two ticks, and
  // the remainder of 0 below shows that PlaySound waited for the next one.
  bios::AdvanceManualClock(1000);
  ui::PlaySound(3);
  ASSERT_EQ(snd::RecordedTones().size(), 1u);
  const uint64_t tickUs = static_cast<uint64_t>(1e6 / bios::kTicksPerSecond);
  EXPECT_EQ(bios::Microseconds() % tickUs, 0u);
}

TEST_F(Timing, TheScreenIsShownBeforeASoundOrAPause) {
  const int before = console.presentCount;
  ui::PlaySound(0);  // silence waits for nothing
  ui::Delay(0);
  EXPECT_EQ(console.presentCount, before);
  ui::PlaySound(3);
  EXPECT_EQ(console.presentCount, before + 1);
  ui::Delay(44);
  EXPECT_EQ(console.presentCount, before + 2);
}

// 200 is 0xC8: the low four bits give 8, bit 7 adds 16, and bits 4-6 give background 4, so the
// pointer mask is 24 * 256 + 4 * 4096 = 0x5800.
TEST(MousePointerMasks, InvertingOrColoured) {
  struct Case {
    int colour;
    uint16_t screen, pointer;
  } cases[] = {
      {-1, 0x70FF, 0x7000}, {-5, 0x70FF, 0x7000}, {71, 0x00FF, 0x4700},
      {0x1E, 0x00FF, 0x1E00}, {200, 0x00FF, 0x5800},
  };
  for (const Case& c : cases) {
    const ui::PointerMasks m = ui::MousePointerMasks(c.colour);
    EXPECT_EQ(m.screenMask, c.screen) << c.colour;
    EXPECT_EQ(m.pointerMask, c.pointer) << c.colour;
  }
}

TEST_F(Timing, CtrlHeldFollowsTheShiftState) {
  console.PressKey(con::KeyForChar('a'));
  con::Key k;
  // The key has to be polled before CtrlHeld is asked, here and below, since the test expects the
  // state of the key just taken.
  ASSERT_TRUE(console.PollKey(&k));
  EXPECT_FALSE(ui::CtrlHeld());
  console.PressKey(con::CharKey('M', con::kCtrl));
  ASSERT_TRUE(console.PollKey(&k));
  EXPECT_TRUE(ui::CtrlHeld());
}

}  // namespace
