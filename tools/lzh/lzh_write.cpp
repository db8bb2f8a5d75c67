// Writing LZH members: level-2 headers and -lh5- (or -lh0-) data.
#include "lzh/lzh_archive.h"

namespace lzh {

namespace {

void Put16(std::vector<uint8_t>* v, uint16_t x) {
  v->push_back(x & 0xFF);
  v->push_back(x >> 8);
}
void Put32(std::vector<uint8_t>* v, uint32_t x) {
  for (int i = 0; i < 4; i++) v->push_back((x >> (8 * i)) & 0xFF);
}

}  // namespace

std::vector<uint8_t> MakeHeader(const Member& m) {
  std::string dir, file = m.name;
  size_t slash = m.name.rfind('/');
  if (slash != std::string::npos) {
    dir = m.name.substr(0, slash + 1);
    file = m.name.substr(slash + 1);
  }
  std::vector<uint8_t> ext;
  auto addExt = [&](uint8_t type, const std::string& data) {
    Put16(&ext, static_cast<uint16_t>(data.size() + 3));  // size of this one, in front
    ext.push_back(type);
    ext.insert(ext.end(), data.begin(), data.end());
  };
  addExt(0x00, std::string(2, '\0'));
  addExt(0x01, file);
  if (!dir.empty()) {
    std::string d = dir;
    for (char& c : d)
      if (c == '/') c = static_cast<char>(0xFF);
    addExt(0x02, d);
  }
  std::string attr(2, '\0');
  attr[0] = static_cast<char>(m.attributes);
  addExt(0x40, attr);
  if (m.packedSize > UINT32_MAX || m.originalSize > UINT32_MAX) {
    std::string sizes;
    for (uint64_t v : {m.packedSize, m.originalSize})
      for (int i = 0; i < 8; i++) sizes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    addExt(0x42, sizes);
  }
  std::vector<uint8_t> h;
  h.reserve(26 + ext.size() + 3);
  Put16(&h, 0);  // total size, below
  // The method field is exactly five bytes, whatever the text holds.
  for (size_t i = 0; i < 5; i++) h.push_back(i < m.method.size() ? static_cast<uint8_t>(m.method[i]) : '-');
  Put32(&h, static_cast<uint32_t>(m.packedSize));
  Put32(&h, static_cast<uint32_t>(m.originalSize));
  Put32(&h, static_cast<uint32_t>(m.mtime));
  h.push_back(0x20);
  h.push_back(2);
  Put16(&h, m.crc);
  h.push_back('M');
  // The sizes chain: each size stands in front of its header; the last one is 0.
  h.insert(h.end(), ext.begin(), ext.end());
  Put16(&h, 0);
  // A total size whose low byte is 0 would read as the end marker.
  if ((h.size() & 0xFF) == 0) h.push_back(0);
  h[0] = h.size() & 0xFF;
  h[1] = static_cast<uint8_t>(h.size() >> 8);
  // Header CRC: the common extension's data, computed with it zeroed.
  size_t crcAt = 26 + 1;
  uint16_t crc = common::Crc16(0, h.data(), h.size());
  h[crcAt] = crc & 0xFF;
  h[crcAt + 1] = static_cast<uint8_t>(crc >> 8);
  return h;
}

void AppendMember(const std::string& name, int64_t mtime, const common::Bytes& data,
                  std::vector<uint8_t>* out) {
  std::vector<uint8_t> packed;
  EncodeEffort effort;
  effort.maxChain = 96;
  effort.niceLength = 256;
  Encode(data.data(), data.size(), Lh5Params(), effort, &packed);
  Member m;
  m.name = name;
  m.originalSize = data.size();
  m.mtime = mtime;
  m.crc = common::Crc16(0, data.data(), data.size());
  common::Bytes body = packed;
  if (packed.size() >= data.size()) {
    m.method = "-lh0-";
    body = data;
  } else {
    m.method = "-lh5-";
  }
  m.packedSize = body.size();
  std::vector<uint8_t> h = MakeHeader(m);
  out->insert(out->end(), h.begin(), h.end());
  out->insert(out->end(), body.begin(), body.end());
}

}  // namespace lzh
