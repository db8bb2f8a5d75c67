/*
 * Runs terminal bytes through a decoder into the queue and reads them back as the program would,
 * with PopMouse(), PopKey() and TakeBreak(). Keys and mouse states are taken separately, and the
 * shift state follows what has been taken, not what has merely arrived.
 */
#include "platform/con/term_input_queue.h"

#include <gtest/gtest.h>

using con::InputDecoder;
using con::InputEvent;
using con::TermInputQueue;

namespace {

// Feeds terminal bytes through the decoder into the queue.
void Feed(TermInputQueue* q, const std::string& bytes) {
  InputDecoder d;
  std::vector<InputEvent> ev;
  d.Feed(bytes, 0, &ev);
  d.Tick(1000, &ev);
  for (const InputEvent& e : ev) q->Take(e);
}

struct Seen {
  int row, col, buttons;
  bool operator==(const Seen&) const = default;
};

// Polling more often than there are changes is allowed: PopMouse() then repeats the last state.
std::vector<Seen> PollMouse(TermInputQueue* q, int polls) {
  std::vector<Seen> out;
  for (int i = 0; i < polls; ++i) {
    con::MouseState m = q->PopMouse();
    out.push_back({m.row, m.col, m.buttons});
  }
  return out;
}

}  // namespace

TEST(TermInputQueue, EveryButtonChangeIsSeenOnceAndMovesOnlyMove) {
  // A move overwrites the position of the newest state instead of adding one. Press at column 2,
  // row 2, then drag to column 6, row 7, and the first poll already shows row 7, column 6 with the
  // button down.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<Seen> polls;
  } cases[] = {
      {"click in one read", "\x1b[<0;10;5M\x1b[<0;10;5m", {{5, 10, 1}, {5, 10, 0}, {5, 10, 0}}},
      {"double click in one read", "\x1b[<0;3;3M\x1b[<0;3;3m\x1b[<0;3;3M\x1b[<0;3;3m",
       {{3, 3, 1}, {3, 3, 0}, {3, 3, 1}, {3, 3, 0}}},
      {"moves fold into the latest position", "\x1b[<35;1;1M\x1b[<35;2;2M\x1b[<35;9;4M",
       {{4, 9, 0}, {4, 9, 0}}},
      {"drag keeps the press, then the last position", "\x1b[<0;2;2M\x1b[<32;3;3M\x1b[<32;6;7M",
       {{7, 6, 1}, {7, 6, 1}}},
      {"release after a drag", "\x1b[<0;2;2M\x1b[<32;6;7M\x1b[<0;6;7m", {{7, 6, 1}, {7, 6, 0}}},
      {"cells beyond 80x25 are clamped", "\x1b[<0;120;40M", {{25, 80, 1}}},
  };
  for (const auto& c : cases) {
    TermInputQueue q;
    Feed(&q, c.bytes);
    EXPECT_EQ(PollMouse(&q, static_cast<int>(c.polls.size())), c.polls) << c.name;
  }
}

TEST(TermInputQueue, ShiftStateIsThatOfTheLastKeyOrButtonTaken) {
  TermInputQueue q;
  Feed(&q, "\x1b[27;5;109~\x1b[<35;4;4M");  // CTRL+M, then a plain move
  con::Key k;
  ASSERT_TRUE(q.PopKey(&k));
  EXPECT_EQ(k.ascii, 13);
  q.PopMouse();
  EXPECT_EQ(q.ShiftFlags(), con::kCtrl);  // the move did not undo the CTRL
  Feed(&q, "\x1b[<16;4;4M\x1b[<16;4;4m");   // CTRL + click
  q.PopMouse();
  EXPECT_EQ(q.ShiftFlags(), con::kCtrl);
  // A plain Enter carries no modifiers, so taking it clears the Ctrl left by the click.
  Feed(&q, "\r");
  ASSERT_TRUE(q.PopKey(&k));
  EXPECT_EQ(q.ShiftFlags(), 0);
}

TEST(TermInputQueue, BreakIsAFlagWithHandlersAndAKeyWithout) {
  TermInputQueue q;
  Feed(&q, "\x03");
  con::Key k;
  ASSERT_TRUE(q.PopKey(&k));
  EXPECT_EQ(k.ascii, 3);
  EXPECT_FALSE(q.TakeBreak());
  // With this set, Ctrl+C raises a flag that TakeBreak() reads once and clears, and no key 3 is
  // queued.
  q.breakHandling = true;
  // The literal is split because "\x03a" would be read as one hex escape.
  Feed(&q, "\x03" "a");
  EXPECT_TRUE(q.InputWaiting());
  EXPECT_TRUE(q.TakeBreak());
  EXPECT_FALSE(q.TakeBreak());
  ASSERT_TRUE(q.PopKey(&k));
  EXPECT_EQ(k.ascii, 'a');
  EXPECT_FALSE(q.PopKey(&k));
  Feed(&q, std::string(100, 'x'));  // the buffer holds 64 keys, as a full BIOS buffer drops the rest
  int n = 0;
  while (q.PopKey(&k)) ++n;
  EXPECT_EQ(n, 64);
}
