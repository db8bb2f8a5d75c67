// The desktop window: keys as the BIOS gives them (both Shift keys told apart), and
// the window through SDL's dummy video driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#if __has_include(<SDL2/SDL.h>)
#include <SDL2/SDL.h>

#include "iv/command_key.h"
#include "platform/vga/display_sdl.h"
#include "platform/con/virtual_console.h"

TEST(SdlWindow, KeysAsTheBiosGivesThem) {
  // An extended key counts as 256 plus its scan code: F1 is 256 + 59 = 315. Ctrl makes the code
  // negative, left Shift multiplies it by 10 and right Shift by 20, so Up, 328, becomes 3280 or
  // 6560. Ctrl with a letter is minus its place in the alphabet: Q gives -17.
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

// The one window the backend opened.
SDL_Window* OurWindow() {
  // SDL numbers its windows from 1, so trying the low ids finds the window without the backend
  // having to hand it out.
  for (uint32_t id = 1; id < 64; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

// The window shows the picture: four quadrants of four colours, read back from the
// window at each quadrant's middle, stretched to whatever size the window has.
TEST(SdlWindow, ShowsThePictureAndHidesWithTheDummyDriver) {
  // Must be set before SDL's video starts, because SDL chooses its driver then.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (!vga::SdlAvailable()) GTEST_SKIP() << "no SDL video";
  std::unique_ptr<vga::Backend> backend;
  auto console = vga::MakeSdlConsole(std::make_unique<con::VirtualConsole>(), &backend);
  ASSERT_TRUE(backend);
  vga::Display display;
  display.SetBackend(backend.get());
  ASSERT_TRUE(display.SetMode(0x13, 320, 200));
  // Palette components have six bits, so 63 is full strength.
  const int colours[4][3] = {{63, 0, 0}, {0, 63, 0}, {0, 0, 63}, {63, 63, 0}};
  for (int k = 0; k < 4; ++k) display.SetPaletteEntry(10 + k, colours[k][0], colours[k][1], colours[k][2]);
  // The right half adds 1 and the lower half 2: pixel (200, 150) gets entry 10 + 1 + 2 = 13,
  // yellow.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) display.PutPixel(x, y, static_cast<uint16_t>(10 + (x >= 160) + 2 * (y >= 100)));
  display.Present();
  const vga::Frame shown = display.Snapshot();

  SDL_Window* window = OurWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN);
  SDL_Renderer* renderer = SDL_GetRenderer(window);
  ASSERT_NE(renderer, nullptr);
  int w = 0, h = 0;
  ASSERT_EQ(SDL_GetRendererOutputSize(renderer, &w, &h), 0);
  ASSERT_GT(w, 0);
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 3);
  ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, pixels.data(), w * 3), 0)
      << SDL_GetError();
  // Points are given in picture coordinates and scaled to the window, multiplying before the
  // integer division. In a 640x400 window (240, 150) is read at (480, 300). The middles lie far
  // from the quadrant edges, so stretching cannot mix in a neighbour's colour.
  for (auto [fx, fy] : {std::pair{80, 50}, {240, 50}, {80, 150}, {240, 150}}) {
    const size_t want = (static_cast<size_t>(fy) * shown.width + fx) * 3;
    const size_t got = (static_cast<size_t>(fy * h / 200) * w + fx * w / 320) * 3;
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(pixels[got + c], shown.rgb[want + c]) << "at " << fx << "," << fy << " component " << c;
  }
  // Without this, a picture of one single colour would pass the comparison above.
  EXPECT_NE(shown.rgb[(50 * 320 + 80) * 3], shown.rgb[(50 * 320 + 240) * 3]);  // the quadrants differ

  // Text mode 3 hides the window but does not destroy it, so the pointer can still be asked for
  // its flags.
  display.SetMode(3, 0, 0);
  EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN);
  console->Screen().Set(1, 1, {'A', 7});
  console->Present();
  // The display was given only a raw pointer, so it is detached before the backend is destroyed;
  // the console that came with the backend goes last.
  display.SetBackend(nullptr);
  backend.reset();
  console.reset();
  unsetenv("SDL_VIDEODRIVER");
}
#endif
