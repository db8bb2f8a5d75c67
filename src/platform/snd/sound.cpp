/*
 * Turns a list of tones into samples queued on an SDL audio device, or into one terminal bell, and
 * then waits as long as the tones last. PlayTones checks the recording flag first, then the
 * environment, and only then opens the device, so recorded or silenced tones never load SDL. The
 * recording flag and list are plain globals without a lock.
 */
#include "platform/snd/sound.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/bios/bios_clock.h"

#if __has_include(<SDL2/SDL.h>)
#include <SDL2/SDL.h>
#define DROVER_HAVE_SDL_HEADERS 1
#endif

namespace snd {
namespace {

constexpr int kSampleRate = 44100;
constexpr int16_t kAmplitude = 4000;
constexpr double kTimerClock = 1190000.0;

bool g_recording = false;
std::vector<Tone> g_recorded;

double TicksToSeconds(int ticks) { return ticks / bios::kTicksPerSecond; }

// SDL is loaded when sound is first wanted, so that programs and tests that never
// beep do not need it and a machine without it still has the bell.
class AudioDevice {
 public:
  bool Open() {
#ifdef DROVER_HAVE_SDL_HEADERS
    // One attempt per process: after a failure device_ stays 0, and later calls return false at
    // once.
    if (tried_) return device_ != 0;
    tried_ = true;
    void* lib = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    init_ = reinterpret_cast<decltype(init_)>(dlsym(lib, "SDL_InitSubSystem"));
    open_ = reinterpret_cast<decltype(open_)>(dlsym(lib, "SDL_OpenAudioDevice"));
    pause_ = reinterpret_cast<decltype(pause_)>(dlsym(lib, "SDL_PauseAudioDevice"));
    queue_ = reinterpret_cast<decltype(queue_)>(dlsym(lib, "SDL_QueueAudio"));
    // Queue calls through these pointers unchecked, so a library lacking one of them counts as no
    // device.
    if (!init_ || !open_ || !pause_ || !queue_) return false;
    // Audio back ends complain on stderr when there is no sound card; that text would
    // land on the full screen.
    int saved = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    if (init_(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec want;
      std::memset(&want, 0, sizeof want);
      want.freq = kSampleRate;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = 1024;
      SDL_AudioSpec have;
      // With no changes allowed (the last 0), SDL converts to the wanted format itself, so `have`
      // needs no look.
      device_ = open_(nullptr, 0, &want, &have, 0);
      // SDL opens devices paused; without this the queue would never drain.
      if (device_ != 0) pause_(device_, 0);
    }
    if (saved >= 0) dup2(saved, STDERR_FILENO), close(saved);
    if (null >= 0) close(null);
    return device_ != 0;
#else
    return false;
#endif
  }

  // Needs an Open that returned true. SDL copies the samples, so the caller's vector may be a
  // temporary; the length is in bytes.
  void Queue(const std::vector<int16_t>& samples) {
#ifdef DROVER_HAVE_SDL_HEADERS
    queue_(device_, samples.data(), static_cast<uint32_t>(samples.size() * sizeof(int16_t)));
#else
    (void)samples;
#endif
  }

 private:
  bool tried_ = false;
#ifdef DROVER_HAVE_SDL_HEADERS
  SDL_AudioDeviceID device_ = 0;
  int (*init_)(Uint32) = nullptr;
  SDL_AudioDeviceID (*open_)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int) = nullptr;
  void (*pause_)(SDL_AudioDeviceID, int) = nullptr;
  int (*queue_)(SDL_AudioDeviceID, const void*, Uint32) = nullptr;
#else
  int device_ = 0;
#endif
};

AudioDevice& Device() {
  static AudioDevice device;
  return device;
}

void Bell() {
  // Keeps the control byte out of redirected output.
  if (isatty(STDOUT_FILENO)) {
    ssize_t ignored = write(STDOUT_FILENO, "\a", 1);
    (void)ignored;
  }
}

}  // namespace

std::vector<int16_t> SpeakerWave(const std::vector<Tone>& tones, int sampleRate) {
  std::vector<int16_t> out;
  for (const Tone& t : tones) {
    // Negative ticks count as 0 and give no samples.
    size_t n = static_cast<size_t>(std::llround(TicksToSeconds(std::max(t.ticks, 0)) * sampleRate));
    bool audible = t.hertz >= 19 && t.hertz <= 20000;
    // The divisor is a whole number, so pitch shifts slightly: 440 Hz gives 1190000 / 440 =
    // 2704.5, cut to 2704, which sounds at 440.09 Hz.
    double hertz = audible ? kTimerClock / std::floor(kTimerClock / t.hertz) : 0;
    // Phase counts cycles, from 0 to below 1; the first half is high, the second low. Each tone
    // starts afresh at 0.
    double phase = 0, step = hertz / sampleRate;
    for (size_t i = 0; i < n; ++i) {
      if (!audible) {
        out.push_back(0);
        continue;
      }
      out.push_back(phase < 0.5 ? kAmplitude : static_cast<int16_t>(-kAmplitude));
      phase += step;
      phase -= std::floor(phase);
    }
  }
  return out;
}

void PlayTones(const std::vector<Tone>& tones) {
  if (tones.empty()) return;
  if (g_recording) {
    g_recorded.insert(g_recorded.end(), tones.begin(), tones.end());
    return;
  }
  const char* mode = std::getenv("DROVER_SOUND");
  std::string_view m = mode ? mode : "";
  if (m == "off") return;
  double seconds = 0;
  for (const Tone& t : tones) seconds += TicksToSeconds(std::max(t.ticks, 0));
  // The whole wave is queued at once, while the bell rings once however many tones there are.
  if (m != "bell" && Device().Open()) Device().Queue(SpeakerWave(tones, kSampleRate));
  else Bell();
  // Queueing returns immediately, so this wait is what makes the call last as long as the tones,
  // with the bell too.
  bios::SleepMicroseconds(static_cast<uint64_t>(seconds * 1e6));
}

void StartRecording() {
  g_recording = true;
  g_recorded.clear();
}

std::vector<Tone> RecordedTones() { return g_recorded; }

// Drops the list as well, so RecordedTones must be read before this.
void StopRecording() {
  g_recording = false;
  g_recorded.clear();
}

}  // namespace snd
