/*
 * Feeds raw terminal bytes to the decoder with made-up clock times and compares the events that
 * come out with tables of expected ones. Most tests go through Decode(), which feeds the bytes and
 * then ticks far past the timeouts, so that a lone ESC comes out as a key. Convert() flattens the
 * events into Ev, which can be compared and printed. Tests that depend on timing, on the backspace
 * setting or on a mouse event's modifiers drive a decoder themselves.
 */
#include "platform/con/input_decoder.h"

#include <gtest/gtest.h>

#include <random>

using namespace std::string_literals;
using con::InputDecoder;
using con::InputEvent;

namespace {

// S is the left Shift because that is what the decoder reports when a terminal says only that some
// Shift is held; the right one needs a key report of its own.
constexpr uint8_t S = con::kLeftShift, C = con::kCtrl, A = con::kAlt;

// One flat form for the three kinds of event, so a whole result compares with ==. The meaning of
// a, b and c depends on kind; a break fills them as a key does, for example 3, 0x2E, Ctrl.
struct Ev {
  char kind;  // 'k' key, 'b' break, 'm' mouse
  int a, b, c;  // key: ascii, scan, mods; mouse: row, col, buttons
  char32_t uc = 0;  // key: a character outside code page 437
  // Compares uc as well, so a key with the right ascii and scan but a stray code point still
  // fails.
  bool operator==(const Ev&) const = default;
};

// Lets gtest print a failed comparison readably. The stream is set back to decimal after the code
// point, or the numbers printed next would come out in hex.
std::ostream& operator<<(std::ostream& os, const Ev& e) {
  os << e.kind << "{" << e.a << "," << e.b << "," << e.c;
  if (e.uc) os << ",U+" << std::hex << static_cast<uint32_t>(e.uc) << std::dec;
  return os << "}";
}

// Leaves out the modifiers of mouse events, since Ev has no room for them; a test that needs them
// must read InputEvent::mods directly.
std::vector<Ev> Convert(const std::vector<InputEvent>& events) {
  std::vector<Ev> out;
  for (const InputEvent& e : events) {
    if (e.kind == InputEvent::kMouse) out.push_back({'m', e.mouse.row, e.mouse.col, e.mouse.buttons});
    else out.push_back({e.kind == InputEvent::kBreak ? 'b' : 'k', e.key.ascii, e.key.scan, e.key.mods, e.key.uc});
  }
  return out;
}

// Everything the bytes give once the ESC timeout has passed.
std::vector<Ev> Decode(const std::string& bytes) {
  InputDecoder d;
  std::vector<InputEvent> events;
  // The clock is whatever the caller passes in, so the 4000 ms between Feed and Tick cost no real
  // time and exceed both the ESC timeout and the longer one for stalled sequences.
  d.Feed(bytes, 1000, &events);
  d.Tick(5000, &events);
  EXPECT_FALSE(d.Pending());
  return Convert(events);
}

// A key the PC has: ascii is the page 437 byte, or 0 for an extended key, which is told by its
// scan code alone.
Ev K(int ascii, int scan, int mods = 0) { return {'k', ascii, scan, mods}; }
// A character the page lacks: ascii and scan are both 0 and only the code point tells it apart.
Ev U(char32_t uc, int mods = 0) { return {'k', 0, 0, mods, uc}; }

}  // namespace

