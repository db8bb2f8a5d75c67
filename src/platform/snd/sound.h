// Tones for the speaker patterns: to the audio device when there is one, else the
// terminal bell; silent and recorded when recording is on (tests).
//
// PlayTones returns when the tones have played (as the speaker loop did). The audio
// device is found at the first call; DROVER_SOUND=bell or DROVER_SOUND=off choose the
// bell or silence instead.
#pragma once

#include <cstdint>
#include <vector>

namespace snd {

struct Tone {
  int hertz;
  int ticks;  // BIOS clock ticks
  bool operator==(const Tone&) const = default;
};

void PlayTones(const std::vector<Tone>& tones);
void StartRecording();                 // silent from now on; keeps what would play
std::vector<Tone> RecordedTones();
void StopRecording();

// The speaker's square wave for the tones at the given sample rate: each tone at the
// frequency the timer divisor 1190000 / hertz gives, for its ticks; frequencies the
// speaker cannot make (below 19 Hz, above 20 kHz) are silence.
std::vector<int16_t> SpeakerWave(const std::vector<Tone>& tones, int sampleRate);

}  // namespace snd
