// A virtual console, a temporary C: drive and the default settings, for the screen
// tests of the widgets and of the features that draw with them.
#pragma once

#include <gtest/gtest.h>

#include "cfg/load_configuration.h"
#include "cfg/settings.h"
#include "platform/snd/sound.h"
#include "platform/con/virtual_console.h"
#include "support/screen_check.h"
#include "support/temp_drive.h"

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() {
    con::SetActive(&console);
    snd::StartRecording();
    cfg = cfg::DefaultSettings();
  }
  ~ScreenTest() override {
    snd::StopRecording();
    con::SetActive(nullptr);
  }
  con::Key Esc() const { return con::KeyForChar(27); }
  con::Key Pad(con::Pad p, uint8_t mods = 0) const { return con::PadKey(p, mods); }

  con::VirtualConsole console;
  testing_support::TempDrive drive;
  cfg::Settings cfg;
};