TEST(InputDecoder, KeysFromRealTerminalSequences) {
  // The modifier parameter is 1 plus a sum of bits: Shift 1, Alt 2, Ctrl 4. In ESC [1;5P, 5 - 1 =
  // 4 is Ctrl, so F1 changes from scan 59 to 94. In ESC [97;69u, 69 - 1 = 68 is 64 (Caps Lock)
  // plus 4, and only Ctrl counts. With several held, Alt picks the scan code before Ctrl, and Ctrl
  // before Shift: ESC [1;7A gives 152, the code of Alt+Up, with both flags set.
  const struct {
    std::string bytes;
    Ev want;
  } cases[] = {
      // function keys: xterm SS3 and CSI forms, rxvt/PuTTY, kitty's F3
      {"\x1bOP", K(0, 59)}, {"\x1bOQ", K(0, 60)}, {"\x1bOR", K(0, 61)}, {"\x1bOS", K(0, 62)},
      {"\x1b[11~", K(0, 59)}, {"\x1b[15~", K(0, 63)}, {"\x1b[17~", K(0, 64)},
      {"\x1b[18~", K(0, 65)}, {"\x1b[19~", K(0, 66)}, {"\x1b[20~", K(0, 67)},
      {"\x1b[21~", K(0, 68)}, {"\x1b[23~", K(0, 133)}, {"\x1b[24~", K(0, 134)},
      {"\x1b[1;2P", K(0, 84, S)}, {"\x1b[1;5P", K(0, 94, C)}, {"\x1b[1;3P", K(0, 104, A)},
      {"\x1b[1;5Q", K(0, 95, C)}, {"\x1b[13;5~", K(0, 96, C)}, {"\x1b[15;5~", K(0, 98, C)},
      {"\x1b[21;2~", K(0, 93, S)}, {"\x1b[24;5~", K(0, 138, C)}, {"\x1b[23;3~", K(0, 139, A)},
      {"\x1bO5P", K(0, 94, C)},
      // cursor block
      {"\x1b[A", K(0, 72)}, {"\x1bOA", K(0, 72)}, {"\x1b[B", K(0, 80)}, {"\x1b[C", K(0, 77)},
      {"\x1b[D", K(0, 75)}, {"\x1b[H", K(0, 71)}, {"\x1bOH", K(0, 71)}, {"\x1b[1~", K(0, 71)},
      {"\x1b[7~", K(0, 71)}, {"\x1b[F", K(0, 79)}, {"\x1b[4~", K(0, 79)}, {"\x1b[8~", K(0, 79)},
      {"\x1b[5~", K(0, 73)}, {"\x1b[6~", K(0, 81)}, {"\x1b[2~", K(0, 82)}, {"\x1b[3~", K(0, 83)},
      {"\x1b[E", K(0, 76)},
      {"\x1b[1;2A", K(0, 72, S)}, {"\x1b[1;2B", K(0, 80, S)}, {"\x1b[1;2D", K(0, 75, S)},
      {"\x1b[1;2C", K(0, 77, S)}, {"\x1b[2;2~", K(0, 82, S)}, {"\x1b[3;2~", K(0, 83, S)},
      {"\x1b[1;5H", K(0, 119, C)}, {"\x1b[1;5F", K(0, 117, C)}, {"\x1b[5;5~", K(0, 132, C)},
      {"\x1b[6;5~", K(0, 118, C)}, {"\x1b[1;5D", K(0, 115, C)}, {"\x1b[1;5C", K(0, 116, C)},
      {"\x1b[1;5A", K(0, 141, C)}, {"\x1b[1;5B", K(0, 145, C)}, {"\x1b[3;5~", K(0, 147, C)},
      {"\x1b[1;3B", K(0, 160, A)}, {"\x1b[1;3H", K(0, 151, A)}, {"\x1b[1;7A", K(0, 152, C | A)},
      {"\x1b[1;6D", K(0, 115, S | C)}, {"\x1b[1;9C", K(0, 157, A)},
      {"\x1b\x1b[A", K(0, 152, A)},  // rxvt's ALT+UP
      // characters and control keys
      {"a", K('a', 0x1E)}, {"A", K('A', 0x1E, S)}, {"7", K('7', 0x08)}, {"?", K('?', 0x35, S)},
      {" ", K(32, 57)}, {"\xc3\xa9", K(0x82, 0)}, {"\xe2\x94\x80", K(0xC4, 0)},
      {"\r", K(13, 28)}, {"\t", K(9, 15)}, {"\x7f", K(8, 14)}, {"\x08", K(8, 0x23, C)},
      {"\x1b[Z", K(0, 15, S)}, {"\x01", K(1, 0x1E, C)}, {"\x0f", K(15, 0x18, C)},
      {"\x11", K(17, 0x10, C)}, {"\x13", K(19, 0x1F, C)}, {"\x1a", K(26, 0x2C, C)},
      {"\x1c", K(28, 0x2B, C)},
      // CTRL+ENTER, CTRL+M, CTRL+SPACE and friends as modifyOtherKeys and kitty send them
      {"\n", K(10, 28, C)}, {"\x1b[27;5;13~", K(10, 28, C)}, {"\x1b[13;5u", K(10, 28, C)},
      {"\x1b[27;5;109~", K(13, 0x32, C)}, {"\x1b[109;5u", K(13, 0x32, C)},
      {"\x00"s, K(32, 57, C)}, {"\x1b[32;5u", K(32, 57, C)}, {"\x1b[27;5;32~", K(32, 57, C)},
      {"\x1b[127;5u", K(127, 14, C)}, {"\x1b[27;5;127~", K(127, 14, C)},
      {"\x1b[27;5;8~", K(127, 14, C)}, {"\x1b[27u", K(27, 1)}, {"\x1b[97;5u", K(1, 0x1E, C)},
      {"\x1b[104;5u", K(8, 0x23, C)}, {"\x1b[27;6;65~", K(1, 0x1E, S | C)},
      {"\x1b[13;2u", K(13, 28, S)}, {"\x1b[9;5u", K(0, 148, C)}, {"\x1b[97;3u", K(0, 0x1E, A)},
      {"\x1b[50;5u", K(0, 3, C)}, {"\x1b[97;69u", K(1, 0x1E, C)},  // Caps Lock bit ignored
      // ALT as an ESC prefix
      {"\x1b" "a", K(0, 0x1E, A)}, {"\x1bX", K(0, 0x2D, A)}, {"\x1b" "1", K(0, 120, A)},
      {"\x1b" "0", K(0, 129, A)}, {"\x1b\x7f", K(0, 14, A)}, {"\x1b\r", K(0, 28, A)},
      {"\x1b\x1b", K(27, 1)},  // followed by the second ESC below
      // CTRL+C as the break key, however it arrives
      {"\x03", {'b', 3, 0x2E, C}}, {"\x1b[99;5u", {'b', 3, 0x2E, C}},
      {"\x1b[27;5;99~", {'b', 3, 0x2E, C}},
  };
  for (const auto& c : cases) {
    std::vector<Ev> got = Decode(c.bytes);
    // Has to be an ASSERT: got[0] on the next line is undefined when nothing was decoded.
    ASSERT_FALSE(got.empty()) << testing::PrintToString(c.bytes);
    EXPECT_EQ(got[0], c.want) << testing::PrintToString(c.bytes);
    // The count catches sequences that decode correctly but leave some of their bytes behind as
    // extra keys.
    EXPECT_EQ(got.size(), c.bytes == "\x1b\x1b" ? 2u : 1u) << testing::PrintToString(c.bytes);
  }
}

