// A console without a terminal, for tests: input comes from a script, the screen is
// read back from Screen(). When a program waits for input and the script is empty,
// the console prints the screen and aborts, so a test never hangs.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "console.h"

namespace con {

class VirtualConsole : public Console {
 public:
  VirtualConsole();

  // Script steps, taken in order by the program's input polls.
  VirtualConsole& Type(const std::string& text);  // printable characters
  VirtualConsole& PressKey(Key key);              // e.g. {0, 72} UP
  VirtualConsole& PressCtrl(char letter);         // CTRL+A..Z as the BIOS gives them
  VirtualConsole& MouseMove(int row, int col);
  VirtualConsole& MouseDown(int row, int col, uint8_t button);
  VirtualConsole& MouseUp();
  VirtualConsole& Click(int row, int col, uint8_t button = kLeftButton);  // down, up
  VirtualConsole& Break();                        // CTRL+C / CTRL+BREAK
  VirtualConsole& WaitMs(int ms);                 // moves the manual clock
  VirtualConsole& Call(std::function<void()> fn); // runs at that point of the script

  bool ScriptDone() const { return script_.empty(); }
  // Called instead of aborting when the script runs dry (a test may end the program
  // through it, e.g. by returning an ESC key); returns false to abort.
  std::function<bool(VirtualConsole&)> onScriptEnd;

  // Checks for tests: the text at (row, col), and the attribute of a cell.
  std::string TextAt(int row, int col, int length) const;
  uint8_t AttrAt(int row, int col) const;
  int presentCount = 0;

  void Present() override;
  void Invalidate() override {}
  bool PollKey(Key* key) override;
  void FlushKeys() override;
  uint8_t ShiftFlags() override { return mods_; }
  bool TakeBreak() override;
  void SetBreakHandling(bool installed) override { breakHandling_ = installed; }
  bool MousePresent() override { return mousePresent; }
  MouseState Mouse() override;
  void WaitForInput(int maxMilliseconds) override;
  void Suspend() override { ++suspendCount; }
  void Resume() override { ++resumeCount; }
  void Teletype(const std::string& text) override { teletype += text; }
  bool HasColour() override { return colour; }

  bool mousePresent = true;
  bool colour = true;
  std::string teletype;
  int suspendCount = 0, resumeCount = 0;

 private:
  struct Step;
  void RunSteps(bool forKey);
  std::deque<std::function<bool()>> script_;
  std::deque<Key> keys_;
  MouseState mouse_;
  uint8_t mods_ = 0;
  bool breakFlag_ = false;
  bool breakHandling_ = false;
};

}  // namespace con
