/*
 * Reads the archive comment from redirected input, either as the text itself or as "@name"
 * pointing to a file. Both sources pass through the same size limit and trimming, and *comment is
 * set only on success.
 */
#include "pak/pak_comment.h"

#include <unistd.h>

#include <cstdio>

#include "common/dos_args.h"

namespace pak {

namespace {

bool ReadAll(FILE* f, std::string* out) {
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    out->append(buf, n);
    // Checked after each block, so oversized input stops early; exactly kMaxComment bytes still
    // pass. The limit counts bytes that Trim would later remove.
    if (out->size() > kMaxComment) return false;
  }
  return true;
}

void Trim(std::string* s) {
  size_t z = s->find('\x1A');  // DOS end of text
  if (z != std::string::npos) s->resize(z);
  while (!s->empty() && (s->back() == '\n' || s->back() == '\r')) s->pop_back();
}

}  // namespace

std::string ReadCommentInput(std::string* comment) {
  if (::isatty(0)) return "the comment must come from redirected standard input";
  std::string in;
  if (!ReadAll(stdin, &in)) return "comment longer than " + std::to_string(kMaxComment) + " bytes";
  Trim(&in);
  // Only a single line can name a file; text of several lines beginning with "@" is the comment
  // itself.
  if (!in.empty() && in[0] == '@' && in.find('\n') == std::string::npos) {
    std::string host;
    std::string name = in.substr(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\r')) name.pop_back();
    FILE* f = nullptr;
    // A name that cannot be mapped leaves f null and is reported like a missing file.
    if (common::ArgToHostPath(name, &host) == 0) f = std::fopen(host.c_str(), "rb");
    if (!f) return "comment file " + name + " not found";
    std::string text;
    bool ok = ReadAll(f, &text);
    std::fclose(f);
    if (!ok) return "comment longer than " + std::to_string(kMaxComment) + " bytes";
    Trim(&text);
    *comment = text;
    return "";
  }
  *comment = in;
  return "";
}

}  // namespace pak