TEST(InputDecoder, BackspaceFollowsTheTerminalsEraseCharacter) {
  // The setting swaps the roles of two bytes. When it is off, 0x7F is Backspace (8, scan 14) and
  // 0x08 is Ctrl+H; when it is on, 0x08 is Backspace and 0x7F is Ctrl+Backspace (127). An ESC in
  // front of the erase byte gives Alt+Backspace.
  const struct {
    bool ctrlH;
    std::string bytes;
    Ev want;
  } cases[] = {
      {false, "\x7f", K(8, 14)}, {false, "\x08", K(8, 0x23, C)},
      {true, "\x08", K(8, 14)},  {true, "\x7f", K(127, 14, C)},
      {true, "\x1b\x7f", K(0, 14, A)},
  };
  for (const auto& c : cases) {
    InputDecoder d;
    // Set before the first byte is fed, as it decides how that byte is read.
    d.backspaceSendsCtrlH = c.ctrlH;
    std::vector<InputEvent> ev;
    d.Feed(c.bytes, 0, &ev);
    d.Tick(1000, &ev);
    EXPECT_EQ(Convert(ev), std::vector<Ev>{c.want}) << c.ctrlH << testing::PrintToString(c.bytes);
  }
}

TEST(InputDecoder, KittyReportsOfEveryKeyWithTheShiftKeysThemselves) {
  constexpr uint8_t R = con::kRightShift;
  // In these reports a number after the colon is the event type: 2 is a repeat, 3 a release. A
  // later key carries only a general Shift bit, so the decoder has to remember which Shift key
  // went down: after 57447 (right) is pressed, ESC [1;2A is right Shift+Up, and after its release
  // the same bytes mean left Shift again. A key reported without the Shift bit also clears what
  // was remembered, so a lost release can't stick. A third parameter is the text the key produced,
  // and it wins over the key's own code.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<Ev> want;
  } cases[] = {
      {"text keys", "\x1b[97;;97u\x1b[97;1:3u\x1b[49;;49u", {K('a', 0x1E), K('1', 0x02)}},
      {"left Shift", "\x1b[57441;2u\x1b[97;2;65u\x1b[1;2A\x1b[57441;2:3u\x1b[1;1A",
       {K('A', 0x1E, S), K(0, 72, S), K(0, 72)}},
      {"right Shift", "\x1b[57447;2u\x1b[1;2A\x1b[1;2D\x1b[9;2u\x1b[57447;2:3u\x1b[1;2A",
       {K(0, 72, R), K(0, 75, R), K(0, 15, R), K(0, 72, S)}},
      {"both Shifts", "\x1b[57441;2u\x1b[57447;2u\x1b[1;2B", {K(0, 80, S | R)}},
      {"a lost Shift release", "\x1b[57447;2u\x1b[1;1A\x1b[1;2A", {K(0, 72), K(0, 72, S)}},
      {"shifted letter without text", "\x1b[97;2u", {K('A', 0x1E, S)}},
      {"layout text wins", "\x1b[91;;252u", {K(0x81, 0)}},  // the key sent "ü"
      {"control keys", "\x1b[13u\x1b[9u\x1b[127u\x1b[27u\x1b[13;5u\x1b[109;5u",
       {K(13, 28), K(9, 15), K(8, 14), K(27, 1), K(10, 28, C), K(13, 0x32, C)}},
      {"repeat is a press, release is nothing", "\x1b[1;1:2B\x1b[1;1:3B\x1b[13;1:3u", {K(0, 80)}},
      {"modifier keys alone give nothing", "\x1b[57442;5u\x1b[57442;1:3u\x1b[57358u", {}},
      {"keypad", "\x1b[57399;129;48u\x1b[57400u\x1b[57414u\x1b[57417u\x1b[57426u",
       {K('0', 0x0B), K(0, 79), K(13, 28), K(0, 75), K(0, 83)}},
      {"CTRL+C", "\x1b[99;5u", {{'b', 3, 0x2E, C}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.bytes), c.want) << c.name;
}

