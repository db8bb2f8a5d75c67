/*
 * Holds the help text and runs the window that scrolls through it. LinesOf turns sparse row tables
 * into full pages once, ScrollHelp works out the first line to show, and ShowViewerHelp draws 16
 * lines from there after each key or mouse action. The extra page is not part of the 150 lines: it
 * is reached through a first line of 151, which both ScrollHelp and the drawing code treat as a
 * special case.
 */
#include "iv/viewer_help.h"

#include <algorithm>

#include "iv/command_key.h"
#include "iv/viewer_keys.h"
#include "iv/viewer_screen.h"
#include "platform/bios/bios_clock.h"

namespace iv {
namespace {

constexpr const char* kSeparator = nullptr;

// Line numbers are 1-based, and numbers without a row become blank lines, so the tables list only
// lines with text.
struct HelpRow {
  int line;
  const char* text;  // kSeparator: a blank, 67 line characters, a blank
};

// Plain text with no link to the key codes: a command that moves to another key needs its row
// changed here by hand. Line numbers must stay within kHelpLineCount, because LinesOf uses them as
// an index unchecked.
const HelpRow kRows[] = {
  {1, " G E N E R A L"},
  {2, kSeparator},
  {4, " TAB .................. Resize image to fit screen."},
  {6, " CTRL+F1 .............. Display image information."},
  {8, " CTRL+PGDN ............ Rotate image clockwise."},
  {10, " CTRL+PGUP ............ Rotate image counterclockwise."},
  {12, " CTRL+BACKSPACE ....... Restore 'processed' image back to its"},
  {13, "                        original state."},
  {15, " INSERT ............... Set cursor keys' resolution. (Pixel values"},
  {16, "                        range from 1 to 1000.)"},
  {18, " CTRL+P ............... Print image."},
  {20, " CTRL+O ............... Display the DOS file directory. (Pressing"},
  {21, "                        ESC does the same thing.)"},
  {23, " CTRL+Q ............... Quit DeskROVER. (Pressing ESC twice or the"},
  {24, "                        middle button on a 3-button mouse does the"},
  {25, "                        same thing.)"},
  {27, " ESC .................. Cancel command or message displayed."},
  {28, "                        (Pressing the right mouse button does the"},
  {29, "                        same thing.)"},
  {32, " N A V I G A T I N G"},
  {33, kSeparator},
  {35, " HOME ................. Display the top-left image corner."},
  {37, " END .................. Display the botton-right image corner."},
  {39, " CTRL+HOME ............ Display left image border."},
  {41, " CTRL+END ............. Display right image border."},
  {43, " UP CURSOR ............ Pan view window up."},
  {45, " DOWN CURSOR .......... Pan view window down."},
  {47, " LEFT CURSOR .......... Pan view window left."},
  {49, " RIGHT CURSOR ......... Pan view window right."},
  {51, " CTRL+LEFT CURSOR ..... Page view window left."},
  {53, " CTRL+RIGHT CURSOR .... Page view window right."},
  {55, " PGUP ................. Page view window up."},
  {57, " PGDN ................. Page view window down."},
  {60, " C R O P P I N G"},
  {61, kSeparator},
  {63, " BACKSPACE ............ Restore 'cropped' image back to its original"},
  {64, "                        state."},
  {66, " LEFT SHIFT+ .......... Move top image border outward."},
  {67, " UP CURSOR"},
  {69, " LEFT SHIFT+ .......... Move bottom image border outward."},
  {70, " DOWN CURSOR"},
  {72, " LEFT SHIFT+ .......... Move left image border outward."},
  {73, " LEFT CURSOR"},
  {75, " LEFT SHIFT+ .......... Move right image border outward."},
  {76, " RIGHT CURSOR"},
  {78, " RIGHT SHIFT+ ......... Move top image border inward."},
  {79, " UP CURSOR"},
  {81, " RIGHT SHIFT+ ......... Move bottom image border inward."},
  {82, " DOWN CURSOR"},
  {84, " RIGHT SHIFT+ ......... Move left image border inward."},
  {85, " LEFT CURSOR"},
  {87, " RIGHT SHIFT+ ......... Move right image border inward."},
  {88, " RIGHT CURSOR"},
  {91, " P R O C E S S I N G"},
  {92, kSeparator},
  {94, " CTRL+A ............... Adjust aspect ratio of 'non-square' image"},
  {95, "                        pixels."},
  {97, " CTRL+B ............... Change image brightness. (Values range from"},
  {98, "                        -255 to 255.)"},
  {100, " CTRL+C ............... Change image contrast by expanding a"},
  {101, "                        brightness range. (Lower and Upper values"},
  {102, "                        range from 0-Black to 255-White.)"},
  {104, " CTRL+E ............... Exchange a range of brightness levels to a"},
  {105, "                        new brightness level. (Lower, Upper, and"},
  {106, "                        New values range from 0-Black to 255-White.)"},
  {108, " CTRL+G ............... Grayscale color image."},
  {110, " CTRL+H ............... Display image histogram."},
  {112, " CTRL+I ............... Invert image."},
  {114, " CTRL+K ............... Create a kodalith image."},
  {116, " CTRL+L ............... Change image color palette. (Red, Green, and"},
  {117, "                        Blue values range from -255 to 255.)"},
  {119, " CTRL+M ............... Create a mirror image."},
  {121, " CTRL+N ............... Create a 'photographic' negative."},
  {123, " CTRL+R ............... Blur image."},
  {125, " CTRL+S ............... Sharpen image."},
  {127, " CTRL+T ............... Trace image outlines."},
  {129, " CTRL+X ............... Pixellize image."},
  {132, " S A V I N G"},
  {133, kSeparator},
  {135, " F2 ................... Save image as BIF (binary)."},
  {137, " F3 ................... Save image as GIF (GIF87a/GIF89a)."},
  {139, " F4 ................... Save image as PCX."},
  {141, " F5 ................... Save image as EPS (Encapsulated PostScript,"},
  {142, "                        Grayscale EPSF-2.0/Color EPSF-3.0)."},
  {144, " F6 ................... Save image as TGA (TARGA, uncompressed/RLE)."},
  {146, " F7 ................... Save image as TIF (8-bit color,"},
  {147, "                        uncompressed/LZW/PackBits)."},
  {149, " F8 ................... Save image as TIF (24-bit color,"},
  {150, "                        uncompressed)."},};

// The page after the last, for what goes beyond the old commands.
const HelpRow kExtraRows[] = {
  {1, " T O D A Y ' S   F O R M A T S"},
  {2, kSeparator},
  {4, " F9 ................... Save image as PNG (8-bit palette or 24-bit"},
  {5, "                        color)."},
  {7, " F10 .................. Save image as JPEG. (Quality values range"},
  {8, "                        from 1 to 100.)"},
  {10, " PNG, JPEG, WebP and BMP pictures open as the other formats do;"},
  {11, " CTRL+F1 shows their own details (PNG color type and bit depth,"},
  {12, " JPEG quality estimate, camera and date)."},
  {14, " PGUP ................. Back to the saving keys."},
};

// Starts from blank lines of full width and overwrites those that have a row; row 150 lands at
// index 149. If two rows share a number, the later one wins.
std::vector<std::string> LinesOf(const HelpRow* rows, size_t count, int total) {
  std::vector<std::string> l(static_cast<size_t>(total), std::string(kHelpLineWidth, ' '));
  for (size_t i = 0; i < count; ++i) {
    const HelpRow& r = rows[i];
    // Character 196 is the horizontal line of the DOS character set; 67 of them and two blanks
    // make up the 69 columns.
    std::string text = r.text ? r.text : " " + std::string(67, static_cast<char>(196)) + " ";
    // Pads short text and cuts long text to the window's width, so drawing a line also wipes out
    // whatever the previous one left there.
    text.resize(kHelpLineWidth, ' ');
    l[static_cast<size_t>(r.line - 1)] = text;
  }
  return l;
}

}  // namespace

const std::vector<std::string>& ViewerExtraHelpLines() {
  static const std::vector<std::string> lines =
      LinesOf(kExtraRows, sizeof kExtraRows / sizeof kExtraRows[0], 16);
  return lines;
}

// Built on the first call and kept for the rest of the program, so callers may hold on to the
// reference.
const std::vector<std::string>& ViewerHelpLines() {
  static const std::vector<std::string> lines = LinesOf(kRows, sizeof kRows / sizeof kRows[0], kHelpLineCount);
  return lines;
}

// Takes and returns a first line of 1 to 135, or 151 for the extra page; keys it does not know
// change nothing.
int ScrollHelp(int first, int key) {
  constexpr int kLastPage = kHelpLineCount - 15;
  if (first >= kExtraHelpFirst) {
    switch (key) {
      case kVkUp: case kVkPgUp: case kVkEnd: return kLastPage;
      case kVkHome: return 1;
      default: return first;
    }
  }
  // Has to come before the switch, whose PGDN case would return 135 again. DOWN has no such step,
  // so it stops at 135 and only PGDN turns to the extra page.
  if (first == kLastPage && key == kVkPgDn) return kExtraHelpFirst;
  switch (key) {
    case kVkUp: return first > 1 ? first - 1 : first;
    // From 134, 134 + 16 = 150 still fits and gives 135; from 135 the sum is 151 and the line
    // stays.
    case kVkDown: return first + 16 <= kHelpLineCount ? first + 1 : first;
    case kVkPgUp: return std::max(1, first - 16);
    case kVkPgDn: return first + 32 <= kHelpLineCount ? first + 16 : kLastPage;
    case kVkHome: return 1;
    case kVkEnd: return kLastPage;
    default: return first;
  }
}

// The frame is drawn once and only the text lines change afterwards. The window replaces the image
// on the screen; RunCommand answers kKeepGoing after it, which makes CommandLoop show the image
// again.
void ShowViewerHelp(Viewer& v) {
  StandardTextScreen(v);
  ShowStatusMessage(v, " Press ESC To Cancel");
  // The shadow lies one row below and two columns right of the frame, and is drawn first so that
  // the frame covers the overlap.
  if (v.req.Shadow != 0) ShadowArea(v, 4, 7, 23, 77);
  DrawFrame(v, 3, 5, 22, 75, v.req.HelpBorder, v.req.HelpBorderColor);
  // Columns 6 to 74 are the 69 columns of a help line; the text takes rows 5 to 20, leaving an
  // empty row above and below.
  FillArea(v, 4, 6, 21, 74, v.req.HelpTextColor);
  // Characters 30 and 31 are the up and down triangles of the DOS character set, placed on the
  // right border as scroll marks.
  v.console->Screen().Set(4, 75, {30, static_cast<uint8_t>(v.req.HelpBorderColor)});
  v.console->Screen().Set(21, 75, {31, static_cast<uint8_t>(v.req.HelpBorderColor)});
  PutTextAt(v, " DeskROVER Help ", 3, 32, v.req.HelpBorderColor);
  const std::vector<std::string>& lines = ViewerHelpLines();
  int first = 1;
  auto draw = [&] {
    // The pointer is hidden while the cells under it change and comes back when the text is
    // complete.
    v.console->HidePointer();
    const bool extra = first >= kExtraHelpFirst;
    for (int i = 0; i < 16; ++i)
      PutTextAt(v, extra ? ViewerExtraHelpLines()[static_cast<size_t>(i)] : lines[static_cast<size_t>(first - 1 + i)],
                5 + i, 6, v.req.HelpTextColor);
    v.console->ShowPointer();
  };
  for (;;) {
    draw();
    const int key = ReadCommandKey(v, true);
    if (key == kVkEsc || key == kVkRightButton) break;
    // 1000 is kVkLeftButton. Anything else is treated as a scroll key, and the text is drawn again
    // even if the line stays the same.
    if (key != 1000) {
      first = ScrollHelp(first, key);
      continue;
    }
    const con::MouseState m = v.lastMouse;
    const bool onFrameColumns = m.col >= 5 && m.col <= 76;
    // The two top rows scroll up across the whole width, not just at the triangle; rows 21 and 22
    // do the same downwards.
    if (onFrameColumns && (m.row == 3 || m.row == 4)) {
      // 328 is 256 + 72, the code of kVkUp, and 336 below is 256 + 80, kVkDown, so a click moves
      // exactly as the cursor keys do.
      first = ScrollHelp(first, 328);
      // Waiting for the release keeps one press to one line.
      WaitButtonsReleased(v);
      continue;
    }
    if (onFrameColumns && (m.row == 21 || m.row == 22)) {
      first = ScrollHelp(first, 336);
      WaitButtonsReleased(v);
      continue;
    }
    // Dragging: the press is where it starts; a step for every row the pointer goes
    // beyond three rows from there, the reference trailing three rows behind.
    int referenceRow = m.row;
    // Zero means that no step has been made yet, so the first one does not wait for the pause.
    uint64_t lastStep = 0;
    // The setting counts in milliseconds and the clock in microseconds, hence the factor; a
    // negative setting means no pause.
    const uint64_t pause = static_cast<uint64_t>(std::max(0, v.req.MouseLBSSHalf)) * 1000;
    // a key ends the drag too: a terminal may never report the release
    while (v.lastMouse.buttons == con::kLeftButton && !v.console->KeyWaiting()) {
      const int row = v.lastMouse.row;
      const uint64_t now = bios::Microseconds();
      const bool due = lastStep == 0 || now - lastStep >= pause;
      // Pressed at row 10, the pointer must reach row 14 for a step; the reference then becomes
      // 11, and row 15 gives the next. A jump straight to row 20 gives one step and moves the
      // reference to 17. Until the pause is over the reference stays put, so the step is only
      // delayed.
      if (due && (row > referenceRow + 3 || row < referenceRow - 3)) {
        const bool down = row > referenceRow + 3;
        first = ScrollHelp(first, down ? 336 : 328);
        referenceRow = down ? row - 3 : row + 3;
        lastStep = now;
        // The outer loop draws again only after the drag has ended, so each step has to show its
        // own result.
        draw();
      }
      v.console->WaitForInput(10);
      // Without this fresh reading the loop would go on testing the old button state and miss the
      // release.
      v.lastMouse = v.console->Mouse();
    }
  }
  // The right button closes this window but also ends the viewer in RunCommand, so its press must
  // be over before control returns there.
  WaitButtonsReleased(v);
}

}  // namespace iv
