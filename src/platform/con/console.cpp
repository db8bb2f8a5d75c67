/*
 * Keeps the current console and turns typed characters and pad keys into BIOS-style keys:
 * character, scan code and modifiers. ScanOfChar finds a character's place on the US layout,
 * KeyForChar builds a key from an 8-bit code alone, and CharKey works from a character with the
 * modifiers held, using KeyForChar for control codes. A key with character 0 is told apart by its
 * scan code; CharKey returns all zeros for a character it cannot turn into a key.
 */
#include "platform/con/console.h"

#include <cstdio>
#include <cstdlib>

namespace con {
namespace {

Console* g_active = nullptr;

// US layout: scan code of each printable ASCII character, and whether it needs Shift.
struct CharScan {
  uint8_t scan;
  bool shifted;
};

CharScan ScanOfChar(uint8_t ch) {
  static const char kRow1[] = "1234567890-=";         // scans 2..13
  static const char kRow1Shift[] = "!@#$%^&*()_+";
  static const char kRow2[] = "qwertyuiop[]";         // 16..27
  static const char kRow2Shift[] = "QWERTYUIOP{}";
  static const char kRow3[] = "asdfghjkl;'`";         // 30..41
  static const char kRow3Shift[] = "ASDFGHJKL:\"~";
  static const char kRow4[] = "zxcvbnm,./";           // 44..53
  static const char kRow4Shift[] = "ZXCVBNM<>?";
  struct Row {
    const char* plain;
    const char* shift;
    uint8_t first;
  } rows[] = {{kRow1, kRow1Shift, 2}, {kRow2, kRow2Shift, 16}, {kRow3, kRow3Shift, 30},
              {kRow4, kRow4Shift, 44}};
  if (ch == ' ') return {scan::kSpace, false};
  if (ch == '\\') return {0x2B, false};
  if (ch == '|') return {0x2B, true};
  // The plain and shifted strings run in step, so one index serves both: 'e' and 'E' are at index
  // 2 of the second row, scan 16 + 2 = 18.
  for (const Row& r : rows)
    for (int i = 0; r.plain[i]; ++i) {
      if (r.plain[i] == ch) return {static_cast<uint8_t>(r.first + i), false};
      if (r.shift[i] == ch) return {static_cast<uint8_t>(r.first + i), true};
    }
  return {0, false};
}

}  // namespace

// Ends the program when no console is set; code that can run without one asks ActiveOrNull
// instead.
Console& Active() {
  if (!g_active) {
    std::fputs("console: no console is active\n", stderr);
    std::abort();
  }
  return *g_active;
}

Console* ActiveOrNull() { return g_active; }

// Only the pointer is kept, so a console must be replaced here before it is destroyed.
void SetActive(Console* console) { g_active = console; }

Key PadKey(Pad pad, uint8_t mods) {
  // plain, Shift, Ctrl, Alt
  static const uint8_t kTable[][4] = {
      {59, 84, 94, 104},   {60, 85, 95, 105},   {61, 86, 96, 106},   {62, 87, 97, 107},
      {63, 88, 98, 108},   {64, 89, 99, 109},   {65, 90, 100, 110},  {66, 91, 101, 111},
      {67, 92, 102, 112},  {68, 93, 103, 113},  {133, 135, 137, 139}, {134, 136, 138, 140},
      {71, 71, 119, 151},  {72, 72, 141, 152},  {73, 73, 132, 153},  {75, 75, 115, 155},
      {76, 76, 143, 76},   {77, 77, 116, 157},  {79, 79, 117, 159},  {80, 80, 145, 160},
      {81, 81, 118, 161},  {82, 82, 146, 162},  {83, 83, 147, 163},
  };
  // Pad's value is the row index, so the table's rows must stay in the enum's order.
  const uint8_t* row = kTable[static_cast<int>(pad)];
  // One column is chosen, Alt before Ctrl before Shift: row 0 with Ctrl and Shift gives 94.
  int column = (mods & kAlt) ? 3 : (mods & kCtrl) ? 2 : (mods & (kLeftShift | kRightShift)) ? 1 : 0;
  return Key{0, row[column], mods};
}

Key KeyForChar(uint8_t ch) {
  switch (ch) {
    case 8: return {8, scan::kBackspace, 0};
    case 9: return {9, scan::kTab, 0};
    case 13: return {13, scan::kEnter, 0};
    case 27: return {27, scan::kEsc, 0};
    case 28: return {28, 0x2B, kCtrl};
    case 29: return {29, 0x1B, kCtrl};
    case 30: return {30, 0x07, kCtrl};
    case 31: return {31, 0x0C, kCtrl};
    case 127: return {127, scan::kBackspace, kCtrl};
    case 0: return {0, 3, kCtrl};  // CTRL+2
    default: break;
  }
  // The remaining codes are Ctrl with a letter: 3 becomes 'c', scan 46. Codes 8, 9 and 13 were
  // taken above as keys of their own.
  if (ch < 27) return {ch, ScanOfChar(static_cast<uint8_t>('a' + ch - 1)).scan, kCtrl};
  if (ch >= 128) return {ch, 0, 0};
  CharScan cs = ScanOfChar(ch);
  return {ch, cs.scan, static_cast<uint8_t>(cs.shifted ? kLeftShift : 0)};
}

Key CharKey(char32_t ch, uint8_t mods) {
  bool ctrl = mods & kCtrl, alt = mods & kAlt;
  uint8_t shift = mods & (kLeftShift | kRightShift);
  switch (ch) {
    case 13:
      if (alt) return {0, scan::kEnter, mods};
      return {static_cast<uint8_t>(ctrl ? 10 : 13), scan::kEnter, mods};
    case 9:
      if (alt) return {0, 165, mods};
      if (ctrl) return {0, scan::kCtrlTab, mods};
      if (shift) return {0, scan::kShiftTab, mods};
      return {9, scan::kTab, mods};
    case 27:
      return {static_cast<uint8_t>(alt ? 0 : 27), scan::kEsc, mods};
    // Both codes mean the same key here, and the modifiers decide the result: 127 without Ctrl
    // gives 8, and 8 with Ctrl gives 127.
    case 8:
    case 127:
      if (alt) return {0, scan::kBackspace, mods};
      return {static_cast<uint8_t>(ctrl ? 127 : 8), scan::kBackspace, mods};
    case ' ':
      return {32, scan::kSpace, mods};
    default:
      break;
  }
  int code = ch < 128 ? static_cast<int>(ch) : UnicodeToCp437(ch);
  // Covers character 0 itself as well as a conversion that yields 0.
  if (code == 0) return {0, 0, 0};
  if (code >= 128) return {static_cast<uint8_t>(code), 0, mods};
  if (code < 32) {  // already a control code: the terminal applied Ctrl itself
    Key k = KeyForChar(static_cast<uint8_t>(code));
    // KeyForChar's own modifiers are kept: code 3 arriving with none still counts as Ctrl.
    k.mods |= mods;
    return k;
  }
  uint8_t lower = (code >= 'A' && code <= 'Z') ? static_cast<uint8_t>(code + 32) : static_cast<uint8_t>(code);
  CharScan cs = ScanOfChar(static_cast<uint8_t>(code));
  if (alt) {
    // Alt with '3' gives scan 122. Digits need this step before the general one, which would
    // return their plain scan codes.
    if (code >= '1' && code <= '9') return {0, static_cast<uint8_t>(120 + code - '1'), mods};
    if (code == '0') return {0, 129, mods};
    if (code == '-') return {0, 130, mods};
    if (code == '=') return {0, 131, mods};
    // Alt keys carry no character, so without a scan code nothing would identify the key.
    if (cs.scan == 0) return {0, 0, 0};
    return {0, cs.scan, mods};
  }
  if (ctrl) {
    // Case does not matter: 'c' and 'C' both give 3.
    if (lower >= 'a' && lower <= 'z') return {static_cast<uint8_t>(lower - 'a' + 1), cs.scan, mods};
    switch (code) {
      case '2': case '@': return {0, 3, mods};
      case '6': case '^': return {30, 0x07, mods};
      case '-': case '_': return {31, 0x0C, mods};
      case '[': return {27, 0x1A, mods};
      case '\\': return {28, 0x2B, mods};
      case ']': return {29, 0x1B, mods};
      default: return {static_cast<uint8_t>(code), cs.scan, mods};
    }
  }
  // A character that needs Shift gets the left one when none was reported: 'A' with no modifiers.
  // A reported right Shift stays as it is.
  if (cs.shifted) mods |= shift ? 0 : kLeftShift;
  return {static_cast<uint8_t>(code), cs.scan, mods};
}

}  // namespace con
