// ZIP archives built field by field, for records no program here writes; the running
// helpers are the shared ones of every archiver's tests.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>

#include "support/archiver_run.h"
#include "zip_bytes.h"

namespace ziptest {

using archtest::Bin;
using archtest::Exists;
using archtest::ReadFile;
using archtest::ScratchDir;
using archtest::WriteFile;
inline int RunProg(std::vector<std::string> argv, const std::string& cwd, const std::string& out = "",
                   const std::string& in = "/dev/null") {
  return archtest::Run(std::move(argv), cwd, out, in);
}

// A one-member archive written field by field: `packed` under `method` and `flags`,
// with `extra` in both headers (for records no program here writes).
inline std::string OneMember(const std::string& name, uint16_t method, uint16_t flags, const std::string& plain,
                             const std::string& packed, const std::string& extra = "") {
  uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(plain.data()),
                                             static_cast<uInt>(plain.size())));
  auto fields = [&](std::string* h) {
    zipfmt::Put16(h, 63);
    zipfmt::Put16(h, flags);
    zipfmt::Put16(h, method);
    zipfmt::Put16(h, 0);
    zipfmt::Put16(h, 0x5A21);
    zipfmt::Put32(h, crc);
    zipfmt::Put32(h, static_cast<uint32_t>(packed.size()));
    zipfmt::Put32(h, static_cast<uint32_t>(plain.size()));
    zipfmt::Put16(h, static_cast<uint16_t>(name.size()));
    zipfmt::Put16(h, static_cast<uint16_t>(extra.size()));
  };
  std::string z;
  zipfmt::Put32(&z, zipfmt::kLocalSig);
  fields(&z);
  z += name + extra + packed;
  size_t cd = z.size();
  zipfmt::Put32(&z, zipfmt::kCentralSig);
  zipfmt::Put16(&z, 63);
  fields(&z);
  zipfmt::Put16(&z, 0);
  zipfmt::Put16(&z, 0);
  zipfmt::Put16(&z, 0);
  zipfmt::Put32(&z, 0);
  zipfmt::Put32(&z, 0);
  z += name + extra;
  size_t cdSize = z.size() - cd;
  zipfmt::Put32(&z, zipfmt::kEndSig);
  zipfmt::Put32(&z, 0);
  zipfmt::Put16(&z, 1);
  zipfmt::Put16(&z, 1);
  zipfmt::Put32(&z, static_cast<uint32_t>(cdSize));
  zipfmt::Put32(&z, static_cast<uint32_t>(cd));
  zipfmt::Put16(&z, 0);
  return z;
}

}  // namespace ziptest
