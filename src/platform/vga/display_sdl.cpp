/*
 * Shows graphics frames in an SDL window while a wrapped text console goes on serving the
 * terminal. The backend owns the window, renderer and texture and makes them when first needed;
 * the console drains SDL's event queue into its own key queue and button latch, and asks the
 * backend to redraw on expose or resize. Key polls look at the window's queue first and then at
 * the text console. SdlAvailable has to succeed before MakeSdlConsole, since it is what starts
 * SDL's video. Without the SDL header, stubs hand the text console back unchanged.
 */
#include "platform/vga/display_sdl.h"

#include <cstdlib>
#include <deque>

#include "platform/vga/display_backends.h"

#if __has_include(<SDL2/SDL.h>)
#include <SDL2/SDL.h>
#define DROVER_HAVE_SDL 1
#endif

namespace vga {

#ifdef DROVER_HAVE_SDL
namespace {

// Left and right Shift stay separate bits, while either Ctrl or either Alt gives the one shared
// bit.
uint8_t ModsOf(int mod) {
  uint8_t m = 0;
  if (mod & KMOD_LSHIFT) m |= con::kLeftShift;
  if (mod & KMOD_RSHIFT) m |= con::kRightShift;
  if (mod & KMOD_CTRL) m |= con::kCtrl;
  if (mod & KMOD_ALT) m |= con::kAlt;
  return m;
}

// The window and its picture; the console below pumps its events.
class SdlBackend : public Backend {
 public:
  ~SdlBackend() override {
    // The texture belongs to the renderer and the renderer to the window, so they go in that
    // order.
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
  }
  void ShowGraphics(const Display& display) override {
    frame_ = display.Snapshot();
    // The window is made on the first graphics frame and starts hidden, so a session that stays in
    // text mode opens none.
    if (!window_) {
      window_ = SDL_CreateWindow("DeskROVER", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960,
                                 720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
      if (!window_) return;
      renderer_ = SDL_CreateRenderer(window_, -1, 0);
      if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) return;
    // A texture has a fixed size, so a mode of another size needs a new one.
    if (texture_ && (textureW_ != frame_.width || textureH_ != frame_.height)) {
      SDL_DestroyTexture(texture_);
      texture_ = nullptr;
    }
    if (!texture_) {
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                   frame_.width, frame_.height);
      textureW_ = frame_.width, textureH_ = frame_.height;
    }
    if (texture_) SDL_UpdateTexture(texture_, nullptr, frame_.rgb.data(), frame_.width * 3);
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    // Set before the call below, because Render does nothing while the window counts as hidden.
    visible_ = true;
    Render();
  }
  void ShowText() override {
    if (window_) SDL_HideWindow(window_);
    visible_ = false;
  }
  void Render() {
    if (!renderer_ || !visible_) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // Clearing the whole output leaves black bars where the picture's rectangle does not reach.
    SDL_RenderClear(renderer_);
    int outW = 0, outH = 0;
    if (texture_ && SDL_GetRendererOutputSize(renderer_, &outW, &outH) == 0) {
      const vga::PixelRect r = vga::SquarePixelRect(textureW_, textureH_, outW, outH);  // a circle stays round
      const SDL_Rect dst = {r.x, r.y, r.w, r.h};
      SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    }
    SDL_RenderPresent(renderer_);
  }
  bool Visible() const { return visible_; }
  uint32_t WindowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureW_ = 0, textureH_ = 0;
  Frame frame_;
  bool visible_ = false;
};

class SdlConsole : public con::Console {
 public:
  SdlConsole(std::unique_ptr<con::Console> text, SdlBackend* window)
      : text_(std::move(text)), window_(window) {}
  ~SdlConsole() override {
    text_.reset();
    SDL_Quit();
  }

