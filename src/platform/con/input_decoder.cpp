#include "platform/con/input_decoder.h"

#include <algorithm>

namespace con {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr size_t kMaxSequence = 64;  // longer without a final byte: garbage, dropped

// The key of one byte outside any sequence.
Key ByteKey(uint8_t b, bool backspaceSendsCtrlH = false) {
  if (backspaceSendsCtrlH && b == 0x08) return {8, scan::kBackspace, 0};
  if (backspaceSendsCtrlH && b == 0x7F) return {127, scan::kBackspace, kCtrl};
  switch (b) {
    case 0x00: return {32, scan::kSpace, kCtrl};     // CTRL+SPACE (and CTRL+2)
    case 0x08: return {8, 0x23, kCtrl};              // CTRL+H; BACKSPACE sends DEL
    case 0x0A: return {10, scan::kEnter, kCtrl};     // CTRL+ENTER on terminals that send LF
    case 0x7F: return {8, scan::kBackspace, 0};
    default: return KeyForChar(b);
  }
}

// xterm modifier parameter (1 + bits): 1 Shift, 2 Alt, 4 Ctrl, 8 Meta (kitty: Super,
// with Meta at 32; Caps Lock and Num Lock above are ignored).
uint8_t ModsFromParam(int param, bool kitty) {
  int bits = param > 0 ? param - 1 : 0;
  uint8_t mods = 0;
  if (bits & 1) mods |= kLeftShift;
  if (bits & 2) mods |= kAlt;
  if (bits & 4) mods |= kCtrl;
  if (kitty ? (bits & 32) : (bits & 8)) mods |= kAlt;
  return mods;
}

bool PadForLetter(char f, Pad* pad) {
  switch (f) {
    case 'A': *pad = Pad::kUp; return true;
    case 'B': *pad = Pad::kDown; return true;
    case 'C': *pad = Pad::kRight; return true;
    case 'D': *pad = Pad::kLeft; return true;
    case 'H': *pad = Pad::kHome; return true;
    case 'F': *pad = Pad::kEnd; return true;
    case 'E': *pad = Pad::kCenter; return true;
    case 'P': *pad = Pad::kF1; return true;
    case 'Q': *pad = Pad::kF2; return true;
    case 'R': *pad = Pad::kF3; return true;
    case 'S': *pad = Pad::kF4; return true;
    default: return false;
  }
}

// CSI n ~ keys (VT220 style; 7 and 8 are rxvt's Home and End).
bool PadForTilde(int n, Pad* pad) {
  switch (n) {
    case 1: case 7: *pad = Pad::kHome; return true;
    case 2: *pad = Pad::kIns; return true;
    case 3: *pad = Pad::kDel; return true;
    case 4: case 8: *pad = Pad::kEnd; return true;
    case 5: *pad = Pad::kPgUp; return true;
    case 6: *pad = Pad::kPgDn; return true;
    case 11: *pad = Pad::kF1; return true;
    case 12: *pad = Pad::kF2; return true;
    case 13: *pad = Pad::kF3; return true;
    case 14: *pad = Pad::kF4; return true;
    case 15: *pad = Pad::kF5; return true;
    case 17: *pad = Pad::kF6; return true;
    case 18: *pad = Pad::kF7; return true;
    case 19: *pad = Pad::kF8; return true;
    case 20: *pad = Pad::kF9; return true;
    case 21: *pad = Pad::kF10; return true;
    case 23: *pad = Pad::kF11; return true;
    case 24: *pad = Pad::kF12; return true;
    default: return false;
  }
}

// Parameters "a;b:c;d" -> the first number of each (missing ones are -1).
std::vector<int> ParamList(const std::string& text, std::vector<int>* second) {
  std::vector<int> first;
  int value = -1, sub = -1;
  int field = 0;  // 0 first number of the parameter, 1 its second, 2 later ones
  for (size_t i = 0; i <= text.size(); ++i) {
    char c = i < text.size() ? text[i] : ';';
    if (c >= '0' && c <= '9') {
      int& target = field == 0 ? value : sub;
      if (field < 2) target = std::min((target < 0 ? 0 : target) * 10 + (c - '0'), 1 << 24);
    } else if (c == ':') {
      ++field;
    } else if (c == ';') {
      first.push_back(value);
      if (second) second->push_back(sub);
      value = sub = -1;
      field = 0;
    }
  }
  return first;
}

// A typed character: its BIOS key, or for a character outside code page 437 typed
// without Ctrl or Alt the key that carries it (Key::uc). Controls, surrogates and
// what lies past Unicode give nothing.
Key TypedKey(char32_t cp, uint8_t mods) {
  const Key k = CharKey(cp, mods);
  if (k.ascii != 0 || k.scan != 0 || (mods & (kCtrl | kAlt))) return k;
  if (cp < 0xA0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return k;
  return Key{0, 0, mods, cp};
}

// A character key from a modified-key report (modifyOtherKeys, kitty).
Key ReportedCharKey(int code, uint8_t mods) {
  if (code <= 0 || (code >= 0xE000 && code <= 0xF8FF)) return Key{};  // kitty's private-use function keys
  if (code == 8) code = 127;  // some terminals report BACKSPACE as 8
  return TypedKey(static_cast<char32_t>(code), mods);
}

// Kitty's codes for keys of its own (with every key reported as a sequence).
constexpr int kKittyLeftShift = 57441, kKittyRightShift = 57447;
constexpr int kKittyKeypadFirst = 57399, kKittyKeypadLast = 57427;

// A numeric keypad key: its text when Num Lock gives one, else the cursor key.
Key KittyKeypadKey(int code, int text, uint8_t mods) {
  if (text > 0 && !(mods & (kCtrl | kAlt))) return CharKey(static_cast<char32_t>(text), mods);
  static const Pad kDigits[] = {Pad::kIns, Pad::kEnd,   Pad::kDown,  Pad::kPgDn, Pad::kLeft,
                                Pad::kCenter, Pad::kRight, Pad::kHome, Pad::kUp,   Pad::kPgUp};
  static const char kSymbols[] = "./*-+\r=,";  // 57409 to 57416
  static const Pad kCursor[] = {Pad::kLeft, Pad::kRight, Pad::kUp,  Pad::kDown, Pad::kPgUp,
                                Pad::kPgDn, Pad::kHome,  Pad::kEnd, Pad::kIns,  Pad::kDel,
                                Pad::kCenter};  // 57417 to 57427
  if (code <= 57408) return PadKey(kDigits[code - 57399], mods);
  if (code == 57409) return PadKey(Pad::kDel, mods);
  if (code <= 57416) return CharKey(static_cast<char32_t>(kSymbols[code - 57409]), mods);
  return PadKey(kCursor[code - 57417], mods);
}

}  // namespace

void InputDecoder::EmitKey(Key key, std::vector<InputEvent>* out) {
  if (key.ascii == 0 && key.scan == 0 && key.uc == 0) return;  // a combination the PC has not got
  // Which Shift is down is known only where the terminal reports the Shift keys
  // themselves (kitty's protocol); elsewhere a terminal's Shift is the left one.
  if (!(key.mods & (kLeftShift | kRightShift))) {
    leftShiftDown_ = rightShiftDown_ = false;  // a Shift release we did not see
  } else if ((key.mods & kLeftShift) && rightShiftDown_) {
    key.mods = static_cast<uint8_t>(key.mods | kRightShift);
    if (!leftShiftDown_) key.mods = static_cast<uint8_t>(key.mods & ~kLeftShift);
  }
  InputEvent e;
  e.kind = (key.ascii == 3 && (key.mods & kCtrl)) ? InputEvent::kBreak : InputEvent::kKey;
  e.key = key;
  e.mods = key.mods;
  e.mouse.buttons = buttons_;
  out->push_back(e);
}

void InputDecoder::EmitMouse(int button, int x, int y, bool release, bool motion, uint8_t mods,
                             std::vector<InputEvent>* out) {
  if (button & 64) {  // wheel: no release, no position change of interest
    if (release) return;
    static const Pad kWheel[] = {Pad::kUp, Pad::kDown, Pad::kLeft, Pad::kRight};
    EmitKey(PadKey(kWheel[button & 3], mods), out);
    return;
  }
  if (button & 128) return;  // extra buttons 8 to 11
  static const uint8_t kBit[] = {kLeftButton, kMiddleButton, kRightButton, 0};
  uint8_t bit = kBit[button & 3];
  if (motion) {
    if (bit == 0) buttons_ = 0;  // nothing held: forget a release we did not see
    else buttons_ |= bit;
  } else if (release) {
    if (bit == 0) buttons_ = 0;
    else buttons_ &= static_cast<uint8_t>(~bit);
  } else {
    if (bit == 0) buttons_ = 0;  // legacy reports give "3" for every release
    else buttons_ |= bit;
  }
  InputEvent e;
  e.kind = InputEvent::kMouse;
  e.mouse.row = std::max(y, 1);
  e.mouse.col = std::max(x, 1);
  e.mouse.buttons = buttons_;
  e.mods = mods;
  out->push_back(e);
}

InputDecoder::Step InputDecoder::ParseUtf8(std::vector<InputEvent>* out, uint8_t mods, size_t start) {
  uint8_t b = static_cast<uint8_t>(pending_[start]);
  size_t n = b >= 0xF0 && b < 0xF8 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
  if (n == 0) return {Status::kDrop, start + 1};
  char32_t cp = b & (n == 4 ? 0x07 : n == 3 ? 0x0F : 0x1F);
  for (size_t k = 1; k < n; ++k) {
    if (start + k >= pending_.size()) return {Status::kNeedMore, 0};
    uint8_t c = static_cast<uint8_t>(pending_[start + k]);
    if ((c & 0xC0) != 0x80) return {Status::kDrop, start + k};
    cp = cp << 6 | (c & 0x3F);
  }
  EmitKey(TypedKey(cp, mods), out);
  return {Status::kDone, start + n};
}

InputDecoder::Step InputDecoder::ParseSs3(size_t start, uint8_t extraMods,
                                          std::vector<InputEvent>* out) {
  size_t i = start;
  while (i < pending_.size() && ((pending_[i] >= '0' && pending_[i] <= '9') || pending_[i] == ';')) ++i;
  if (i >= pending_.size()) return {i - start > kMaxSequence ? Status::kDrop : Status::kNeedMore, i};
  char f = pending_[i];
  if (f < 0x40 || f > 0x7E) {
    if (i == start) {  // not a sequence after all: ALT+O
      EmitKey(CharKey('O', static_cast<uint8_t>(kAlt | extraMods)), out);
      return {Status::kDone, start};
    }
    return {Status::kDrop, i};
  }
  std::vector<int> params = ParamList(pending_.substr(start, i - start), nullptr);
  uint8_t mods = extraMods;
  if (!params.empty()) mods |= ModsFromParam(params.back(), false);
  Pad pad;
  if (PadForLetter(f, &pad)) {
    EmitKey(PadKey(pad, mods), out);
  } else if (f == 'M') {
    EmitKey(CharKey(13, mods), out);
  } else if (f >= 'j' && f <= 'y') {  // application keypad
    static const char kKeypad[] = "*+,-./0123456789";
    EmitKey(CharKey(static_cast<char32_t>(kKeypad[f - 'j']), mods), out);
  }
  return {Status::kDone, i + 1};
}

InputDecoder::Step InputDecoder::ParseCsi(size_t start, uint8_t extraMods,
                                          std::vector<InputEvent>* out) {
  const std::string& p = pending_;
  if (start < p.size() && p[start] == 'M') {  // legacy mouse report: three raw bytes
    if (p.size() < start + 4) return {Status::kNeedMore, 0};
    int b = static_cast<uint8_t>(p[start + 1]) - 32, x = static_cast<uint8_t>(p[start + 2]) - 32,
        y = static_cast<uint8_t>(p[start + 3]) - 32;
    uint8_t mods = static_cast<uint8_t>(((b & 4) ? kLeftShift : 0) | ((b & 8) ? kAlt : 0) |
                                        ((b & 16) ? kCtrl : 0));
    EmitMouse(b & ~(4 | 8 | 16 | 32), x, y, (b & 3) == 3 && !(b & 64), (b & 32) != 0, mods, out);
    return {Status::kDone, start + 4};
  }
  size_t i = start;
  while (i < p.size() && p[i] >= 0x30 && p[i] <= 0x3F) ++i;
  size_t paramsEnd = i;
  while (i < p.size() && p[i] >= 0x20 && p[i] <= 0x2F) ++i;
  if (i >= p.size()) return {i - start > kMaxSequence ? Status::kDrop : Status::kNeedMore, i};
  char f = p[i];
  if (f < 0x40 || f > 0x7E) return {Status::kDrop, i};  // broken: resync at this byte
  size_t length = i + 1;
  if (paramsEnd != i) return {Status::kDone, length};  // intermediates: nothing we know
  std::string text = p.substr(start, paramsEnd - start);
  char prefix = text.empty() ? 0 : text[0];
  if (prefix == '<' && (f == 'M' || f == 'm')) {
    std::vector<int> v = ParamList(text.substr(1), nullptr);
    if (v.size() == 3 && v[0] >= 0 && v[1] >= 0 && v[2] >= 0) {
      int b = v[0];
      uint8_t mods = static_cast<uint8_t>(((b & 4) ? kLeftShift : 0) | ((b & 8) ? kAlt : 0) |
                                          ((b & 16) ? kCtrl : 0));
      EmitMouse(b & ~(4 | 8 | 16 | 32), v[1], v[2], f == 'm', (b & 32) != 0, mods, out);
    }
    return {Status::kDone, length};
  }
  if (prefix >= '<' && prefix <= '?') return {Status::kDone, length};  // replies, private modes
  std::vector<int> second;
  std::vector<int> v = ParamList(text, &second);
  auto param = [&](size_t k, int fallback) { return k < v.size() && v[k] >= 0 ? v[k] : fallback; };
  // Kitty's event types (1 press, 2 repeat, 3 release) ride on the modifiers.
  bool release = second.size() > 1 && second[1] == 3;
  if (f == 'u' && (param(0, 0) == kKittyLeftShift || param(0, 0) == kKittyRightShift)) {
    (param(0, 0) == kKittyLeftShift ? leftShiftDown_ : rightShiftDown_) = !release;
    return {Status::kDone, length};
  }
  if (release) return {Status::kDone, length};
  Pad pad;
  if (f == '~') {
    int n = param(0, -1);
    if (n == 27) {  // modifyOtherKeys: CSI 27 ; mods ; code ~
      EmitKey(ReportedCharKey(param(2, 0), static_cast<uint8_t>(ModsFromParam(param(1, 1), false) | extraMods)), out);
    } else if (PadForTilde(n, &pad)) {
      EmitKey(PadKey(pad, static_cast<uint8_t>(ModsFromParam(param(1, 1), false) | extraMods)), out);
    }
  } else if (f == 'u') {  // kitty: CSI code[:alternates] ; mods[:event] ; text u
    uint8_t mods = static_cast<uint8_t>(ModsFromParam(param(1, 1), true) | extraMods);
    int code = param(0, 0), typed = param(2, 0);
    if (code >= kKittyKeypadFirst && code <= kKittyKeypadLast) {
      EmitKey(KittyKeypadKey(code, typed, mods), out);
    } else if (typed > 0 && !(mods & (kCtrl | kAlt))) {
      EmitKey(TypedKey(static_cast<char32_t>(typed), mods), out);  // what the layout typed
    } else {
      if ((mods & kLeftShift) && code >= 'a' && code <= 'z') code -= 32;
      EmitKey(ReportedCharKey(code, mods), out);
    }
  } else if (f == 'Z') {
    EmitKey(CharKey(9, static_cast<uint8_t>(kLeftShift | extraMods | ModsFromParam(param(1, 1), false))), out);
  } else if (PadForLetter(f, &pad)) {
    EmitKey(PadKey(pad, static_cast<uint8_t>(ModsFromParam(param(1, 1), false) | extraMods)), out);
  }
  return {Status::kDone, length};
}

InputDecoder::Step InputDecoder::ParseEsc(std::vector<InputEvent>* out, uint8_t extraMods) {
  const std::string& p = pending_;
  if (p.size() < 2) return {Status::kNeedMore, 0};
  uint8_t c = static_cast<uint8_t>(p[1]);
  if (c == '[') return ParseCsi(2, extraMods, out);
  if (c == 'O') {
    if (p.size() < 3) return {Status::kNeedMore, 0};
    return ParseSs3(2, extraMods, out);
  }
  if (c == kEsc) {
    if (p.size() < 3) return {Status::kNeedMore, 0};
    if (p[2] == '[' || p[2] == 'O') {  // ESC before a sequence: ALT with that key
      if (p.size() < 4) return {Status::kNeedMore, 0};
      if (p[2] == '[' && (p[3] == '<' || p[3] == 'M')) {
        EmitKey(ByteKey(kEsc), out);  // ESC pressed while the mouse moves
        return {Status::kDone, 1};
      }
      pending_.erase(0, 1);
      Step s = ParseEsc(out, kAlt);
      pending_.insert(0, 1, static_cast<char>(kEsc));
      if (s.status != Status::kNeedMore) s.length += 1;
      return s;
    }
    EmitKey(ByteKey(kEsc), out);  // ESC pressed twice
    return {Status::kDone, 1};
  }
  if (c >= 0x80) return ParseUtf8(out, kAlt, 1);
  if (c == 13 || c == 9 || c == 0x7F || c >= 32) {
    EmitKey(CharKey(c == 0x7F ? 127 : c, kAlt), out);
  } else {
    Key k = ByteKey(c);
    k.mods |= kAlt;
    EmitKey(k, out);
  }
  return {Status::kDone, 2};
}

InputDecoder::Step InputDecoder::ParseOne(std::vector<InputEvent>* out) {
  uint8_t b = static_cast<uint8_t>(pending_[0]);
  if (b == kEsc) return ParseEsc(out, 0);
  if (b >= 0x80) return ParseUtf8(out, 0, 0);
  EmitKey(ByteKey(b, backspaceSendsCtrlH), out);
  return {Status::kDone, 1};
}

void InputDecoder::Drain(std::vector<InputEvent>* out) {
  while (!pending_.empty()) {
    Step s = ParseOne(out);
    if (s.status == Status::kNeedMore) return;
    pending_.erase(0, std::max<size_t>(s.length, 1));
  }
}

int InputDecoder::TimeoutFor() const {
  bool escOnly = pending_ == "\x1b" || pending_ == "\x1b\x1b" ||
                 (pending_.size() == 2 && (pending_[1] == '[' || pending_[1] == 'O'));
  return escOnly ? escTimeoutMs : std::max(escTimeoutMs, sequenceTimeoutMs);
}

void InputDecoder::Expire(std::vector<InputEvent>* out) {
  while (!pending_.empty()) {
    if (pending_ == "\x1b") {
      EmitKey(ByteKey(kEsc), out);
    } else if (pending_.size() >= 2 && pending_[0] == kEsc && pending_[1] == kEsc) {
      EmitKey(ByteKey(kEsc), out);
      pending_.erase(0, 1);
      continue;
    } else if (pending_.size() == 2 && pending_[0] == kEsc && (pending_[1] == '[' || pending_[1] == 'O')) {
      EmitKey(CharKey(static_cast<char32_t>(pending_[1]), kAlt), out);
    }
    // Anything else is a sequence cut short: dropped.
    pending_.clear();
  }
}

void InputDecoder::Feed(const std::string& bytes, uint64_t nowMs, std::vector<InputEvent>* out) {
  if (!pending_.empty() && nowMs - pendingSince_ >= static_cast<uint64_t>(TimeoutFor())) Expire(out);
  size_t before = pending_.size();
  if (pending_.empty()) pendingSince_ = nowMs;
  pending_ += bytes;
  Drain(out);
  // What is left arrived in this read once anything older was taken.
  if (pending_.size() < before + bytes.size()) pendingSince_ = nowMs;
}

void InputDecoder::Tick(uint64_t nowMs, std::vector<InputEvent>* out) {
  if (pending_.empty() || nowMs - pendingSince_ < static_cast<uint64_t>(TimeoutFor())) return;
  Expire(out);
}

int InputDecoder::MsUntilTimeout(uint64_t nowMs) const {
  if (pending_.empty()) return -1;
  uint64_t due = pendingSince_ + static_cast<uint64_t>(TimeoutFor());
  return due <= nowMs ? 0 : static_cast<int>(due - nowMs);
}

}  // namespace con
