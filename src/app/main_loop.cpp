#include "app/main_loop.h"

#include <string>

#include "app/commands.h"
#include "app/menus.h"
#include "platform/con/console.h"
#include "ui/delay_sound.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/messages.h"
#include "ui/row25.h"
#include "ui/screen.h"
#include "view/compressed_view.h"
#include "view/line_count_job.h"
#include "view/status_line.h"
#include "view/view_window.h"

namespace app {

namespace {

void DrawIndicators(ProgramState& st) {
  const cfg::Settings& s = st.cfg;
  if (view::UnpackPending(st)) return;  // row 25 shows the decompression's progress
  // Col: and the percentage keep their distance from the bar's right end.
  const int bar = ui::BarRow(), right = ui::ScreenCols();
  // A column of more than six digits starts further left, over the blank before it
  // (and the size's end), to keep a blank before the percentage; the bar is drawn
  // again once it is short again.
  static bool colWasWide = false;
  const std::string col = "Col:" + std::to_string(st.view.HorizOffset);
  const bool wide = col.size() > 10;  // "Col:" and six digits end at column 74
  if (colWasWide && !wide) view::DrawStatusLine(st);
  colWasWide = wide;
  if (wide) ui::PutText(" " + col + " ", bar, right - 6 - static_cast<int>(col.size()), s.HMBarColor);
  else ui::PutText(col + "      ", bar, right - 15, s.HMBarColor);
  if (!st.view.DbaseMode && view::LineCountPending(st)) {
    ui::PutText("     ", bar, right - 4, s.HMBarColor);  // follows once the count is known
  } else if (!st.view.DbaseMode) {
    // An empty file has no lines: show it as seen to the end instead of dividing by 0.
    const int64_t pct = st.view.TotalLines > 0 ? int64_t{st.view.BottomLine} * 100 / st.view.TotalLines : 100;
    ui::PutText(std::to_string(pct) + "%  ", bar, right - 4, s.HMBarColor);
  } else if (st.view.RecordCount <= 0) {
    con::Active().ShowPointer();
    ui::ShowMessage(s, ui::kMsgNoDbfRecords);
    view::DrawStatusLine(st);
    con::Active().HidePointer();
  } else {
    ui::DrawFrame(s);
    const std::string text = std::string(st.view.RecordDeleted ? " [DELETED] " : " ") +
                             std::to_string(st.view.RecordNo) + "/" + std::to_string(st.view.RecordCount) + " ";
    ui::PutText(text, 1, right - static_cast<int>(text.size()), s.HMBarColor);
    const int64_t pct = int64_t{st.view.RecordNo} * 100 / st.view.RecordCount;
    ui::PutText(std::to_string(pct) + "%  ", bar, right - 4, s.HMBarColor);
  }
}

}  // namespace

int CommandForEvent(ProgramState& st, int e, int row, int col) {
  const int bar = ui::BarRow(), right = ui::ScreenCols();
  if (ui::MouseInBox(bar, 27, bar, 30, row, col, e) || e == 'M' || e == 'm' || e == ui::kKeyCtrlS ||
      (e == ui::kKeyEnter && ui::CtrlHeld()) || e == ui::kEventRight)
    return RunMenu(st, e == ui::kKeyCtrlS);
  if (e == ui::kKeyEsc) return kCmdOpen;
  if (e == ui::kEventLeft || e == ui::kEventMiddle) {
    int scroll = 0;
    if (ui::MouseInBox(1, 1, 1, right, row, col, e)) scroll = ui::kKeyUp;
    else if (ui::MouseInBox(bar - 1, 1, bar - 1, right, row, col, e)) scroll = ui::kKeyDown;
    else if (ui::MouseInBox(1, 1, bar - 1, 1, row, col, e)) scroll = ui::kKeyLeft;
    else if (ui::MouseInBox(1, right, bar - 1, right, row, col, e)) scroll = ui::kKeyRight;
    if (scroll != 0) {
      ui::WaitRelease();
      return scroll;
    }
  }
  if (e == ui::kKeyEnter) return st.capture.CaptureOn ? kCmdCaptureWindow : kCmdNothing;
  return e;
}

bool MainLoopPass(ProgramState& st) {
  con::Console& c = con::Active();
  c.HidePointer();
  DrawIndicators(st);
  view::ApplyPendingTopShift(st);
  c.SetCursor(2, 2);
  view::DrawViewWindow(st);
  if (st.find.HighlightPending) {
    ui::PaintRect(st.find.HighlightRow, st.find.HighlightCol, st.find.HighlightRow,
              st.find.HighlightCol + st.find.HighlightLength - 1, st.cfg.HMBarColor);
    st.find.HighlightPending = false;
  }
  c.ShowPointer();

  const bool dragging = st.DragButtons == con::kLeftButton;
  // A drag scrolls without waiting for an event, and only the waits send the screen.
  if (dragging) c.Present();
  if (!dragging) {
    int row = st.MouseRow, col = st.MouseCol;
    st.Event = static_cast<int16_t>(ui::WaitEvent(&row, &col, true));
    st.MouseRow = static_cast<int16_t>(row);
    st.MouseCol = static_cast<int16_t>(col);
    if (st.Event == ui::kEventWorkDone) {
      view::ShowUnpackProgress(st);
      view::TakeLineCount(st);  // the next pass shows the percentage
      st.Command = kCmdNothing;
    } else if (st.Event == ui::kEventResize) {
      // The next pass draws the window at the new size, over the frame and bar drawn here.
      view::FitViewToScreen(st);
      view::DrawStatusLine(st);
      st.Command = kCmdNothing;
    } else {
      st.Command = static_cast<int16_t>(CommandForEvent(st, st.Event, row, col));
    }
  }

  // Drag: while a button is held, a pointer that moved far enough from the press
  // scrolls, and the scroll repeats at the MouseSS pace until the button comes up.
  // Only a button seen held can still be held; otherwise the mouse is not read here,
  // so that a press coming next is taken as the next event.
  st.DragButtons = 0;
  if (c.MousePresent() && ui::LastMouse().buttons != 0) {
    con::MouseState m = ui::ReadMouse();
    if (m.buttons != 0 && ui::KeyEndsPress()) m.buttons = 0;  // a key ends the drag
    st.DragRow = static_cast<int16_t>(m.row);
    st.DragCol = static_cast<int16_t>(m.col);
    st.DragButtons = m.buttons;
    if (m.buttons != 0) {
      if (st.DragRow > st.MouseRow + 3) {
        st.MouseRow = st.DragRow - 3;
        st.Command = ui::kKeyDown;
      } else if (st.DragRow < st.MouseRow - 3) {
        st.MouseRow = st.DragRow + 3;
        st.Command = ui::kKeyUp;
      } else if (st.DragCol > st.MouseCol + 7) {
        st.MouseCol = st.DragCol - 7;
        st.Command = ui::kKeyRight;
      } else if (st.DragCol < st.MouseCol - 7) {
        st.MouseCol = st.DragCol + 7;
        st.Command = ui::kKeyLeft;
      }
      ui::Delay(st.cfg.MouseSS);
    }
  }
  return DispatchCommand(st, st.Command);
}

void RunMainLoop(ProgramState& st) {
  while (MainLoopPass(st)) {
  }
}

}  // namespace app