  // Callers draw on this object, so its screen, cursor and pointer state is copied to the text
  // console before that one presents. The pointer calls repeat until both agree on visibility, so
  // one call is not assumed to be enough.
  void Present() override {
    con::Console& t = *text_;
    t.Screen() = screen_;
    t.SetCursor(CursorRow(), CursorCol());
    t.ShowCursor(CursorVisible());
    t.SetCursorShape(CursorStart(), CursorEnd());
    t.SetPointerMasks(PointerScreenMask(), PointerMask());
    while (t.PointerVisible() && !PointerVisible()) t.HidePointer();
    while (!t.PointerVisible() && PointerVisible()) t.ShowPointer();
    t.Present();
  }
  void Invalidate() override { text_->Invalidate(); }
  // Window keys go before terminal keys. mods_ takes the modifiers of the key handed out, so
  // ShiftFlags tells of the last delivered key, not of what is held down now.
  bool PollKey(con::Key* key) override {
    Present();
    Pump();
    if (!keys_.empty()) {
      *key = keys_.front();
      keys_.pop_front();
      mods_ = key->mods;
      return true;
    }
    if (!text_->PollKey(key)) return false;
    mods_ = key->mods;
    return true;
  }
  void FlushKeys() override {
    Pump();
    keys_.clear();
    text_->FlushKeys();
  }
  uint8_t ShiftFlags() override { return mods_; }
  bool TakeBreak() override { return text_->TakeBreak(); }
  bool KeyWaiting() override {
    Pump();
    return !keys_.empty() || text_->KeyWaiting();
  }
  void SetBreakHandling(bool installed) override { text_->SetBreakHandling(installed); }
  bool MousePresent() override { return true; }
  con::MouseState Mouse() override {
    Pump();
    con::MouseState m = text_->MousePresent() ? text_->Mouse() : con::MouseState{};
    if (window_->Visible()) {
      const uint32_t b = SDL_GetMouseState(nullptr, nullptr);
      // A press caught by Pump is reported once even if the button is already up again; later
      // calls read the live state.
      if (buttonsSeen_) {
        m.buttons = buttonsSeen_;
        buttonsSeen_ = 0;
      } else {
        m.buttons |= (b & SDL_BUTTON_LMASK ? con::kLeftButton : 0) |
                     (b & SDL_BUTTON_RMASK ? con::kRightButton : 0) |
                     (b & SDL_BUTTON_MMASK ? con::kMiddleButton : 0);
      }
    }
    return m;
  }
  void WaitForInput(int maxMilliseconds) override {
    Present();
    const uint32_t until = SDL_GetTicks() + static_cast<uint32_t>(std::max(0, maxMilliseconds));
    for (;;) {
      Pump();
      if (!keys_.empty() || buttonsSeen_) return;
      // The unsigned difference survives the tick counter's wrap: with until at 0x10 and the clock
      // at 0xFFFFFFF8 it is 24 ms, and past the deadline the cast turns it negative.
      const int left = static_cast<int>(until - SDL_GetTicks());
      if (left <= 0) return;
      // Window events arrive only through Pump, so the text console waits in slices of at most 15
      // ms between pumps.
      text_->WaitForInput(std::min(left, 15));
    }
  }
  void Suspend() override { text_->Suspend(); }
  void Resume() override { text_->Resume(); }
  void Teletype(const std::string& text) override { text_->Teletype(text); }
  bool HasColour() override { return text_->HasColour(); }

 private:
  void Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_KEYDOWN: {
          const con::Key k = SdlKeyToBios(e.key.keysym.sym, e.key.keysym.mod);
          // Plain printable keys come back as zeros here and are queued from SDL_TEXTINPUT
          // instead, so they are not entered twice.
          if (k.ascii || k.scan) keys_.push_back(k);
          break;
        }
        case SDL_TEXTINPUT: {
          const unsigned char ch = static_cast<unsigned char>(e.text.text[0]);
          // Only a single printable ASCII byte is taken; a multi-byte UTF-8 character starts above
          // 0x7F and is dropped.
          if (ch >= 32 && ch < 127 && e.text.text[1] == 0) {
            con::Key k = con::KeyForChar(ch);
            k.mods = ModsOf(SDL_GetModState());
            keys_.push_back(k);
          }
          break;
        }
        case SDL_MOUSEBUTTONDOWN:
          buttonsSeen_ = e.button.button == SDL_BUTTON_LEFT    ? con::kLeftButton
                         : e.button.button == SDL_BUTTON_RIGHT ? con::kRightButton
                                                               : con::kMiddleButton;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            window_->Render();
          else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
            keys_.push_back({27, 1, 0});  // closing the window is ESC
          break;
        default: break;
      }
    }
  }

  std::unique_ptr<con::Console> text_;
  SdlBackend* window_;
  std::deque<con::Key> keys_;
  uint8_t mods_ = 0, buttonsSeen_ = 0;
};

}  // namespace

