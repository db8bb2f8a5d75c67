// The main program and the image viewer code keys differently; both codings must
// come out of the same decoded terminal input. The two rules below are the
// programs' (minus the scan code for extended keys; 256 + scan, Shift multiplies
// non-printable codes, Ctrl or Alt negates), applied to what the decoder gives.
#include <gtest/gtest.h>

#include "platform/con/input_decoder.h"

using namespace std::string_literals;

namespace {

con::Key Decode(const std::string& bytes) {
  con::InputDecoder d;
  std::vector<con::InputEvent> ev;
  d.Feed(bytes, 0, &ev);
  d.Tick(1000, &ev);
  EXPECT_EQ(ev.size(), 1u) << testing::PrintToString(bytes);
  return ev.empty() ? con::Key{} : ev[0].key;
}

int MainEvent(con::Key k) { return k.ascii ? k.ascii : -k.scan; }

int ViewerCode(con::Key k) {
  int code = k.ascii ? k.ascii : 256 + k.scan;
  if (code < 32 || code > 126) {
    if (k.mods & con::kRightShift) code *= 20;
    else if (k.mods & con::kLeftShift) code *= 10;
  }
  if (k.mods & (con::kCtrl | con::kAlt)) code = -code;
  return code;
}

}  // namespace

TEST(InputCodings, OneDecodedKeyServesBothPrograms) {
  const struct {
    std::string bytes;
    int main, viewer;
    bool ctrl;  // CTRL held, as the main program tests for CTRL+M
  } cases[] = {
      {"\x1bOP", -59, 315, false},          {"\x1b[1;5P", -94, -350, true},
      {"\x1bOQ", -60, 316, false},          {"\x1b[19~", -66, 322, false},
      {"\x1b[A", -72, 328, false},          {"\x1b[B", -80, 336, false},
      {"\x1b[D", -75, 331, false},          {"\x1b[C", -77, 333, false},
      {"\x1b[H", -71, 327, false},          {"\x1b[F", -79, 335, false},
      {"\x1b[5~", -73, 329, false},         {"\x1b[6~", -81, 337, false},
      {"\x1b[2~", -82, 338, false},         {"\x1b[3~", -83, 339, false},
      {"\x1b[1;2A", -72, 3280, false},      {"\x1b[1;2B", -80, 3360, false},
      {"\x1b[1;2D", -75, 3310, false},      {"\x1b[1;2C", -77, 3330, false},
      // the right Shift, where the terminal reports the Shift keys (kitty's protocol)
      {"\x1b[57447;2u\x1b[1;2A", -72, 6560, false}, {"\x1b[57447;2u\x1b[1;2B", -80, 6720, false},
      {"\x1b[57447;2u\x1b[1;2D", -75, 6620, false}, {"\x1b[57447;2u\x1b[1;2C", -77, 6660, false},
      {"\x1b[5;5~", -132, -388, true},      {"\x1b[6;5~", -118, -374, true},
      {"\x1b[1;5D", -115, -371, true},      {"\x1b[1;5C", -116, -372, true},
      {"\x1b[1;5H", -119, -375, true},      {"\x1b[1;5F", -117, -373, true},
      {"\x1b[2;2~", -82, 3380, false},      {"\x1b[3;2~", -83, 3390, false},
      {"\x1b[Z", -15, 2710, false},         {"\x1b" "b", -48, -304, false},
      {"\x1b" "c", -46, -302, false},       {"\t", 9, 9, false},
      {"\r", 13, 13, false},                {"\x1b[27;5;109~", 13, -13, true},
      {"\x1b[27;5;13~", 10, -10, true},     {"\x1b[27;5;105~", 9, -9, true},
      {"\x7f", 8, 8, false},                {"\x08", 8, -8, true},
      {"\x1b[127;5u", 127, -127, true},     {"\x01", 1, -1, true},
      {"\x02", 2, -2, true},                {"\x0e", 14, -14, true},
      {"\x11", 17, -17, true},              {"\x17", 23, -23, true},
      {"\x18", 24, -24, true},              {"\x00"s, 32, -32, true},
      {"\x1b", 27, 27, false},              {"a", 97, 97, false},
      {"Z", 90, 90, false},                 {" ", 32, 32, false},
  };
  for (const auto& c : cases) {
    con::Key k = Decode(c.bytes);
    EXPECT_EQ(MainEvent(k), c.main) << testing::PrintToString(c.bytes);
    EXPECT_EQ(ViewerCode(k), c.viewer) << testing::PrintToString(c.bytes);
    EXPECT_EQ((k.mods & con::kCtrl) != 0, c.ctrl) << testing::PrintToString(c.bytes);
  }
}
