/*
 * Checks that recording keeps tones without waiting, and that waves have the length and pitch the
 * timer divisor gives.
 */
#include "platform/snd/sound.h"

#include <gtest/gtest.h>

#include "platform/bios/bios_clock.h"

TEST(Sound, RecordingKeepsTonesInOrderSilentlyAndWithoutWaiting) {
  snd::StartRecording();
  bios::UseManualClock(true);
  uint64_t start = bios::Microseconds();
  snd::PlayTones({{659, 1}, {523, 1}});
  snd::PlayTones({});
  snd::PlayTones({{100, 5}});
  EXPECT_EQ(snd::RecordedTones(), (std::vector<snd::Tone>{{659, 1}, {523, 1}, {100, 5}}));
  EXPECT_EQ(bios::Microseconds(), start);
  snd::StopRecording();
  EXPECT_TRUE(snd::RecordedTones().empty());
  bios::UseManualClock(false);
}

TEST(Sound, SpeakerWaveHasTheDivisorFrequencyAndTickLength) {
  // Wanted pitches use the cut divisor: 1190000 / 6400 = 185.9 becomes 185.
  const struct {
    int hertz, ticks;
    double wantHertz;  // 0: silence
  } cases[] = {{1000, 5, 1190000.0 / 1190}, {440, 2, 1190000.0 / 2704}, {6400, 1, 1190000.0 / 185},
               {10, 3, 0}, {25000, 1, 0}};
  for (auto c : cases) {
    const int rate = 44100;
    std::vector<int16_t> w = snd::SpeakerWave({{c.hertz, c.ticks}}, rate);
    double seconds = c.ticks / bios::kTicksPerSecond;
    EXPECT_NEAR(static_cast<double>(w.size()), seconds * rate, 1.0) << c.hertz;
    int rises = 0;
    // One rise per cycle; the wave starts high, so the first cycle adds none.
    for (size_t i = 1; i < w.size(); ++i) rises += w[i - 1] < 0 && w[i] > 0;
    if (c.wantHertz == 0) {
      for (int16_t s : w) ASSERT_EQ(s, 0) << c.hertz;
    } else {
      // Allows 2% plus two miscounted edges over the tone's length, since short tones hold few
      // cycles.
      EXPECT_NEAR(rises / seconds, c.wantHertz, c.wantHertz * 0.02 + 2 / seconds) << c.hertz;
    }
  }
}
