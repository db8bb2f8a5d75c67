// The string table of the first crunching methods (5, 6, 7): fixed 12-bit codes whose
// numbers are slots chosen by hashing (predecessor, character), collisions chained
// and then probed from 101 slots further on. The decoder must rebuild the same slots,
// so the table is shared by the decoder and the tests' encoder.
#pragma once

#include <cstdint>

namespace arc {

class OldLzwTable {
 public:
  static constexpr int kSize = 4096;
  static constexpr uint16_t kNoPred = 0xFFFF;

  // fastHash: the hash of method 7; methods 5 and 6 use the squaring one.
  explicit OldLzwTable(bool fastHash);

  bool Used(int code) const { return used_[code]; }
  uint16_t Pred(int code) const { return pred_[code]; }
  uint8_t Follower(int code) const { return foll_[code]; }
  bool Full() const { return count_ >= kSize; }

  // Enters (pred, c) in its slot and returns the slot; -1 when the table is full.
  int Add(uint16_t pred, uint8_t c);
  // The slot holding (pred, c), or -1.
  int Find(uint16_t pred, uint8_t c) const;

 private:
  int Hash(uint16_t pred, uint8_t c) const;

  bool fastHash_;
  int count_ = 0;
  bool used_[kSize] = {};
  uint16_t next_[kSize] = {};
  uint16_t pred_[kSize] = {};
  uint8_t foll_[kSize] = {};
};

}  // namespace arc
