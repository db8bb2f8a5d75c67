/*
 * Paints the viewer's text screen through v.console and runs the messages and prompts on its
 * bottom row, 25. Rows and columns count from 1, and colours are text attributes cut to a byte. A
 * question goes from AskKeptPrompt to AskPrompt, which writes the prompt and hands over to
 * EditPromptField, a loop that redraws and then waits for one key code. Mouse state is shared
 * through v.lastMouse, which the waiting loops refresh. The drawing helpers neither hide the
 * pointer nor call Present.
 */
#include "imageview/viewer_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "imageview/command_key.h"
#include "platform/bios_clock.h"
#include "platform/sound.h"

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

// The table holds, per style, the corners top left, top right, bottom left and bottom right, then
// the vertical and the horizontal line. A style outside 1 to 4 still overwrites the border cells,
// with character 0.
void DrawFrame(Viewer& v, int top, int left, int bottom, int right, int style, int colour) {
  static const uint8_t kStyles[4][6] = {
      {218, 191, 192, 217, 179, 196}, {201, 187, 200, 188, 186, 205},
      {213, 184, 212, 190, 179, 205}, {214, 183, 211, 189, 186, 196}};
  uint8_t ch[6] = {0, 0, 0, 0, 0, 0};
  if (style >= 1 && style <= 4)
    for (int i = 0; i < 6; ++i) ch[i] = kStyles[style - 1][i];
  if (right > 80) right = 80;
  const uint8_t a = static_cast<uint8_t>(colour);
  con::TextScreen& s = Screen(v);
  // Both line loops leave out the corners, which are set last.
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

// Changes attributes only, so the text under the shadow stays readable in dark grey on black.
void ShadowArea(Viewer& v, int top, int left, int bottom, int right) {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) Screen(v).SetAttr(r, c, 8);
}

void PutTextAt(Viewer& v, const std::string& text, int row, int col, int colour) {
  for (size_t i = 0; i < text.size(); ++i)
    Screen(v).Set(row, col + static_cast<int>(i),
                  {static_cast<uint8_t>(text[i]), static_cast<uint8_t>(colour)});
}

void ShowStatusMessage(Viewer& v, const std::string& text) {
  // Lives to the end of the function, so the pointer comes back only after Present.
  PointerHidden hidden(v);
  std::string row = text.substr(0, 80);
  // Padding to the full 80 columns wipes what a longer earlier message left.
  row.resize(80, ' ');
  PutTextAt(v, row, 25, 1, v.req.HMBarColor);
  v.console->Present();
}

void SetTextMode(Viewer& v) {
  if (v.display->Mode() != 3 || v.display->Kind() != vga::ModeKind::kText) v.display->SetMode(3, 0, 0);
}

void StandardTextScreen(Viewer& v) {
  SetTextMode(v);
  // The flag keeps repeated calls from adding further ShowPointer calls; PointerHidden pairs its
  // own hide and show.
  if (!v.pointerShown) {
    v.console->ShowPointer();
    v.pointerShown = true;
  }
  // The frame ends at row 24, which leaves row 25 to messages and prompts.
  DrawFrame(v, 1, 1, 24, 80, v.req.Border, v.req.BorderColor);
  FillArea(v, 2, 2, 23, 79, v.req.TextColor);
  v.console->ShowCursor(false);
}

