// The desktop window: keys as the BIOS gives them (both Shift keys told apart), and
// the window through SDL's dummy video driver.
#include <gtest/gtest.h>

#include <cstdlib>

#if __has_include(<SDL2/SDL.h>)
#include <SDL2/SDL.h>

#include "imageview/command_key.h"
#include "platform/display_sdl.h"
#include "platform/virtual_console.h"

// Each row passes through SdlKeyToBios and then CommandCodeOf. Up alone is 256 + 72 = 328; with
// the left Shift it becomes ten times that, 3280, and with the right Shift twenty times, 6560. The
// Ctrl rows expect negative codes.
TEST(SdlWindow, KeysAsTheBiosGivesThem) {
  const struct { int sym, mod, code; } cases[] = {
      {SDLK_F1, 0, 315},
      {SDLK_F1, KMOD_LCTRL, -350},
      {SDLK_UP, KMOD_LSHIFT, 3280},
      {SDLK_UP, KMOD_RSHIFT, 6560},
      {SDLK_LEFT, KMOD_RSHIFT, 6620},
      {SDLK_PAGEDOWN, KMOD_LCTRL, -374},
      {SDLK_BACKSPACE, KMOD_LCTRL, -127},
      {SDLK_BACKSPACE, 0, 8},
      {SDLK_TAB, 0, 9},
      {SDLK_ESCAPE, 0, 27},
      {SDLK_RETURN, 0, 13},
      {'q', KMOD_LCTRL, -17},
      {'w', KMOD_RCTRL, -23},
  };
  for (const auto& c : cases)
    EXPECT_EQ(iv::CommandCodeOf(vga::SdlKeyToBios(c.sym, c.mod)), c.code) << c.sym << " " << c.mod;
  EXPECT_EQ(vga::SdlKeyToBios('a', 0), (con::Key{0, 0, 0}));  // arrives as text
}

TEST(SdlWindow, ShowsAndHidesWithTheDummyDriver) {
  // SDL picks its driver when video starts, so this must come before the first call that may start
  // it.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (!vga::SdlAvailable()) GTEST_SKIP() << "no SDL video";
  std::unique_ptr<vga::Backend> backend;
  auto console = vga::MakeSdlConsole(std::make_unique<con::VirtualConsole>(), &backend);
  ASSERT_TRUE(backend);
  vga::Display display;
  // The display gets a plain pointer; the test keeps ownership of the backend.
  display.SetBackend(backend.get());
  ASSERT_TRUE(display.SetMode(0x13, 320, 200));
  display.PutPixel(1, 1, 5);
  display.Present();
  display.SetMode(3, 0, 0);
  console->Screen().Set(1, 1, {'A', 7});
  console->Present();
  // Detach first: display outlives the reset below and would otherwise keep a dangling pointer.
  display.SetBackend(nullptr);
  backend.reset();
  console.reset();
  unsetenv("SDL_VIDEODRIVER");
}
#endif
