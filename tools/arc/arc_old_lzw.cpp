/*
 * Builds the hash-slot string table: the constructor enters the 256 single bytes, then Add and
 * Find follow the same Hash and next_ chains, so the order of insertion decides the codes.
 */
#include "arc/arc_old_lzw.h"

namespace arc {

OldLzwTable::OldLzwTable(bool fastHash) : fastHash_(fastHash) {
  for (int c = 0; c < 256; ++c) Add(kNoPred, static_cast<uint8_t>(c));
}

int OldLzwTable::Hash(uint16_t pred, uint8_t c) const {
  if (fastHash_) return static_cast<int>((((pred + c) & 0xFFFFu) * 15073u) & 0xFFFu);
  uint32_t local = ((pred + c) | 0x0800u) & 0xFFFFu;
  local *= local;
  return static_cast<int>((local >> 6) & 0x0FFFu);
}

int OldLzwTable::Add(uint16_t pred, uint8_t c) {
  if (Full()) return -1;
  int slot = Hash(pred, c);
  if (used_[slot]) {
    int last = slot;
    while (next_[last] != 0) last = next_[last];
    // A chain ending at slot 4090 probes from 4191 & 0xFFF = 95; the Full() check above ensures a
    // free slot, so the probing ends.
    int probe = (last + 101) & 0xFFF;
    while (used_[probe]) probe = (probe + 1) & 0xFFF;
    next_[last] = static_cast<uint16_t>(probe);
    slot = probe;
  }
  used_[slot] = true;
  next_[slot] = 0;
  pred_[slot] = pred;
  foll_[slot] = c;
  ++count_;
  return slot;
}

int OldLzwTable::Find(uint16_t pred, uint8_t c) const {
  int slot = Hash(pred, c);
  if (!used_[slot]) return -1;
  for (;;) {
    if (pred_[slot] == pred && foll_[slot] == c) return slot;
    if (next_[slot] == 0) return -1;
    slot = next_[slot];
  }
}

}  // namespace arc
