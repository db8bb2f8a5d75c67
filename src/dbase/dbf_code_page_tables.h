// The upper halves of the single-byte code pages (bytes 128 to 255 as Unicode).
#pragma once

namespace dbase {

struct CodePageTable {
  int page;
  char16_t upper[128];
};
extern const CodePageTable kCodePageTables[];
extern const int kCodePageTableCount;

}  // namespace dbase
