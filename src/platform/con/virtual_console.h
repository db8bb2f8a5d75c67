// A console without a terminal, for tests: input comes from a script, the screen is
// read back from Screen(). When a program waits for input and the script is empty,
// the console prints the screen and aborts, so a test never hangs.
//
// Each step is taken when the program asks for that kind of input: a key step by
// PollKey, a mouse step by Mouse(), a break step by TakeBreak(); WaitForInput takes
// whatever comes next, as time passing would. So keys are never typed ahead into a
// buffer the program then flushes, and every mouse state (a press, then its
// release) is seen by one Mouse() call. A program that keeps polling for one kind
// while the script holds another gets the next step after a while anyway. The
// console switches the BIOS clock to the manual clock; WaitMs moves it.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/con/console.h"

namespace con {

class VirtualConsole : public Console {
 public:
  VirtualConsole();

  // Script steps, taken in order by the program's input polls.
  VirtualConsole& Type(const std::string& text);  // printable characters
  // UTF-8 text as a terminal sends it, through the terminal's input decoder.
  VirtualConsole& TypeUtf8(const std::string& text);
  VirtualConsole& PressKey(Key key);              // e.g. {0, 72} UP
  VirtualConsole& PressCtrl(char letter);         // CTRL+A..Z as the BIOS gives them
  VirtualConsole& MouseMove(int row, int col);
  VirtualConsole& MouseDown(int row, int col, uint8_t button);
  VirtualConsole& MouseUp();
  VirtualConsole& Click(int row, int col, uint8_t button = kLeftButton);  // down, up
  VirtualConsole& Break();                        // CTRL+C / CTRL+BREAK
  VirtualConsole& WaitMs(int ms);                 // moves the manual clock
  VirtualConsole& Call(std::function<void()> fn); // runs at that point of the script
  VirtualConsole& Hold(uint8_t mods);             // shift state from now on (kCtrl ...)
  // The display takes a new size, in the place of a key: the program sees it at its
  // next TakeResize().
  VirtualConsole& ResizeTo(int rows, int cols);

  bool ScriptDone() const { return script_.empty(); }
  // The screen as text with row numbers and a column ruler, for failure output.
  std::string ScreenReport() const;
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
  uint8_t ShiftFlags() override;
  bool TakeBreak() override;
  bool KeyWaiting() override;
  void SetBreakHandling(bool installed) override { breakHandling_ = installed; }
  bool MousePresent() override { return mousePresent; }
  ~VirtualConsole() override;
  MouseState Mouse() override;
  void WaitForInput(int maxMilliseconds) override;
  void Suspend() override { ++suspendCount; }
  void Resume() override { ++resumeCount; }
  void Teletype(const std::string& text) override { teletype += text; }
  bool HasColour() override { return colour; }
  bool TakeResize() override;

  bool mousePresent = true;
  bool colour = true;
  std::string teletype;
  int suspendCount = 0, resumeCount = 0;

 private:
  enum class StepKind { kQuiet, kKey, kMouse, kBreak };
  struct Step {
    StepKind kind;
    std::function<void()> run;
  };
  VirtualConsole& Add(StepKind kind, std::function<void()> run);
  // Runs the quiet steps at the front, then one step of `kind` if it comes next
  // (any kind for kQuiet). Returns whether a step with input ran.
  bool RunSteps(StepKind kind);
  void NoteIdleQuery(StepKind kind);
  void ScriptEnd();
  std::deque<Step> script_;
  std::deque<Key> keys_;
  std::deque<MouseState> mouseQueue_;
  MouseState mouse_;
  uint8_t mods_ = 0, held_ = 0;
  bool breakFlag_ = false;
  bool breakHandling_ = false;
  int idleQueries_ = 0;
  int endCalls_ = 0;
  int displayRows_ = kMinRows, displayCols_ = kMinCols;
  bool resized_ = false;
};

}  // namespace con