TEST(InputDecoder, CharactersOutsideThePageCarryTheirCodePoint) {
  // The page is tried first: é is byte 0x82 in page 437 and stays an ordinary key, while € has no
  // byte there and travels as a code point. The last three rows are U+0085, a control; U+D800, a
  // surrogate; and a value just past U+10FFFF. They give no event.
  const struct {
    std::string bytes;
    std::vector<Ev> want;
  } cases[] = {
      {"\xe6\x97\xa5\xe6\x9c\xac", {U(U'日'), U(U'本')}},
      {"\xf0\x9f\x99\x82", {U(0x1F642)}},                     // 🙂
      {"\xe2\x82\xac\xc3\xa9", {U(U'€'), K(0x82, 0)}},       // é stays the page's byte
      {"\x1b[97;;26085u", {U(U'日')}},                           // kitty: the layout's text
      {"\x1b[128578u", {U(0x1F642)}},                            // kitty: the key's code alone
      {"\x1b[1092;2;1060u", {U(U'Ф', S)}},
      // With Ctrl or Alt, nothing the PC could give; controls and surrogates neither.
      {"\x1b\xe6\x97\xa5", {}}, {"\x1b[1092;5u", {}}, {"\x1b[26085;3u", {}},
      {"\xc2\x85", {}}, {"\xed\xa0\x80", {}}, {"\xf4\x90\x80\x80", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.bytes), c.want) << testing::PrintToString(c.bytes);
}