// Edits a copy, so *text changes only when the answer is accepted and true is returned. The cursor
// is an index into the text and may stand one past its last character; scroll is the index shown
// in the field's first column.
bool EditPromptField(Viewer& v, std::string* text, int width, int row, int col, int colour) {
  con::Console& c = *v.console;
  const std::string start = *text;
  std::string buf = *text;
  if (static_cast<int>(buf.size()) > width) buf.resize(width);
  int cursor = 0, scroll = 0;
  bool insert = true;
  auto draw = [&] {
    PointerHidden hidden(v);
    // Scrolls just far enough to show the cursor: with width 10, scroll 0 and cursor 10, scroll
    // becomes 1.
    if (cursor < scroll) scroll = cursor;
    if (cursor >= scroll + width) scroll = cursor - width + 1;
    for (int i = 0; i < width; ++i) {
      const size_t k = static_cast<size_t>(scroll + i);
      const uint8_t ch = k < buf.size() ? static_cast<uint8_t>(buf[k]) : ' ';
      Screen(v).Set(row, col + i, {ch, static_cast<uint8_t>(colour)});
    }
    c.SetCursor(row, col + cursor - scroll);
    c.SetCursorShape(insert ? 6 : 0, 7);
    c.ShowCursor(true);
  };
  for (;;) {
    draw();
    int key = ReadCommandKey(v, true);
    // Cancelling puts the starting text back on the screen before returning false.
    if (key == 1001 || key == 27) {
      buf = start;
      cursor = 0, scroll = 0;
      draw();
      c.ShowCursor(false);
      return false;
    }
    if (key == 1000) {
      // A press moves the cursor to the clicked column; held on the first or last
      // column for more than two ticks it scrolls the text a step at a time.
      const con::MouseState m = v.lastMouse;
      // A click outside the field is swallowed, release included, and editing goes on.
      if (m.row != row || m.col < col || m.col >= col + width) {
        WaitButtonsReleased(v);
        continue;
      }
      const uint32_t pressed = bios::Ticks();
      // With scroll 5, col 20 and a click in column 23 the cursor goes to 8, or to the text's end
      // if that comes first.
      cursor = std::min<int>(scroll + m.col - col, static_cast<int>(buf.size()));
      const bool edge = m.col == col || m.col == col + width - 1;
      while (edge && v.lastMouse.buttons == con::kLeftButton) {
        if (bios::Ticks() - pressed > 2) {
          // m is the state at the press, so the direction stays the same even if the mouse moves
          // while held.
          if (m.col == col && cursor > 0) --cursor;
          if (m.col != col && cursor < static_cast<int>(buf.size())) ++cursor;
          draw();
        }
        c.WaitForInput(55);
        // Without this refresh the loop would not see the button go up.
        v.lastMouse = c.Mouse();
      }
      WaitButtonsReleased(v);
      continue;
    }
    const int plain = key < 0 ? -key : key;
    // Enter, Tab, Up, Down, PgUp and PgDn all accept. Trailing blanks are dropped first, so a
    // field of spaces gives an empty answer.
    if (key == 13 || key == 9 || key == 328 || key == 336 || key == 329 || key == 337) {
      while (!buf.empty() && buf.back() == ' ') buf.pop_back();
      *text = buf;
      c.ShowCursor(false);
      return true;
    }
    if (key >= 32 && key <= 255 && key != 127) {
      // The field is as wide as the answer may be long.
      const bool append = insert || cursor >= static_cast<int>(buf.size());
      // A full field ignores characters that would lengthen it; overwriting inside the text still
      // works.
      if (append && static_cast<int>(buf.size()) >= width) continue;
      if (append) buf.insert(buf.begin() + cursor, static_cast<char>(key));
      else buf[cursor] = static_cast<char>(key);
      ++cursor;
      continue;
    }
    switch (key) {
      case 338: insert = !insert; break;
      case 8:
        if (cursor > 0) buf.erase(static_cast<size_t>(--cursor), 1);
        break;
      case 339:
        if (cursor < static_cast<int>(buf.size())) buf.erase(static_cast<size_t>(cursor), 1);
        break;
      case 331: if (cursor > 0) --cursor; break;
      case 333: if (cursor < static_cast<int>(buf.size())) ++cursor; break;
      case 327: cursor = 0; break;
      case 335: {
        // End goes behind the last non-blank: "ab" followed by three blanks puts the cursor at 2,
        // and a blank text at 0.
        size_t end = buf.find_last_not_of(' ');
        cursor = end == std::string::npos ? 0 : static_cast<int>(end) + 1;
        break;
      }
      // Ctrl-Left and Ctrl-Right move by a whole field width, held within the text.
      case -371: cursor = std::max(0, cursor - width); break;
      case -372: cursor = std::min(static_cast<int>(buf.size()), cursor + width); break;
      // Shift-Ins, 338 times 10 or 20 for the left or right Shift, restores the starting text;
      // Shift-Del below empties the field.
      case 3380: case 6760:
        buf = start;
        cursor = 0;
        break;
      case 3390: case 6780:
        buf.clear();
        cursor = 0, scroll = 0;
        break;
      default: (void)plain; break;
    }
  }
}

bool AskPrompt(Viewer& v, const std::string& prompt, int width, std::string* text) {
  ShowStatusMessage(v, prompt);
  // The prompt starts in column 1 and one blank follows it: 10 characters put the field at column
  // 12. Prompt, blank and width together have to fit in 80 columns.
  return EditPromptField(v, text, width, 25, static_cast<int>(prompt.size()) + 2, v.req.HiLiteColor);
}

// Answers are remembered under the prompt's exact wording, so questions with the same text share
// one default, and initial counts only until the first accepted answer. Cancelling changes neither
// the stored default nor *answer.
bool AskKeptPrompt(Viewer& v, const std::string& prompt, int width, const std::string& initial,
                   std::string* answer) {
  auto it = v.promptDefaults.find(prompt);
  std::string text = it == v.promptDefaults.end() ? initial : it->second;
  if (!AskPrompt(v, prompt, width, &text)) return false;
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
    case -110: return " Function Does Not Support 24-Bit Images";
    case -111: return " Insufficient Memory To Resize Image.  Saved With Original Dimensions.";
    default: {
      char text[40];
      // The sign is dropped: an unlisted -99 reads "Undefined Error 99".
      std::snprintf(text, sizeof text, " Undefined Error %ld", std::labs(static_cast<long>(code)));
      return text;
    }
  }
}

int ShowError(Viewer& v, int code) {
  {
    // This block ends before Present and the key loop, so the pointer is visible again while the
    // message waits.
    PointerHidden hidden(v);
    std::string row = ErrorText(code).substr(0, 80);
    row.resize(80, ' ');
    PutTextAt(v, row, 25, 1, v.req.HiLiteColor);
  }
  v.console->Present();
  // The integer divisions give pitches of 1044, 878 and 1565.
  if (v.req.BeepSound != 0)
    snd::PlayTones({{1190000 / 1139, 1}, {1190000 / 1355, 1}, {1190000 / 760, 1}});
  // Keys other than Esc and code 1001 are swallowed, so the message cannot be dismissed by
  // accident.
  for (;;) {
    const int key = ReadCommandKey(v, true);
    if (key == 27 || key == 1001) {
      WaitButtonsReleased(v);
      return key;
    }
  }
}

void WaitButtonsReleased(Viewer& v) {
  if (!v.console->MousePresent()) return;
  // The round limit keeps a button that never reads as released from hanging the viewer. Each
  // round refreshes v.lastMouse, so callers continue with the current state.
  for (int i = 0; i < 2000 && v.lastMouse.buttons != 0; ++i) {
    v.console->WaitForInput(10);
    v.lastMouse = v.console->Mouse();
  }
}

}  // namespace iv
