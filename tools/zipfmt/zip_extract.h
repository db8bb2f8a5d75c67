// Decoding one member: stored and deflated data, checked by size and CRC-32. A member
// whose output would exceed what it claims, or that claims more than its method can
// produce from the bytes it holds, is stopped and reported (zip bombs).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/extract_policy.h"
#include "zip_archive.h"

namespace zipfmt {

// Deflate cannot expand more than about 1032 to 1; a claim beyond this is a lie.
constexpr uint64_t kMaxDeflateRatio = 1032;

// Receives decoded bytes in order; returns false to stop (a write error).
using Sink = std::function<bool(const uint8_t* data, size_t size)>;

// Decodes member `e` from the archive file open as `archiveFd`. Returns 0, or 1 with
// *error set. The sink never receives more than e.size bytes.
int DecodeMember(int archiveFd, const Entry& e, const Sink& sink, std::string* error);

// Decodes into `dir` + `rel` by the extraction policy of every archiver here
// (common/extract_policy.h: read-only files stay, directories made inside `dir`
// without following links, a temporary name renamed over the file only when size and
// CRC are right). `replace` lets an existing writable file be replaced. Sets the
// modification time from the member; `readOnly` drops write permission. Returns 0, or
// 1 with *error set (and *refusal when the name was refused before decoding).
int ExtractToFile(int archiveFd, const Entry& e, const std::string& dir, const std::string& rel,
                  bool replace, bool readOnly, std::string* error,
                  common::Refusal* refusal = nullptr);

}  // namespace zipfmt