TEST(InputDecoder, DropsRepliesAndUnknownSequencesWhole) {
  // Replies to queries, paste markers, releases, a Shift press alone, malformed mouse reports and
  // invalid UTF-8: none of these may reach the program as keys.
  const std::string cases[] = {
      "\x1b[?1;2c", "\x1b[>41;354;0c", "\x1b[?1u", "\x1b[200~", "\x1b[201~", "\x1b[99~",
      "\x1b[1;5y", "\x1b[ q", "\x1b[97;1:3u", "\x1b[1;1:3A", "\x1b[57441;2u", "\x1bOz", "\x1b[<1;2M",
      "\xff", "\xc3(", "\x80",
  };
  for (const std::string& bytes : cases) {
    // The q shows where the decoder believed the sequence ended. Stopping too early would turn
    // leftover bytes into extra keys, and running on too far would swallow the q. It must also
    // come out without Shift, even after the report of a Shift press.
    std::vector<Ev> got = Decode(bytes + "q");
    ASSERT_FALSE(got.empty()) << testing::PrintToString(bytes);
    EXPECT_EQ(got.back(), K('q', 0x10)) << testing::PrintToString(bytes);
    // "\xc3(" keeps the "(" after the broken lead byte.
    EXPECT_EQ(got.size(), bytes == "\xc3(" ? 2u : 1u) << testing::PrintToString(bytes);
  }
}

TEST(InputDecoder, MouseReportsTrackButtonsAndMotion) {
  // Reports give the column before the row, but Ev holds the row first: <0;10;5M is row 5, column
  // 10. Button codes 0, 1 and 2 become the bits 1, 4 and 2. Adding 32 marks motion, so 35 is
  // motion with no button held, and 64 and 65 are the wheel, which arrives as Up and Down keys.
  // The older ESC [M form adds 32 to each of its three bytes: 0x2A is column 10.
  const struct {
    std::string bytes;
    std::vector<Ev> want;
  } cases[] = {
      {"\x1b[<0;10;5M\x1b[<0;10;5m", {{'m', 5, 10, 1}, {'m', 5, 10, 0}}},
      {"\x1b[<2;1;1M", {{'m', 1, 1, 2}}},
      {"\x1b[<1;80;25M", {{'m', 25, 80, 4}}},
      {"\x1b[<0;3;3M\x1b[<32;4;6M\x1b[<32;5;9M\x1b[<0;5;9m",
       {{'m', 3, 3, 1}, {'m', 6, 4, 1}, {'m', 9, 5, 1}, {'m', 9, 5, 0}}},
      {"\x1b[<35;20;7M", {{'m', 7, 20, 0}}},
      {"\x1b[<0;2;2M\x1b[<2;2;2M\x1b[<0;2;2m\x1b[<2;2;2m",
       {{'m', 2, 2, 1}, {'m', 2, 2, 3}, {'m', 2, 2, 2}, {'m', 2, 2, 0}}},
      {"\x1b[<0;2;2M\x1b[<35;3;3M", {{'m', 2, 2, 1}, {'m', 3, 3, 0}}},  // lost release
      {"\x1b[<64;5;5M\x1b[<65;5;5M", {K(0, 72), K(0, 80)}},
      {"\x1b[<80;5;5M", {K(0, 141, C)}},
      {"\x1b[M" "\x20\x2a\x25" "\x1b[M" "\x23\x2a\x25", {{'m', 5, 10, 1}, {'m', 5, 10, 0}}},
      {"\x1b[M" "\x43\x21\x21", {{'m', 1, 1, 0}}},  // legacy motion, nothing held
      {"\x1b\x1b[<35;7;8M", {K(27, 1), {'m', 8, 7, 0}}},  // ESC while the mouse moves
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.bytes), c.want) << testing::PrintToString(c.bytes);

  // Checked on the raw event because Convert() drops mouse modifiers. Code 16 is the left button
  // (0) plus the Ctrl bit (16).
  InputDecoder d;
  std::vector<InputEvent> ev;
  d.Feed("\x1b[<16;5;6M", 0, &ev);
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].mods, con::kCtrl);  // CTRL + click
}

