// The graphics modes in an SDL2 window, for a desktop session: the text modes stay
// on the terminal, the window shows while a graphics mode is up, and its keys and
// buttons reach the program as if typed on the terminal. The window tells the two
// Shift keys apart, which most terminals cannot.
#pragma once

#include <memory>

#include "platform/con/console.h"
#include "platform/vga/vga_display.h"

namespace vga {

// True when the build has SDL2 and a display answers (DISPLAY or WAYLAND_DISPLAY set,
// or SDL_VIDEODRIVER chosen, and the video subsystem starts).
bool SdlAvailable();

// Wraps the terminal console; *backend receives the window's backend (owned by the
// returned console's caller, alive as long as the console).
std::unique_ptr<con::Console> MakeSdlConsole(std::unique_ptr<con::Console> text,
                                             std::unique_ptr<Backend>* backend);

// An SDL key press as the BIOS gives it ({0, 0} for keys without a BIOS code, and for
// printable characters without Ctrl or Alt, which arrive as text).
con::Key SdlKeyToBios(int sdlKeycode, int sdlMod);

}  // namespace vga
