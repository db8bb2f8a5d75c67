/*
 * Turns message codes into texts and shows one on the bar row until the user dismisses it.
 * ShowMessage looks the text up with MessageText and passes it to ShowMessageText, which a caller
 * with a text of its own can use directly. Both block, and neither puts back what the bar row
 * held, so a caller that wants it back has to draw it again.
 */
#include "ui/messages.h"

#include <cstdlib>

#include "ui/delay_sound.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace ui {

// Each text starts with a blank, which keeps it off the screen's left edge, since ShowMessageText
// draws from column 1. Codes 70 and 75 share one text, so the text alone does not tell which code
// was reported.
std::string MessageText(int code) {
  switch (code) {
    case 53: return " File Not Found";
    case 61: return " Disk Full";
    case 70: return " Access Denied";
    case 71: return " Drive Not Ready";
    case 75: return " Access Denied";
    case 76: return " Path Not Found";
    case -100: return " DROVERI.EXE Not Found";
    case -101: return " VGA Display Adapter Not Detected";
    case -102: return " Error Initializing DROVERI.EXE";
    case -109: return " No Configurations Found";
    case -110: return " Printer Not Configured";
    case -111: return " Configuration Not Found";
    case -112: return " Printer Not Ready";
    case -115: return " Match Not Found";
    case -120: return " Archiver Not Found";
    case -121: return " Defined 'Archiver' Not An Archiver";
    case -122: return " Embedded And Self-Extracting Archives Cannot Be Updated";
    case -123: return " Error Extracting (Disk Full Or Bad Archive)";
    case -124: return " Editor Not Found";
    case -126: return " DBF Print Form Not Found";
    case -127: return " No DBF Records To Display";
    case -128: return " Error In 'DBF Print Form' Expression";
    case -130: return " Error Creating Self-Extracting Archive (Converter Not Found)";
    case -131: return " Archiver Does Not Support Self-Extracting Archives";
    case -132: return " No Tagged Files";
    case -133: return " No Tagged Image Files";
    case -134: return " Error Creating Self-Extracting Archive (Disk Full Or Bad Archive)";
    case -135: return " Archiver Not Recognized";
    case -136: return " Cannot Delete Files In Embedded Archive";
    case -137: return " Error Deleting (Disk Full Or Bad Archive)";
    case -138: return " Error Updating Archive (Disk Full Or Bad Archive)";
    case -139: return " Error Archiving (Disk Full Or Bad Archive)";
    case -140: return " Insufficient Memory";
    case -141: return " Error Creating Transfer File";
    case -142: return " Error Creating Response File";
    case -143: return " Error Creating Slide-Show File";
    case -144: return " Command Line Overflow";
    case -160: return " This DBF Type Is Read-Only";
    case -161: return " Not Supported For This Archive Type";
    case kLinkMemberMessage: return " Error Extracting (Member Is A Link, Not A File)";
    case kUnreadableDirectoryMessage: return " Cannot Read Directory (Permission Denied)";
    case kEncryptedMemberMessage: return " Archived File Is Encrypted";
    case kWrongPasswordMessage: return " Wrong Password (Or Bad Archive)";
    case kShortNameMessage: return " Extracted Under A Short Name (Own Name Taken Or Impossible)";
    // The number loses its sign here: -125 and 125 both read " Undefined Error 125".
    default: return " Undefined Error " + std::to_string(std::abs(code));
  }
}

void ShowMessage(const ui::Look& s, int code) { ShowMessageText(s, MessageText(code)); }

// PadRight fills the text to the screen's width, so nothing of an older prompt stays behind it,
// and cuts a longer one. The drawing comes before PlaySound, which brings the screen up to date
// before it sounds, so the message can be read while the tones play.
void ShowMessageText(const ui::Look& s, const std::string& text) {
  PutTextHidden(PadRight(text, ScreenCols()), BarRow(), 1, s.HMBarColor);
  PlaySound(s.BeepSound);
  int row = 0, col = 0;
  for (;;) {
    // Other keys and clicks fall through and the wait starts again, without drawing the text or
    // playing the sound a second time.
    const int e = WaitKeyOrClick(&row, &col);
    if (e == kKeyEsc) return;
    if (e == kEventRight) {
      // The button still held would reach the caller's next wait as a new right
      // click (and open the menu there).
      WaitRelease();
      return;
    }
  }
}

}  // namespace ui
