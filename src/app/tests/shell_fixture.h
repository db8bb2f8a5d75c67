// The screen fixture with a whole program state on the default settings, for the tests
// that reach the features through the state the program lends them.
#pragma once

#include "app/program_state.h"
#include "support/screen_fixture.h"

class ShellTest : public ScreenTest {
 protected:
  ShellTest() { st.cfg = cfg; }

  app::ProgramState st;
};
