// LZH members as DOS-era programs wrote them (header levels 0 and 1), for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lzh/lzh_archive.h"
#include "lzh/tests/lh1_writer.h"

namespace lzhtest {

inline void Put(std::string* s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; i++) s->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A level-0 or level-1 member as LHA 2.x for DOS wrote it: DOS time stamp, the name in
// the basic header (level 1: the directory in an extended header), header checksum.
inline std::string OldMember(int level, const std::string& name, const std::string& dir,
                             const std::string& content, bool compress, bool lh1 = false) {
  std::vector<uint8_t> packed;
  std::string method = "-lh0-";
  std::string body = content;
  if (lh1) {
    packed = lh1test::EncodeLh1(content);
    body.assign(packed.begin(), packed.end());
    method = "-lh1-";
  } else if (compress) {
    lzh::Encode(reinterpret_cast<const uint8_t*>(content.data()), content.size(), lzh::Lh5Params(),
                {}, &packed);
    body.assign(packed.begin(), packed.end());
    method = "-lh5-";
  }
  uint16_t crc = common::Crc16(0, reinterpret_cast<const uint8_t*>(content.data()), content.size());
  std::string ext;
  if (level == 1 && !dir.empty()) {
    std::string d = dir + "\xFF";
    Put(&ext, 0, 0);
    ext.push_back(0x02);
    ext += d;
    Put(&ext, 0, 2);  // no further extension
  }
  std::string h = method;
  Put(&h, static_cast<uint32_t>(body.size() + (level == 1 ? ext.size() : 0)), 4);
  Put(&h, static_cast<uint32_t>(content.size()), 4);
  Put(&h, (0x1A6Bu << 16) | 0x6000u, 4);  // 1993-03-11 12:00
  h.push_back(level == 0 ? 0x20 : 0x20);
  h.push_back(static_cast<char>(level));
  std::string stored = level == 0 && !dir.empty() ? dir + "\\" + name : name;
  h.push_back(static_cast<char>(stored.size()));
  h += stored;
  Put(&h, crc, 2);
  if (level == 1) {
    h.push_back('M');
    Put(&h, static_cast<uint32_t>(ext.size()), 2);  // size of the first extension
  }
  uint8_t sum = 0;
  for (char c : h) sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
  std::string out;
  out.push_back(static_cast<char>(h.size()));
  out.push_back(static_cast<char>(sum));
  return out + h + ext + body;
}

}  // namespace lzhtest
