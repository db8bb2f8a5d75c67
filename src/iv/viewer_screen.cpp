/*
 * Draws the viewer's text screens cell by cell, with rows and columns counted from 1 and row 25
 * left for messages and prompts. The drawing helpers only write cells, while the two message
 * routines also hide the pointer and call Present. A prompt passes from AskKeptPrompt through
 * AskPrompt to EditPromptField, which hands the field to the shared line editor and reports ESC as
 * false. Error codes become text in ErrorText, and ShowError holds that text on row 25 until ESC
 * or the right button.
 */
#include "iv/viewer_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "iv/command_key.h"
#include "iv/viewer_keys.h"
#include "imaging/image_record.h"
#include "platform/bios/bios_clock.h"
#include "platform/snd/sound.h"
#include "ui/line_input.h"

namespace iv {
namespace {

con::TextScreen& Screen(Viewer& v) { return v.console->Screen(); }

// The pointer is hidden around every write, as the mouse driver needs.
struct PointerHidden {
  explicit PointerHidden(Viewer& v) : c(*v.console) { c.HidePointer(); }
  ~PointerHidden() { c.ShowPointer(); }
  con::Console& c;
};

}  // namespace

void DrawFrame(Viewer& v, int top, int left, int bottom, int right, int style, int colour) {
  // Order within a row, as the writes below index it: top left, top right, bottom left, bottom
  // right, side, horizontal edge.
  static const uint8_t kStyles[4][6] = {
      {218, 191, 192, 217, 179, 196}, {201, 187, 200, 188, 186, 205},
      {213, 184, 212, 190, 179, 205}, {214, 183, 211, 189, 186, 196}};
  // A style outside 1 to 4 leaves code 0 everywhere, so the border cells are still overwritten, in
  // the given colour.
  uint8_t ch[6] = {0, 0, 0, 0, 0, 0};
  if (style >= 1 && style <= 4)
    for (int i = 0; i < 6; ++i) ch[i] = kStyles[style - 1][i];
  // Only the right edge is limited: 82 puts the right side in column 80. The other edges are used
  // as passed.
  if (right > 80) right = 80;
  const uint8_t a = static_cast<uint8_t>(colour);
  con::TextScreen& s = Screen(v);
  for (int c = left + 1; c < right; ++c) {
    s.Set(top, c, {ch[5], a});
    s.Set(bottom, c, {ch[5], a});
  }
  for (int r = top + 1; r < bottom; ++r) {
    s.Set(r, left, {ch[4], a});
    s.Set(r, right, {ch[4], a});
  }
  s.Set(top, left, {ch[0], a});
  s.Set(top, right, {ch[1], a});
  s.Set(bottom, left, {ch[2], a});
  s.Set(bottom, right, {ch[3], a});
}

void FillArea(Viewer& v, int top, int left, int bottom, int right, int colour) {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) Screen(v).Set(r, c, {' ', static_cast<uint8_t>(colour)});
}

void ShadowArea(Viewer& v, int top, int left, int bottom, int right) {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) Screen(v).SetAttr(r, c, 8);
}

void PutTextAt(Viewer& v, const std::string& text, int row, int col, int colour) {
  // Nothing is clipped or wrapped here; the row 25 callers cut their text to 80 characters first.
  for (size_t i = 0; i < text.size(); ++i)
    Screen(v).Set(row, col + static_cast<int>(i),
                  {static_cast<uint8_t>(text[i]), static_cast<uint8_t>(colour)});
}

void ShowStatusMessage(Viewer& v, const std::string& text) {
  PointerHidden hidden(v);
  std::string row = text.substr(0, 80);
  // Padding to the full row wipes what a longer earlier message left behind.
  row.resize(80, ' ');
  PutTextAt(v, row, 25, 1, v.req.HMBarColor);
  v.console->Present();
}

void SetTextMode(Viewer& v) {
  // The mode is set only when its number or kind differs, so a screen already in text mode is not
  // set again.
  if (v.display->Mode() != 3 || v.display->Kind() != vga::ModeKind::kText) v.display->SetMode(3, 0, 0);
}

void StandardTextScreen(Viewer& v) {
  SetTextMode(v);
  // The flag limits this to one show however often a command rebuilds its screen, which keeps
  // shows and hides balanced.
  if (!v.pointerShown) {
    v.console->ShowPointer();
    v.pointerShown = true;
  }
  DrawFrame(v, 1, 1, 24, 80, v.req.Border, v.req.BorderColor);
  FillArea(v, 2, 2, 23, 79, v.req.TextColor);
  v.console->ShowCursor(false);
}