bool SdlAvailable() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // A variable that is set but empty counts as unset, and SDL is not started when all three are.
  if (!(d && *d) && !(w && *w) && !(driver && *driver)) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  return true;
}

std::unique_ptr<con::Console> MakeSdlConsole(std::unique_ptr<con::Console> text,
                                             std::unique_ptr<Backend>* backend) {
  auto window = std::make_unique<SdlBackend>();
  // Taken before the move, which leaves window empty; the console keeps this pointer without
  // owning it.
  SdlBackend* raw = window.get();
  *backend = std::move(window);
  SDL_StartTextInput();
  return std::make_unique<SdlConsole>(std::move(text), raw);
}

con::Key SdlKeyToBios(int sym, int mod) {
  const uint8_t mods = ModsOf(mod);
  static const struct { int sym; con::Pad pad; } kPads[] = {
      {SDLK_F1, con::Pad::kF1},     {SDLK_F2, con::Pad::kF2},       {SDLK_F3, con::Pad::kF3},
      {SDLK_F4, con::Pad::kF4},     {SDLK_F5, con::Pad::kF5},       {SDLK_F6, con::Pad::kF6},
      {SDLK_F7, con::Pad::kF7},     {SDLK_F8, con::Pad::kF8},       {SDLK_F9, con::Pad::kF9},
      {SDLK_F10, con::Pad::kF10},   {SDLK_F11, con::Pad::kF11},     {SDLK_F12, con::Pad::kF12},
      {SDLK_HOME, con::Pad::kHome}, {SDLK_UP, con::Pad::kUp},       {SDLK_PAGEUP, con::Pad::kPgUp},
      {SDLK_LEFT, con::Pad::kLeft}, {SDLK_RIGHT, con::Pad::kRight}, {SDLK_END, con::Pad::kEnd},
      {SDLK_DOWN, con::Pad::kDown}, {SDLK_PAGEDOWN, con::Pad::kPgDn},
      {SDLK_INSERT, con::Pad::kIns}, {SDLK_DELETE, con::Pad::kDel},
  };
  for (const auto& p : kPads)
    if (p.sym == sym) return con::PadKey(p.pad, mods);
  const bool ctrl = mods & con::kCtrl, alt = mods & con::kAlt;
  switch (sym) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return {static_cast<uint8_t>(ctrl ? 10 : 13), 28, mods};
    case SDLK_ESCAPE: return {27, 1, mods};
    // Shift+Tab has no ASCII code, only scan code 15, which is how a program tells it from Tab.
    case SDLK_TAB: return (mods & (con::kLeftShift | con::kRightShift)) ? con::Key{0, 15, mods} : con::Key{9, 15, mods};
    case SDLK_BACKSPACE: return {static_cast<uint8_t>(ctrl ? 127 : 8), 14, mods};
    default: break;
  }
  // CharKey gets only Ctrl and Alt; the full set, Shift included, is put back into the key
  // afterwards.
  if ((ctrl || alt) && sym >= 32 && sym < 127) {
    con::Key k = con::CharKey(static_cast<char32_t>(sym), mods & (con::kCtrl | con::kAlt));
    k.mods = mods;
    return k;
  }
  return {0, 0, 0};
}

#else

bool SdlAvailable() { return false; }
std::unique_ptr<con::Console> MakeSdlConsole(std::unique_ptr<con::Console> text,
                                             std::unique_ptr<Backend>*) {
  return text;
}
con::Key SdlKeyToBios(int, int) { return {0, 0, 0}; }

#endif

}  // namespace vga
