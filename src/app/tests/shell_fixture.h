// A virtual console, a temporary C: drive and a program state with the default
// colour settings, for the screen tests of the shell.
#pragma once

#include <gtest/gtest.h>

#include "config/default_file.h"
#include "config/load_configuration.h"
#include "platform/sound.h"
#include "platform/virtual_console.h"
#include "app/program_state.h"
#include "support/screen_check.h"
#include "support/temp_drive.h"

class ShellTest : public ::testing::Test {
 protected:
  ShellTest() {
    con::SetActive(&console);
    snd::StartRecording();
    st.cfg = cfg::DefaultSettings();
  }
  ~ShellTest() override {
    snd::StopRecording();
    con::SetActive(nullptr);
  }
  con::Key Esc() const { return con::KeyForChar(27); }
  con::Key Pad(con::Pad p, uint8_t mods = 0) const { return con::PadKey(p, mods); }

  con::VirtualConsole console;
  testing_support::TempDrive drive;
  app::ProgramState st;
};