bool EditPromptField(Viewer& v, std::string* text, int width, int row, int col, int colour) {
  // The main program's line editor, on the viewer's console for the edit.
  struct ActiveConsole {
    // The destructor puts the previous console back on both return paths, cancelled or accepted;
    // that may be null.
    explicit ActiveConsole(con::Console* c) : before(con::ActiveOrNull()) { con::SetActive(c); }
    ~ActiveConsole() { con::SetActive(before); }
    con::Console* before;
  } active(v.console);
  // The edit runs on a copy, so ESC leaves the caller's text as it was.
  std::string edited = *text;
  int exitKey = 0, column = col;
  ui::EditField(edited, width, width, ui::kFilterAny, exitKey, row, column, colour, colour);
  if (exitKey == 27) return false;
  *text = edited;
  return true;
}

bool AskPrompt(Viewer& v, const std::string& prompt, int width, std::string* text) {
  ShowStatusMessage(v, prompt);
  // A 10-character prompt fills columns 1 to 10, column 11 stays blank and the field begins at 12.
  return EditPromptField(v, text, width, 25, static_cast<int>(prompt.size()) + 2, v.req.HiLiteColor);
}

bool AskKeptPrompt(Viewer& v, const std::string& prompt, int width, const std::string& initial,
                   std::string* answer) {
  // A kept answer wins over `initial`, which counts only until the first accepted answer. The key
  // is the prompt's wording, so commands that ask with the same words share one default.
  auto it = v.promptDefaults.find(prompt);
  std::string text = it == v.promptDefaults.end() ? initial : it->second;
  if (!AskPrompt(v, prompt, width, &text)) return false;
  // Reached only after an accepted edit: a cancelled one changes neither the default nor *answer.
  v.promptDefaults[prompt] = text;
  *answer = text;
  return true;
}

std::string ErrorText(int code) {
  switch (code) {
    case -1: return " Image Dimensions Out Of Range";
    case -3: return " Disk Full";
    case -4: return " File Not Found";
    case -6: return " Unreadable TIF Format";
    case -10: return " Path Not Found";
    case -11: return " Unreadable File Format";
    case -13: return " Insufficient Video Memory";
    case -14: return " Insufficient Memory";
    case -16: return " Unreadable PCX Format";
    case -17: return " Unreadable GIF Format";
    case -18: return " Printer Not Ready";
    case -21: return " Expanded Memory Manager Not Found";
    case -22: return " Expanded Memory Manager Error";
    case -23: return " Extended Memory Manager Not Found";
    case -24: return " Extended Memory Manager Error";
    case -25: return " Unreadable TGA Format";
    case -40: return " Memory Lock Error";
    case imaging::kUnreadablePng: return " Unreadable PNG Format";
    case imaging::kUnreadableJpeg: return " Unreadable JPEG Format";
    case imaging::kUnreadableWebp: return " Unreadable WebP Format";
    case imaging::kUnreadableBmp: return " Unreadable BMP Format";
    case -110: return " Function Does Not Support 24-Bit Images";
    case -111: return " Insufficient Memory To Resize Image.  Saved With Original Dimensions.";
    case kAnswerOutOfRange: return " Value Out Of Range";
    default: {
      char text[40];
      // The sign is dropped: an unlisted code -99 reads " Undefined Error 99".
      std::snprintf(text, sizeof text, " Undefined Error %ld", std::labs(static_cast<long>(code)));
      return text;
    }
  }
}

void RefuseAnswer(Viewer& v, int code) {
  v.console->ShowCursor(false);
  ShowError(v, code);
}

int ShowError(Viewer& v, int code) {
  {
    // The inner block ends before Present, so the pointer is shown again before the wait for a key
    // begins.
    PointerHidden hidden(v);
    std::string row = ErrorText(code).substr(0, 80);
    row.resize(80, ' ');
    PutTextAt(v, row, 25, 1, v.req.HiLiteColor);
  }
  v.console->Present();
  if (v.req.BeepSound != 0)
    snd::PlayTones({{1190000 / 1139, 1}, {1190000 / 1355, 1}, {1190000 / 760, 1}});
  // Other keys are read and dropped, so they do not reach the next command.
  for (;;) {
    const int key = ReadCommandKey(v, true);
    if (key == kVkEsc || key == kVkRightButton) {
      // Without this, a right button still held could be taken as a new press by whatever reads
      // input next.
      WaitButtonsReleased(v);
      return key;
    }
  }
}

void WaitButtonsReleased(Viewer& v) {
  if (!v.console->MousePresent()) return;
  // The first test uses the state from the last key read, so nothing is waited for if no button
  // was down then. The round limit and a waiting key both end the loop even while a button stays
  // held.
  for (int i = 0; i < 2000 && v.lastMouse.buttons != 0 && !v.console->KeyWaiting(); ++i) {
    v.console->WaitForInput(10);
    v.lastMouse = v.console->Mouse();
  }
}

}  // namespace iv
