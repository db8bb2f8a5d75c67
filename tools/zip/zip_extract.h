// Decoding one member: stored and deflated data, checked by size and CRC-32. A member
// whose output would exceed what it claims, or that claims more than its method can
// produce from the bytes it holds, is stopped and reported (zip bombs).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "zip_archive.h"

namespace zipfmt {

// Deflate cannot expand more than about 1032 to 1; a claim beyond this is a lie.
constexpr uint64_t kMaxDeflateRatio = 1032;

// Receives decoded bytes in order; returns false to stop (a write error).
using Sink = std::function<bool(const uint8_t* data, size_t size)>;

// Decodes member `e` from the archive file open as `archiveFd`. Returns 0, or 1 with
// *error set. The sink never receives more than e.size bytes.
int DecodeMember(int archiveFd, const Entry& e, const Sink& sink, std::string* error);

// Decodes into a new host file: written under a temporary name beside `hostOut` and
// renamed over it only when complete and correct (an existing symlink is replaced,
// never followed). Sets the modification time from the member; `readOnly` drops write
// permission. Returns 0, or 1 with *error set (nothing left behind).
int ExtractToFile(int archiveFd, const Entry& e, const std::string& hostOut, bool readOnly,
                  std::string* error);

}  // namespace zipfmt