TEST(InputDecoder, SplitReadsAndTheEscTimeout) {
  struct Feed {
    uint64_t ms;
    std::string bytes;  // empty: Tick
  };
  // Two limits are at work. A lone ESC, ESC [ or ESC O is settled soon: at 39 ms ESC still waits,
  // at 40 ms it is a key. A sequence that already has parameters gets longer, surviving a gap of
  // 200 ms but dropped by 400 ms.
  const struct {
    const char* name;
    std::vector<Feed> feeds;
    std::vector<Ev> want;
  } cases[] = {
      {"byte by byte", {{0, "\x1b"}, {1, "["}, {2, "1"}, {3, ";"}, {4, "5"}, {5, "P"}}, {K(0, 94, C)}},
      {"mouse in pieces", {{0, "\x1b[<0;1"}, {30, "2;4"}, {60, "M"}}, {{'m', 4, 12, 1}}},
      {"lone ESC waits", {{0, "\x1b"}, {39, ""}}, {}},
      {"lone ESC after the timeout", {{0, "\x1b"}, {40, ""}}, {K(27, 1)}},
      {"ESC then a key within the timeout is ALT", {{0, "\x1b"}, {20, "x"}}, {K(0, 0x2D, A)}},
      {"ESC then a late key", {{0, "\x1b"}, {100, "x"}}, {K(27, 1), K('x', 0x2D)}},
      {"ESC [ alone is ALT+[", {{0, "\x1b["}, {50, ""}}, {K(0, 0x1A, A)}},
      {"ESC O alone is ALT+O", {{0, "\x1bO"}, {50, ""}}, {K(0, 0x18, A)}},
      {"two ESC presses", {{0, "\x1b\x1b"}, {50, ""}}, {K(27, 1), K(27, 1)}},
      {"slow sequence survives the ESC timeout", {{0, "\x1b[1;"}, {200, "5A"}}, {K(0, 141, C)}},
      {"stalled sequence is dropped", {{0, "\x1b[1;5"}, {400, ""}, {401, "a"}}, {K('a', 0x1E)}},
      {"broken sequence resyncs at ESC", {{0, "\x1b[1;5\x1b[B"}}, {K(0, 80)}},
      {"broken sequence resyncs at a control byte", {{0, "\x1b[1;\r"}}, {K(13, 28)}},
      {"endless parameters are dropped", {{0, "\x1b[" + std::string(200, '1') + "z"}}, {}},
      {"UTF-8 split", {{0, "\xe2\x94"}, {5, "\x82"}}, {K(0xB3, 0)}},
      {"emoji split", {{0, "\xf0\x9f"}, {5, "\x99"}, {9, "\x82x"}}, {U(0x1F642), K('x', 0x2D)}},
      {"keys in one read", {{0, "ab\x1b[Ac"}}, {K('a', 0x1E), K('b', 0x30), K(0, 72), K('c', 0x2E)}},
  };
  for (const auto& c : cases) {
    // One decoder serves all the feeds of a case, since the unfinished bytes it holds between them
    // are what is being tested.
    InputDecoder d;
    std::vector<InputEvent> ev;
    for (const Feed& f : c.feeds) {
      // Feed has to check the clock too: in the late key case no Tick comes between the ESC at 0
      // and the x at 100, yet they must not join into Alt+X.
      if (f.bytes.empty()) d.Tick(f.ms, &ev);
      else d.Feed(f.bytes, f.ms, &ev);
    }
    EXPECT_EQ(Convert(ev), c.want) << c.name;
  }
}

TEST(InputDecoder, RandomBytesNeverStallTheKeysAfterThem) {
  // The fixed seed gives the same junk on every run, so a failure can be repeated.
  std::mt19937 rng(20261220);
  // Mostly bytes that start, continue or end sequences, with lead and continuation bytes of UTF-8,
  // so that short random strings often stop halfway through something. The NUL is added
  // separately.
  const std::string alphabet = "\x1b[O;<0123456789~uMmABCDHPZ\r\x7f\xc3\xa9\xe2"s + '\0';
  for (int round = 0; round < 500; ++round) {
    InputDecoder d;
    std::vector<InputEvent> ev;
    std::string junk;
    // Lengths run from 0 to 23, so empty input is possible too.
    int n = static_cast<int>(rng() % 24);
    for (int i = 0; i < n; ++i) junk += alphabet[rng() % alphabet.size()];
    d.Feed(junk, 0, &ev);
    d.Tick(1000, &ev);
    ASSERT_FALSE(d.Pending()) << testing::PrintToString(junk);
    // -1 means that no timeout is running, which must agree with Pending() being false.
    EXPECT_EQ(d.MsUntilTimeout(1000), -1);
    // Whatever the junk decoded to doesn't matter; only the key fed next is compared.
    ev.clear();
    d.Feed("\x1b[1;5P", 2000, &ev);
    ASSERT_EQ(Convert(ev), std::vector<Ev>{K(0, 94, C)}) << testing::PrintToString(junk);
  }
}
