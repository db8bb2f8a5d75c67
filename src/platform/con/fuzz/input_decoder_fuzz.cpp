// Any bytes as terminal input, fed in pieces at varying times as a slow line would
// bring them. The decoder must never crash or read past its buffer, every mouse
// report must name a cell, and once the timeouts have passed nothing may be left
// pending (a broken sequence never stalls the keyboard).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/con/input_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  con::InputDecoder d;
  std::vector<con::InputEvent> events;
  // The piece lengths and pauses come from the bytes themselves, so that a saved
  // input replays the same way.
  uint32_t mix = 2166136261u;
  for (size_t i = 0; i < size; ++i) mix = (mix ^ data[i]) * 16777619u;
  uint64_t now = 1000;
  size_t at = 0;
  while (at < size) {
    mix = mix * 1103515245u + 12345u;
    const size_t piece = 1 + (mix >> 16) % 12;
    const std::string bytes(reinterpret_cast<const char*>(data) + at,
                            std::min(piece, size - at));
    at += bytes.size();
    d.Feed(bytes, now, &events);
    const int wait = d.MsUntilTimeout(now);
    now += (mix >> 8) % 3 == 0 ? (mix >> 4) % 500 : 1;
    if (wait >= 0 && (mix & 1)) d.Tick(now, &events);
  }
  d.Tick(now + 10'000, &events);
  d.Tick(now + 20'000, &events);
  if (d.Pending()) std::abort();
  for (const con::InputEvent& e : events)
    if (e.kind == con::InputEvent::kMouse && (e.mouse.row < 1 || e.mouse.col < 1)) std::abort();
  return 0;
}
