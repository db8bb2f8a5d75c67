// The screen and pointer settings every screen draws with: the colours, frames, shadow,
// beep and pointer values of the configuration file's [INITIALIZATION] section. The
// configuration's settings record extends it, so every screen takes the settings as they
// are and sees only this part.
#pragma once

#include <cstdint>

namespace ui {

struct Look {
  int16_t MouseSen = 0, MouseSS = 0, MouseLBSS = 0, BeepSound = 0, Shadow = 0, Border = 0,
          LBBorder = 0, HelpBorder = 0, TextColor = 0, LBTextColor = 0, BorderColor = 0,
          LBBorderColor = 0, HelpTextColor = 0, HelpBorderColor = 0, HMBarColor = 0,
          HiLiteColor = 0, FileNameColor = 0, MouseCsrColor = 0, LBCsrColor = 0;
};

}  // namespace ui
