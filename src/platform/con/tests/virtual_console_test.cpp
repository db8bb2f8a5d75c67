/*
 * Plays scripted keys, clicks and breaks through a VirtualConsole and checks what a polling
 * program gets from it, and when. Most tests queue steps first and then call PollEvent, which asks
 * for a key, a break and the mouse before it waits. The script moves on as the program polls and
 * waits, so the order of these calls is part of what is tested.
 */
#include "platform/con/virtual_console.h"

#include <gtest/gtest.h>

#include "platform/bios/bios_clock.h"

using con::Key;
using con::VirtualConsole;

namespace {

// The polling loop the programs run: key, break, mouse, then wait.
struct Polled {
  char kind;  // 'k' key, 'b' break, 'm' mouse press
  Key key;
  con::MouseState mouse;
};

// Loops until something arrives. A button that is still down is reported again on the next call,
// so after a press the caller uses WaitRelease before polling for the next event.
Polled PollEvent(VirtualConsole& vc) {
  for (;;) {
    Polled p{};
    if (vc.PollKey(&p.key)) return p.kind = 'k', p;
    if (vc.TakeBreak()) return p.kind = 'b', p;
    p.mouse = vc.Mouse();
    if (p.mouse.buttons) return p.kind = 'm', p;
    vc.WaitForInput(1000);
  }
}

void WaitRelease(VirtualConsole& vc) {
  while (vc.Mouse().buttons) vc.WaitForInput(1000);
}

}  // namespace

TEST(VirtualConsole, DeliversKeysClicksAndBreaksInScriptOrder) {
  VirtualConsole vc;
  vc.SetBreakHandling(true);
  // Ctrl+M and Enter both give character 13; the scan codes 0x32 and 0x1C tell them apart. The
  // last key has character 0 and is known by its scan code alone.
  vc.Type("aZ\r").PressCtrl('m').Click(5, 7, con::kRightButton).Break().PressKey({0, 72});
  const struct { char kind; Key key; } want[] = {
      {'k', {'a', 0x1E, 0}}, {'k', {'Z', 0x2C, con::kLeftShift}}, {'k', {13, 0x1C, 0}},
      {'k', {13, 0x32, con::kCtrl}}, {'m', {}}, {'b', {}}, {'k', {0, 72, 0}},
  };
  for (auto w : want) {
    Polled p = PollEvent(vc);
    ASSERT_EQ(p.kind, w.kind);
    if (p.kind == 'k') {
      EXPECT_EQ(p.key.ascii, w.key.ascii);
      EXPECT_EQ(p.key.scan, w.key.scan);
      EXPECT_EQ(p.key.mods, w.key.mods);
      EXPECT_EQ(vc.ShiftFlags(), w.key.mods);
    }
    if (p.kind == 'm') {
      EXPECT_EQ(p.mouse.row, 5);
      EXPECT_EQ(p.mouse.col, 7);
      EXPECT_EQ(p.mouse.buttons, con::kRightButton);
      WaitRelease(vc);
    }
  }
  EXPECT_TRUE(vc.ScriptDone());
}

TEST(VirtualConsole, FlushDoesNotEatKeysNotYetTyped) {
  VirtualConsole vc;
  vc.Type("xy").Click(2, 2);
  Polled p = PollEvent(vc);
  // x has been taken and y is still in the script, so there is nothing here for the flush to drop.
  vc.FlushKeys();
  // A mouse read while the next step is a key must not move the key into the buffer.
  vc.Mouse();
  vc.FlushKeys();
  ASSERT_EQ(p.kind, 'k');
  EXPECT_EQ(p.key.ascii, 'x');
  p = PollEvent(vc);
  EXPECT_EQ(p.key.ascii, 'y');
  EXPECT_EQ(PollEvent(vc).kind, 'm');
}

TEST(VirtualConsole, BreakIsCtrlCKeyWithoutHandlers) {
  VirtualConsole vc;
  vc.Break();
  Polled p = PollEvent(vc);
  ASSERT_EQ(p.kind, 'k');
  EXPECT_EQ(p.key.ascii, 3);
  EXPECT_EQ(p.key.mods, con::kCtrl);
}

TEST(VirtualConsole, MouseLoopGetsPastAKeyStep) {
  // A drag loop that only watches the mouse while the script has a key next.
  VirtualConsole vc;
  vc.MouseDown(3, 3, con::kLeftButton).Type("q").MouseUp();
  ASSERT_EQ(vc.Mouse().buttons, con::kLeftButton);
  // This loop never asks for a key, so it ends only if mouse reads alone get the script past the
  // q. The key must not be lost on the way: PollKey finds it afterwards.
  int polls = 0;
  while (vc.Mouse().buttons) ++polls;
  EXPECT_GT(polls, 0);
  Key k;
  ASSERT_TRUE(vc.PollKey(&k));
  EXPECT_EQ(k.ascii, 'q');
}

TEST(VirtualConsole, WaitMsMovesTheManualClockAndCallsRunInPlace) {
  VirtualConsole vc;
  uint64_t start = bios::Microseconds();
  uint64_t seen = 0;
  vc.WaitMs(250).Call([&] { seen = bios::Microseconds(); }).Hold(con::kCtrl).Click(4, 4);
  Polled p = PollEvent(vc);
  EXPECT_EQ(p.kind, 'm');
  // 250 ms are 250000 microseconds. The exact match shows that the call ran after the wait and
  // before any further time passed.
  EXPECT_EQ(seen - start, 250000u);
  EXPECT_EQ(vc.ShiftFlags(), con::kCtrl);
}

TEST(VirtualConsole, ScriptEndHandlerCanFinishTheProgram) {
  VirtualConsole vc;
  int calls = 0;
  // The handler adds a step and returns true, so polling goes on and finds the key instead of
  // aborting.
  vc.onScriptEnd = [&](VirtualConsole& v) {
    ++calls;
    v.PressKey({27, 1});
    return true;
  };
  Polled p = PollEvent(vc);
  EXPECT_EQ(p.key.ascii, 27);
  EXPECT_EQ(calls, 1);
}

TEST(VirtualConsoleDeathTest, AbortsWithTheScreenWhenTheScriptRunsDry) {
  // The statement runs in a child process, so the console is built inside it. The second poll has
  // no step left, and the message must include row 12 of the screen.
  EXPECT_DEATH(
      {
        VirtualConsole vc;
        vc.Screen().SetChar(12, 40, 'W');
        vc.Type("a");
        PollEvent(vc);
        PollEvent(vc);
      },
      "script is done(.|\n)*12 \\|(.|\n)*W");
}
